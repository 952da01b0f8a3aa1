// String: the text type of the whole system, holding its characters in a guarded block.
#pragma once

#include <cstdint>

#include "zun/class.h"

extern Class class_String;

class String : public Object {
  QOR_CLASS_MEMBERS(String)
 public:
  String();
  // A copy of the text (null: empty) with room for `extraRoom` more characters.
  String(const char* text, unsigned extraRoom = 0);
  String(const String& other);
  String(const String& other, unsigned extraRoom);
  ~String() override;

  String& operator=(const String& other);
  String& operator=(const char* text);

  const char* chars() const { return characters_; }
  operator const char*() const { return characters_; }
  unsigned length() const { return length_; }
  unsigned allocatedSize() const { return allocated_; }

  void validate(const char* where) const override;
  int isEqual(const Object& other) const override;
  int compare(const Object& other) const override;
  unsigned hashValue() const override;
  unsigned capacity() const override { return allocated_ - 1; }
  unsigned size() const override { return length_; }
  void printTo(std::ostream& out) const override;
  const char* toText() const override { return characters_; }
  void resetCopy() override;

 protected:
  // Replaces the characters; the block is reallocated only when the text does not fit.
  void assign(const char* text, unsigned length);

  char* characters_;
  uint32_t length_;
  uint32_t allocated_;
};

// The shared, never-modified empty String.
extern const String emptyString;

// The word-fold hash of a run of characters that String uses.
unsigned stringHash(const char* characters, unsigned length);

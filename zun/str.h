// String: the text type of the whole system, holding its characters in a guarded block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "zun/class.h"

extern Class class_String;

class SubString;
class Symbol;
class Integer;
class Float;

class String : public Object {
  QOR_CLASS_MEMBERS(String)
 public:
  String();
  // A copy of the text (null: empty) with room for `extraRoom` more characters.
  String(const char* text, unsigned extraRoom = 0);
  String(const String& other);
  String(const String& other, unsigned extraRoom);
  String(const SubString& view, unsigned extraRoom = 0);
  String(const Symbol& symbol);
  // `count` copies of `fill` (none when fill is 0) with room for `extraRoom` more characters.
  String(int count, char fill, size_t extraRoom);
  String(const Integer& number);
  String(const Float& number);
  String(std::istream& in, String& where);
  String(int* fd, String& where);
  ~String() override;

  String& operator=(const String& other);
  String& operator=(const SubString& view);
  String& operator=(const char* text);
  String& operator=(const Integer& number);
  String& operator=(const Float& number);

  String operator+(const String& other) const;
  String operator+(const SubString& view) const;
  String operator+(const char* text) const;
  String& operator+=(const String& other);
  String& operator+=(const SubString& view);
  String& operator+=(const char* text);
  String& operator+=(char c);
  String& operator<<(const char* text);
  // A String or SubString is appended as it is; any other object as its toText.
  String& operator<<(const Object& ob);
  // Any stream manipulator (std::endl, ...) appends "\n".
  String& operator<<(std::ostream& (*manipulator)(std::ostream&));
  String& operator<<(int n);
  String& operator<<(long n);
  String& operator<<(unsigned n);
  String& operator<<(unsigned long n);
  String& operator<<(double x);

  const char* chars() const { return characters_; }
  operator const char*() const { return characters_; }
  unsigned length() const { return length_; }
  unsigned allocatedSize() const { return allocated_; }
  // Raise INDEXRANGE for i >= length.
  char& operator[](unsigned i);
  char operator[](unsigned i) const;
  char at(unsigned i) const;
  // Sets the capacity to n (never below the length); returns the new capacity.
  unsigned reSize(unsigned n);
  // Exchanges the texts (and their blocks) of the two Strings: a large text changes hands
  // without a copy.
  void swap(String& other);

  // Views, clipped to the text; a negative n counts back from the end. Never raise.
  SubString operator()(unsigned pos);
  SubString operator()(unsigned pos, int n);
  const SubString operator()(unsigned pos) const;
  const SubString operator()(unsigned pos, int n) const;
  String first(unsigned n) const;
  String last(unsigned n) const;
  String part(unsigned pos, int n) const;
  String part(unsigned pos) const;

  // -1 when absent; the empty pattern is found at 0.
  int indexOf(const String& pattern) const;
  // Left to right, without overlaps; replaced text is not scanned again.
  void replaceAll(const String& pattern, const String& replacement);

  // `chars` is a String of the characters to remove; nil (or null) means white space.
  String stripLeading(const Object* chars = nil) const;
  String stripTrailing(const Object* chars = nil) const;
  String strip(const Object* chars = nil) const;
  String toLower() const;
  String toUpper() const;
  String toAscii() const;

  // Cuts the next token off the front of this String (see strtoken.cpp); `found` receives the
  // separator that ended it, 0 at the end of the text.
  String nextToken(const String& separators, const String& quotes, char* found);
  String nextToken(const String& separators, const String& quotes);
  String nextToken(const String& separators, char* found);
  String nextToken(const String& separators);
  String nextToken();
  String nextQuotedToken(const String& separators);
  String nextQuotedToken();

  // The number at the start of the text, 0 when there is none.
  double toDouble() const;
  // "YES" or "NO " (with a blank).
  void setYesNo(bool yes);
  // False only for "no", "n" and "0" in any case.
  bool toBool() const;

  void validate(const char* where) const override;
  int isEqual(const Object& other) const override;
  int compare(const Object& other) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  unsigned capacity() const override { return allocated_ - 1; }
  unsigned size() const override { return length_; }
  // Reads one line; its end ("\n" or "\r\n") is consumed and not kept.
  void scanFrom(std::istream& in) override;
  void printTo(std::ostream& out) const override;
  const char* toText() const override { return characters_; }
  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Replaces the characters; the block is reallocated only when the text does not fit.
  void assign(const char* text, unsigned length);
  // Appends n characters (which may lie in this block); when they do not fit, the block is
  // reallocated to `grownSize` bytes.
  void append(const char* text, unsigned n, unsigned grownSize);
  void setAllocated(unsigned size);

  char* characters_;
  uint32_t length_;
  uint32_t allocated_;

 private:
  friend class SubString;
  friend String formatToString(const char* format, ...);
  // Replaces `length` characters at `position` by n characters of text (which may lie in this
  // block); grows the block with 16 bytes of slack when the result does not fit.
  void replace(unsigned position, unsigned length, const char* text, unsigned n);
  String cutToken(const String& separators, const String& quotes, char* found);
};

String operator+(const char* text, const String& s);
bool operator==(const char* text, const String& s);
bool operator!=(const char* text, const String& s);
bool operator<(const char* text, const String& s);
bool operator<=(const char* text, const String& s);
bool operator>(const char* text, const String& s);
bool operator>=(const char* text, const String& s);

// The arguments formatted as printf does, in the classic "C" locale; cut to 10000 characters.
String formatToString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The value following the option on the command line (removed from the arguments), or the
// default when the option is absent or has no value.
String optionValue(const String& name, const String& defaultValue);
double optionValue(const String& name, double defaultValue);
int optionValue(const String& name, int defaultValue);

// The shared, never-modified empty String.
extern const String emptyString;

// The word-fold hash of a run of characters that String uses.
unsigned stringHash(const char* characters, unsigned length);

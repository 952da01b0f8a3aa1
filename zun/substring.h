// SubString: a view of a run of characters inside a String, which it can replace and scan.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "zun/str.h"

extern Class class_SubString;

// Error codes added at class start-up.
extern int SUBSTRERR;
extern int SCANERR;

// Owns nothing: the viewed String must outlive the view, and the view does not follow changes of
// the String made other than through the view itself. A view read from a stored graph together
// with its String (not a back reference to it) is that String's one holder: its deep
// destruction deletes the String too.
class SubString : public Object {
  QOR_CLASS_MEMBERS(SubString)
 public:
  // Raises SUBSTRERR unless position + length lies within the String.
  SubString(String& s, unsigned position, unsigned length);
  explicit SubString(String& s);
  SubString(const SubString& other);
  SubString(std::istream& in, SubString& where);
  SubString(int* fd, SubString& where);

  unsigned position() const { return position_; }
  unsigned length() const { return length_; }
  String& string() const { return *string_; }
  // The first viewed character; the viewed run is not terminated.
  const char* chars() const { return string_->chars() + position_; }

  // The viewed characters against the first n characters of the text: the bounded text
  // comparison, else 0, 1 (the view is longer) or -1.
  int compare(const char* text, unsigned n) const;
  int compare(const Object& other) const override;

  String operator+(const String& other) const;
  String operator+(const SubString& other) const;
  String operator+(const char* text) const;

  // Replace the viewed characters inside the String; the view then covers the new ones.
  SubString& operator=(const String& s);
  SubString& operator=(const SubString& other);
  SubString& operator=(const char* text);
  // Insert after the view, which grows over the insertion.
  SubString& operator+=(const char* text);
  SubString& operator+=(const String& s);

  // `chars` is a String of the characters to remove; nil (or null) means white space.
  SubString stripLeading(const Object* chars = nil) const;
  SubString stripTrailing(const Object* chars = nil) const;
  SubString strip(const Object* chars = nil) const;

  // Scan a value off the front of the view and move past it; a failed scan raises SCANERR
  // (fatal) and leaves the view unchanged.
  SubString& operator>>(int& n);
  SubString& operator>>(long& n);
  SubString& operator>>(float& x);
  SubString& operator>>(double& x);
  SubString& operator>>(char& c);
  SubString& operator>>(String& word);

  void validate(const char* where) const override;
  int isEqual(const Object& other) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  // Inserts the rest of the current input line (at most 512 characters) after the view.
  void scanFrom(std::istream& in) override;
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // A copy holds no String of its own.
  void resetCopy() override;
  void destroyContents() override;

 private:
  void checkRange() const;
  SubString& replaceBy(const char* text, unsigned n);
  SubString& insertAfter(const char* text, unsigned n);
  SubString withoutLeading(const char* set) const;
  SubString withoutTrailing(const char* set) const;
  template <typename T>
  SubString& scanNumber(const char* conversion, T& destination, const char* numberCharacters);

  uint32_t position_;
  uint32_t length_;
  String* string_;
  bool ownsString_ = false;  // set by the readers only
};

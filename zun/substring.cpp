// SubString: construction, comparison, concatenation, replacing through the view and trimming.
#include "zun/substring.h"

#include <cstring>
#include <ostream>

#include "zun/keyedhash.h"
#include "zun/nil.h"

namespace {

const char kWhiteSpace[] = " \t\n\v\f\r";

// A view cannot exist without its String.
Object* refuseCreation() {
  ExceptionAction(ILLEGALMETHOD, ERROR_SEVERITY, "SubString", "creator");
  return nullptr;
}

void addErrorCodes(Class*) {
  // The placeholders must keep the order in which checkRange passes its arguments: class name,
  // position, length, text.
  SUBSTRERR = newZUNerror("[SUBSTRERR] SubString position/length out of range: %s::operator()(%d,%d)for string %s");
  SCANERR = newZUNerror("[SCANERR] SubString scan error: fail on read %s");
}

// The result points into the caller's String, so it is good only while that String lives
// unchanged.
const char* charactersOf(const Object* chars) {
  if (chars == nullptr || chars == nil) return kWhiteSpace;
  return static_cast<const String*>(castPnt(class_String, chars, QOR_CAST_SOURCE, __LINE__))->chars();
}

// strchr also matches the terminating NUL of the set, so without the first test a zero character
// would belong to every set.
bool inSet(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

// Both codes stay -1 until addErrorCodes, handed to class_SubString below, has registered their
// messages.
int SUBSTRERR = -1;
int SCANERR = -1;

Class class_SubString(&class_Object, "SubString", 1, "__FILE__.cpp: SubString  v. 1", sizeof(SubString),
                      QOR_READERS(SubString), nullptr, addErrorCodes, refuseCreation, qorDestroy<SubString>);
const Class* SubString::isA() const { return &class_SubString; }

SubString::SubString(String& s, unsigned position, unsigned length)
    : position_(position), length_(length), string_(&s) {
  checkRange();
}

SubString::SubString(String& s) : position_(0), length_(s.length()), string_(&s) {}

// The copy views the same String, and ownsString_ is not taken over from the other view.
SubString::SubString(const SubString& other)
    : Object(other), position_(other.position_), length_(other.length_), string_(other.string_) {}

// Also guards the writes through a view whose String has shrunk since it was made.
void SubString::checkRange() const {
  // The sum is formed in 64 bits: position 0xFFFFFFFF with length 2 would wrap to 1 in 32 bits and
  // pass. An empty view right at the end of the text is allowed.
  if (uint64_t{position_} + length_ > string_->length())
    ExceptionAction(SUBSTRERR, ERROR_SEVERITY, string_->className(), static_cast<int>(position_),
                    static_cast<int>(length_), string_->chars());
}

// Compares the common prefix first, then the lengths: "abc" against "abcd" agrees over 3
// characters and gives -1 because the view is shorter.
int SubString::compare(const char* text, unsigned n) const {
  const unsigned common = length_ < n ? length_ : n;
  const int result = std::strncmp(chars(), text, common);
  if (result != 0 || n == length_) return result;
  return n < length_ ? 1 : -1;
}

int SubString::compare(const Object& other) const {
  if (other.isKindOf(class_String)) {
    const String& s = static_cast<const String&>(other);
    return compare(s.chars(), s.length());
  }
  if (other.isKindOf(class_SubString)) {
    const SubString& view = static_cast<const SubString&>(other);
    return compare(view.chars(), view.length_);
  }
  ExceptionAction(BADARGS, ERROR_SEVERITY, "String", "SubString", other.className());
  return 0;
}

int SubString::isEqual(const Object& other) const {
  if (other.isSpeciesOf(class_SubString)) {
    const SubString& view = static_cast<const SubString&>(other);
    return view.length_ == length_ && std::memcmp(view.chars(), chars(), length_) == 0;
  }
  // A String compares itself with this view, so the mixed case is decided in String::isEqual.
  return other.isSpeciesOf(class_String) && other.isEqual(*this);
}

// Uses the same hash function as String, because a view and a String that are equal must hash
// alike.
unsigned SubString::hashValue() const { return stringHash(chars(), length_); }
// As the text of its characters, which it equals.
uint64_t SubString::strongHash() const { return keyedHash(chars(), length_); }

void SubString::resetCopy() {
  Object::resetCopy();
  // The byte copy took the flag along; left set, both objects would destroy the same String.
  ownsString_ = false;
}

void SubString::destroyContents() {
  if (ownsString_) {
    // Cleared before the String is destroyed, so that another pass through here cannot destroy it
    // twice.
    ownsString_ = false;
    string_->destroyDeep();
  }
  Object::destroyContents();
}

void SubString::validate(const char* where) const {
  checkObject(string_, where, 0);
  Object::validate(where);
}

// The viewed characters need not end in a NUL, so the length decides how much is written.
void SubString::printTo(std::ostream& out) const { out.write(chars(), length_); }

String SubString::operator+(const String& other) const {
  // The sum is taken as size_t, so two long texts do not wrap in 32 bits, and the room is reserved
  // once for both appends.
  String result(0, 0, size_t{length_} + other.length());
  result += *this;
  result += other;
  return result;
}

String SubString::operator+(const SubString& other) const {
  String result(0, 0, size_t{length_} + other.length_);
  result += *this;
  result += other;
  return result;
}

String SubString::operator+(const char* text) const {
  String result(0, 0, size_t{length_} + (text ? std::strlen(text) : 0));
  result += *this;
  result += text;
  return result;
}

// Changes the viewed String itself and then fits the view to the new text: view (2,3) of "abcdef"
// replaced by "X" leaves "abXf" and a view of length 1. Other views of that String keep their old
// position and length.
SubString& SubString::replaceBy(const char* text, unsigned n) {
  checkRange();
  string_->replace(position_, length_, text, n);
  length_ = n;
  return *this;
}

SubString& SubString::insertAfter(const char* text, unsigned n) {
  checkRange();
  // Replacing zero characters at the end of the view is an insertion; the view then grows over the
  // new text, so repeated insertions follow one another in order.
  string_->replace(position_ + length_, 0, text, n);
  length_ += n;
  return *this;
}

SubString& SubString::operator=(const String& s) { return replaceBy(s.chars(), s.length()); }
// Assignment copies characters into the viewed String; it never makes this view look at the other
// one's String.
SubString& SubString::operator=(const SubString& other) { return replaceBy(other.chars(), other.length_); }
SubString& SubString::operator=(const char* text) {
  // A null text counts as empty, so assigning it removes the viewed characters.
  return replaceBy(text ? text : "", text ? static_cast<unsigned>(std::strlen(text)) : 0);
}
SubString& SubString::operator+=(const char* text) {
  return insertAfter(text ? text : "", text ? static_cast<unsigned>(std::strlen(text)) : 0);
}
SubString& SubString::operator+=(const String& s) { return insertAfter(s.chars(), s.length()); }

// Only the view moves, the String is untouched: two blanks skipped in view (3,5) give (5,3). When
// every character is in the set, the result is empty at the old end; scanNumber takes its new
// position from this.
SubString SubString::withoutLeading(const char* set) const {
  unsigned skip = 0;
  while (skip < length_ && inSet(chars()[skip], set)) ++skip;
  return SubString(*string_, position_ + skip, length_ - skip);
}

// The start stays where it was, even when nothing is kept.
SubString SubString::withoutTrailing(const char* set) const {
  unsigned keep = length_;
  while (keep > 0 && inSet(chars()[keep - 1], set)) --keep;
  return SubString(*string_, position_, keep);
}

SubString SubString::stripLeading(const Object* chars) const { return withoutLeading(charactersOf(chars)); }
SubString SubString::stripTrailing(const Object* chars) const { return withoutTrailing(charactersOf(chars)); }
SubString SubString::strip(const Object* chars) const {
  const char* set = charactersOf(chars);
  return withoutLeading(set).withoutTrailing(set);
}

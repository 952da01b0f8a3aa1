// String storage: construction, assignment, appending, comparison, indexing, hashing, reading a line.
#include "zun/str.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include "zun/float.h"
#include "zun/integer.h"
#include "zun/keyedhash.h"
#include "zun/myalloc.h"
#include "zun/substring.h"
#include "zun/symbol.h"
#include "zun/zunmisc.h"

// Keeps each text in one heap block that its String owns: length_ characters, a zero byte after
// them, and allocated_ bytes in total, so length_ must stay below allocated_. Constructors fill a
// fresh block; assignment goes through assign, which reuses the block when the text fits, while
// the += operators and line reading go through append, which enlarges it. Sizes for append and
// replace are summed in 64 bits and checked by checkedSize. A changed block makes earlier
// character pointers stale, so both first deal with a text lying in their own block.
QOR_DEFINE_CLASS(String, Object, 1, QOR_READERS(String), nullptr)

const String emptyString;

namespace {

constexpr unsigned kHashModulus = 51751;
// A line is read in rounds of this many characters.
constexpr unsigned kLineChunk = 999;

unsigned textLength(const char* text) { return text ? static_cast<unsigned>(std::strlen(text)) : 0; }

// Needs length < allocated, because the terminator goes to block[length]. A null text is accepted
// with length 0, since nothing is copied then.
char* newBlock(unsigned allocated, const char* text, unsigned length) {
  char* block = static_cast<char*>(myalloc(allocated));
  if (length) std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

// Block sizes are 32-bit: a text that would not fit is out of memory rather than a wrapped size.
unsigned checkedSize(uint64_t bytes) {
  if (bytes > 0xFFFFFFF0u) ExceptionAction(ALLOCFAIL, ERROR_SEVERITY, static_cast<long>(bytes));
  return static_cast<unsigned>(bytes);
}

// Addresses are compared as integers because ordering pointers into unrelated arrays has no
// dependable result. The end is excluded: a block at 1000 of size 8 covers 1000 to 1007.
bool liesWithin(const char* p, const char* block, unsigned size) {
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto start = reinterpret_cast<uintptr_t>(block);
  return at >= start && at < start + size;
}

}  // namespace

// The result lies between 0 and 51750 and depends on the characters alone, not on spare room in
// the block.
unsigned stringHash(const char* characters, unsigned length) {
  return hashBytes(characters, length) % kHashModulus;
}

String::String() : characters_(newBlock(1, "", 0)), length_(0), allocated_(1) {}

String::String(const char* text, unsigned extraRoom) : length_(textLength(text)) {
  allocated_ = checkedSize(uint64_t{length_} + 1 + extraRoom);
  characters_ = newBlock(allocated_, text, length_);
}

// The copy drops spare room: 3 characters in a 100-byte block become a 4-byte block. The sum needs
// no check, since the other block already holds that many bytes.
String::String(const String& other) : Object(other), length_(other.length_), allocated_(other.length_ + 1) {
  characters_ = newBlock(allocated_, other.characters_, length_);
}

String::String(const String& other, unsigned extraRoom) : Object(other), length_(other.length_) {
  allocated_ = checkedSize(uint64_t{length_} + 1 + extraRoom);
  characters_ = newBlock(allocated_, other.characters_, length_);
}

String::String(const SubString& view, unsigned extraRoom) : length_(view.length()) {
  allocated_ = checkedSize(uint64_t{length_} + 1 + extraRoom);
  characters_ = newBlock(allocated_, view.chars(), length_);
}

String::String(int count, char fill, size_t extraRoom) : characters_(nullptr), length_(0), allocated_(0) {
  QOR_ASSERT_TEXT(count >= 0, "String::String(int,char,size_t) must be called with 'int' >= 0");
  allocated_ = checkedSize(uint64_t{static_cast<unsigned>(count)} + 1 + extraRoom);
  // A zero fill reserves room without adding text: (0, 0, 5) gives an empty String in a 6-byte
  // block. The + operators start from such a String.
  length_ = fill ? static_cast<unsigned>(count) : 0;
  characters_ = static_cast<char*>(myalloc(allocated_));
  std::memset(characters_, fill, length_);
  characters_[length_] = '\0';
}

String::String(const Symbol& symbol) : String(symbol.chars()) {}

String::String(const Integer& number) : String(formatToString("%d", number.value())) {}

String::String(const Float& number) : String(formatToString("%1.16g", number.value())) {}

String::~String() { myfree(characters_); }

void String::assign(const char* text, unsigned length) {
  if (length >= allocated_) {
    // The new block is filled before the old one is freed, so an allocation that throws leaves the
    // String unchanged.
    char* block = newBlock(length + 1, text, length);
    myfree(characters_);
    characters_ = block;
    allocated_ = length + 1;
  } else {
    // The text may be a part of this block (a view on this String): move it down.
    std::memmove(characters_, text, length);
    characters_[length] = '\0';
  }
  length_ = length;
}

// The size must exceed length_ to keep room for the terminator. Pointers into the block must be
// worked out again afterwards.
void String::setAllocated(unsigned size) {
  characters_ = static_cast<char*>(myrealloc(characters_, size));
  allocated_ = size;
}

// Takes the new block size from the caller and uses it only when the text does not fit. With "abc"
// in 4 bytes, += "de" finds 3 + 2 >= 4 and grows to 4 + 2 = 6 bytes, which hold five characters
// and the terminator.
void String::append(const char* text, unsigned n, unsigned grownSize) {
  if (n == 0) return;
  if (length_ + n >= allocated_) {
    // Appending a part of this String: find it again in the moved block.
    const bool own = liesWithin(text, characters_, allocated_);
    const size_t offset = own ? static_cast<size_t>(text - characters_) : 0;
    setAllocated(grownSize);
    if (own) text = characters_ + offset;
  }
  std::memmove(characters_ + length_, text, n);
  length_ += n;
  characters_[length_] = '\0';
}

// Replaces `length` characters at `position` by n others; position + length must not exceed
// length_. A shorter result keeps the block at its size.
void String::replace(unsigned position, unsigned length, const char* text, unsigned n) {
  // A text taken from this String is copied first: the block may move and the tail shifts.
  std::string ownCopy;
  if (n && (liesWithin(text, characters_, allocated_) || liesWithin(text + n - 1, characters_, allocated_))) {
    ownCopy.assign(text, n);
    text = ownCopy.data();
  }
  const unsigned newLength = checkedSize(uint64_t{length_} - length + n);
  if (newLength >= allocated_) setAllocated(checkedSize(uint64_t{newLength} + 16));
  // The tail moves before the new text is written, which could otherwise overwrite it; the + 1
  // takes the terminator along. Replacing 2 characters at 1 in "abcdef" by "XYZ" moves 4 bytes
  // from index 3 to 4 and gives "aXYZdef".
  std::memmove(characters_ + position + n, characters_ + position + length, length_ - position - length + 1);
  if (n) std::memcpy(characters_ + position, text, n);
  length_ = newLength;
}

String& String::operator=(const String& other) {
  if (other.characters_ != characters_) assign(other.characters_, other.length_);
  return *this;
}

String& String::operator=(const SubString& view) {
  assign(view.chars(), view.length());
  return *this;
}

String& String::operator=(const char* text) {
  assign(text ? text : "", textLength(text));
  return *this;
}

String& String::operator=(const Integer& number) { return *this = formatToString("%d", number.value()); }

String& String::operator=(const Float& number) { return *this = formatToString("%1.16g", number.value()); }

String String::operator+(const String& other) const {
  // Reserving the joined size first spares both appends a reallocation: "ab" + "cde" gets 6 bytes,
  // and neither 0 + 2 nor 2 + 3 reaches 6.
  String result(0, 0, size_t{length_} + other.length_);
  result += *this;
  result += other;
  return result;
}

String String::operator+(const SubString& view) const {
  String result(0, 0, size_t{length_} + view.length());
  result += *this;
  result += view;
  return result;
}

String String::operator+(const char* text) const {
  String result(0, 0, size_t{length_} + textLength(text));
  result += *this;
  result += text;
  return result;
}

String operator+(const char* text, const String& s) {
  String result(0, 0, size_t{textLength(text)} + s.length());
  result += text;
  result += s;
  return result;
}

String& String::operator+=(const String& other) {
  append(other.characters_, other.length_, checkedSize(uint64_t{allocated_} + other.length_));
  return *this;
}

String& String::operator+=(const SubString& view) {
  append(view.chars(), view.length(), checkedSize(uint64_t{length_} + view.length() + 1));
  return *this;
}

String& String::operator+=(const char* text) {
  const unsigned n = textLength(text);
  append(text, n, checkedSize(uint64_t{allocated_} + n));
  return *this;
}

String& String::operator+=(char c) {
  const char text[2] = {c, '\0'};
  // A zero character appends nothing, because the text is measured up to its first zero byte.
  return *this += text;
}

String& String::operator<<(const char* text) { return *this += text; }

String& String::operator<<(const Object& ob) {
  // Strings and views bring their own length and are appended directly, without toText and its
  // lock.
  if (ob.isMemberOf(class_String)) return *this += static_cast<const String&>(ob);
  if (ob.isMemberOf(class_SubString)) return *this += static_cast<const SubString&>(ob);
  // toText may fill the shared rotating buffers.
  lockLibrary();
  *this += ob.toText();
  // The lock is held until the text has been copied, since another toText could overwrite a shared
  // buffer.
  unlockLibrary();
  return *this;
}

// The manipulator is not called; passing one, such as std::endl, just appends a newline.
String& String::operator<<(std::ostream& (*)(std::ostream&)) { return *this += "\n"; }

char& String::operator[](unsigned i) {
  // The terminator's index is out of range too. The reference returned is good only until the
  // block changes.
  if (i >= length_) ExceptionAction(INDEXRANGE, ERROR_SEVERITY, className(), "operator[]", static_cast<int>(i));
  return characters_[i];
}

char String::operator[](unsigned i) const {
  if (i >= length_) ExceptionAction(INDEXRANGE, ERROR_SEVERITY, className(), "operator[]", static_cast<int>(i));
  return characters_[i];
}

char String::at(unsigned i) const {
  if (i >= length_) ExceptionAction(INDEXRANGE, ERROR_SEVERITY, className(), "at", static_cast<int>(i));
  return characters_[i];
}

unsigned String::reSize(unsigned n) {
  // The text is never cut: with 3 characters, n = 0 gives a 4-byte block and n = 10 an 11-byte
  // one.
  const unsigned size = checkedSize(uint64_t{maxOf(n, length_)} + 1);
  if (size != allocated_) setAllocated(size);
  return capacity();
}

// Only the fields change hands, so no text is copied and character pointers now belong to the
// other String.
void String::swap(String& other) {
  std::swap(characters_, other.characters_);
  std::swap(length_, other.length_);
  std::swap(allocated_, other.allocated_);
}

void String::validate(const char* where) const {
  checkBlock(characters_, where, 0);
  Object::validate(where);
}

int String::isEqual(const Object& other) const {
  if (&other == this) return 1;
  if (other.isSpeciesOf(class_String)) {
    const String& s = static_cast<const String&>(other);
    // Lengths are compared first, so memcmp cannot read past the shorter text.
    return s.length_ == length_ && std::memcmp(s.characters_, characters_, length_) == 0;
  }
  if (other.isSpeciesOf(class_SubString)) {
    const SubString& view = static_cast<const SubString&>(other);
    return view.length() == length_ && std::memcmp(view.chars(), characters_, length_) == 0;
  }
  return 0;
}

int String::compare(const Object& other) const {
  if (other.isKindOf(class_String)) return std::strcmp(characters_, static_cast<const String&>(other).characters_);
  // The view compares itself with this text, which is the reverse order, so the sign is turned.
  if (other.isKindOf(class_SubString)) return -static_cast<const SubString&>(other).compare(characters_, length_);
  ExceptionAction(BADARGS, ERROR_SEVERITY, "String", "SubString", other.className());
  return 0;
}

// The left text becomes a temporary String, so a null pointer compares as an empty text.
bool operator==(const char* text, const String& s) { return String(text).isEqual(s); }
bool operator!=(const char* text, const String& s) { return !String(text).isEqual(s); }
bool operator<(const char* text, const String& s) { return String(text).compare(s) < 0; }
bool operator<=(const char* text, const String& s) { return String(text).compare(s) <= 0; }
bool operator>(const char* text, const String& s) { return String(text).compare(s) > 0; }
bool operator>=(const char* text, const String& s) { return String(text).compare(s) >= 0; }

unsigned String::hashValue() const { return stringHash(characters_, length_); }
uint64_t String::strongHash() const { return keyedHash(characters_, length_); }

void String::printTo(std::ostream& out) const { out << characters_; }

// Gives a copy made field by field its own block of the same size. The old pointer is not freed
// here, because it still belongs to the object copied from.
void String::resetCopy() {
  Object::resetCopy();
  characters_ = newBlock(allocated_, characters_, length_);
}

void String::scanFrom(std::istream& in) {
  assign("", 0);
  // A stream that has already failed leaves an empty String, not the previous text.
  if (!in) return;
  char chunk[kLineChunk + 1];
  for (;;) {
    // Stops before the newline or after 999 characters. A 2000-character line takes rounds of 999,
    // 999 and 2; one of exactly 999 needs a further round that gets nothing.
    in.get(chunk, sizeof chunk, '\n');
    const auto got = static_cast<unsigned>(in.gcount());
    // An empty line is not a failure: only the end of the stream is.
    if (got == 0 && !in.eof()) in.clear(in.rdstate() & ~std::ios::failbit);
    append(chunk, got, checkedSize(uint64_t{allocated_} + got));
    // A short round means that the newline or the end of the stream was met.
    if (got < kLineChunk) break;
  }
  if (!in.eof()) {
    // The newline was left in the stream and is consumed here, so that the next read starts on the
    // following line. A character that ends no line goes back.
    int c = in.get();
    if (c == '\r') c = in.get();
    if (c != '\n' && c != std::char_traits<char>::eof()) in.unget();
  }
  // A line written with "\r\n" keeps no carriage return.
  if (length_ && characters_[length_ - 1] == '\r') characters_[--length_] = '\0';
}

// String storage: construction, copying, assignment, equality and hashing.
#include "zun/str.h"

#include <cstring>
#include <ostream>

#include "zun/myalloc.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(String, Object, 1, QOR_NO_READERS, nullptr)

const String emptyString;

namespace {

constexpr unsigned kHashModulus = 51751;

unsigned textLength(const char* text) { return text ? static_cast<unsigned>(std::strlen(text)) : 0; }

char* newBlock(unsigned allocated, const char* text, unsigned length) {
  char* block = static_cast<char*>(myalloc(allocated));
  if (length) std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

}  // namespace

unsigned stringHash(const char* characters, unsigned length) {
  return hashBytes(characters, length) % kHashModulus;
}

String::String() : characters_(newBlock(1, "", 0)), length_(0), allocated_(1) {}

String::String(const char* text, unsigned extraRoom) : length_(textLength(text)) {
  allocated_ = length_ + 1 + extraRoom;
  characters_ = newBlock(allocated_, text, length_);
}

String::String(const String& other) : Object(other), length_(other.length_), allocated_(other.length_ + 1) {
  characters_ = newBlock(allocated_, other.characters_, length_);
}

String::String(const String& other, unsigned extraRoom)
    : Object(other), length_(other.length_), allocated_(other.length_ + 1 + extraRoom) {
  characters_ = newBlock(allocated_, other.characters_, length_);
}

String::~String() { myfree(characters_); }

void String::assign(const char* text, unsigned length) {
  if (length >= allocated_) {
    char* block = newBlock(length + 1, text, length);
    myfree(characters_);
    characters_ = block;
    allocated_ = length + 1;
  } else {
    std::memmove(characters_, text, length);
    characters_[length] = '\0';
  }
  length_ = length;
}

String& String::operator=(const String& other) {
  if (other.characters_ != characters_) assign(other.characters_, other.length_);
  return *this;
}

String& String::operator=(const char* text) {
  assign(text ? text : "", textLength(text));
  return *this;
}

void String::validate(const char* where) const {
  checkBlock(characters_, where, 0);
  Object::validate(where);
}

int String::isEqual(const Object& other) const {
  if (&other == this) return 1;
  if (!other.isSpeciesOf(class_String)) return 0;
  const String& s = static_cast<const String&>(other);
  return s.length_ == length_ && std::memcmp(s.characters_, characters_, length_) == 0;
}

int String::compare(const Object& other) const {
  if (!other.isKindOf(class_String))
    ExceptionAction(BADARGS, ERROR_SEVERITY, "String", "SubString", other.className());
  return std::strcmp(characters_, static_cast<const String&>(other).characters_);
}

unsigned String::hashValue() const { return stringHash(characters_, length_); }

void String::printTo(std::ostream& out) const { out << characters_; }

void String::resetCopy() {
  Object::resetCopy();
  characters_ = newBlock(allocated_, characters_, length_);
}

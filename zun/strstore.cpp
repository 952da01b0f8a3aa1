// Stored forms of String and SubString.
#include <istream>
#include <ostream>

#include "zun/myalloc.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/substring.h"

String::String(std::istream& in, String& where) : Object(in, where), characters_(nullptr), length_(0), allocated_(0) {
  unsigned long length = 0, allocated = 0;
  in >> length >> allocated;
  unsigned capacity = static_cast<unsigned>(allocated);
  unsigned read = 0;
  // The quoted text grows the block when it is longer than the stored size promised.
  characters_ = readEscapedString(in, capacity, read);
  length_ = read;
  allocated_ = capacity;
}

String::String(int* fd, String& where) : Object(fd, where), characters_(nullptr), length_(0), allocated_(0) {
  unsigned length = 0, allocated = 0;
  readBin(fd, length);
  readBin(fd, allocated);
  // A block smaller than its text and terminator would be overrun by the characters that follow.
  if (length == 0xFFFFFFFFu || allocated < length + 1)
    ExceptionAction(READBINERR, FATAL_SEVERITY, "String record: allocated size below length + 1");
  char* block = static_cast<char*>(myalloc(allocated));
  try {
    readBinBytes(fd, block, length + 1);
  } catch (...) {
    myfree(block);
    throw;
  }
  block[length] = '\0';
  characters_ = block;
  length_ = length;
  allocated_ = allocated;
}

void String::storer(std::ostream& out) const {
  Object::storer(out);
  out << length_ << " " << allocated_ << " ";
  writeEscapedString(out, characters_);
}

void String::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, static_cast<unsigned>(length_));
  writeBin(fd, static_cast<unsigned>(allocated_));
  writeBinBytes(fd, characters_, length_ + 1);
}

namespace {

String* readViewedString(Object* read) { return QOR_CAST(String, read); }

}  // namespace

SubString::SubString(std::istream& in, SubString& where) : Object(in, where), position_(0), length_(0), string_(nullptr) {
  unsigned long position = 0, length = 0;
  in >> position >> length;
  position_ = static_cast<uint32_t>(position);
  length_ = static_cast<uint32_t>(length);
  string_ = readViewedString(readText(in, "String"));
  // A stored view must still lie inside its String.
  checkRange();
}

SubString::SubString(int* fd, SubString& where) : Object(fd, where), position_(0), length_(0), string_(nullptr) {
  readBin(fd, position_);
  readBin(fd, length_);
  string_ = readViewedString(readBinary(fd, "String"));
  checkRange();
}

void SubString::storer(std::ostream& out) const {
  Object::storer(out);
  out << position_ << " " << length_ << " ";
  string_->storeText(out);
}

void SubString::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, static_cast<unsigned>(position_));
  writeBin(fd, static_cast<unsigned>(length_));
  string_->storeBinary(fd);
}

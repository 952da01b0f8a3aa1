// Stored forms of String and SubString.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "zun/graphtables.h"
#include "zun/myalloc.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/substring.h"
#include "zun/textprint.h"
#include "zun/textscan.h"

namespace {

// The room a stored String had beyond its text is only a hint: a damaged size must not reserve
// memory that the input never fills, so the room kept is bounded.
constexpr unsigned kStoredRoomLimit = 4096;

unsigned boundedAllocation(uint64_t stored, unsigned length) {
  const uint64_t least = uint64_t{length} + 1;
  return static_cast<unsigned>(std::max(least, std::min(stored, least + kStoredRoomLimit)));
}

// The bytes of a binary String (its text and terminator) are read in pieces, so that a stored
// length beyond what the descriptor holds ends in a read error before much is allocated.
constexpr unsigned kReadPiece = 65536;

std::string readStoredBytes(int* fd, uint64_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    const size_t at = bytes.size();
    const unsigned piece = static_cast<unsigned>(std::min<uint64_t>(count - at, kReadPiece));
    bytes.resize(at + piece);
    readBinBytes(fd, &bytes[at], piece);
  }
  return bytes;
}

// The text in a new block of `room` bytes (at least length + 1), terminated. A text that fits in
// one piece is read straight into its block; a longer one is all read before its block is made.
char* readStoredText(int* fd, unsigned length, unsigned room) {
  const uint64_t count = uint64_t{length} + 1;
  const std::string pieces = count > kReadPiece ? readStoredBytes(fd, count) : std::string();
  char* block = static_cast<char*>(myalloc(room));
  try {
    if (pieces.empty())
      readBinBytes(fd, block, static_cast<unsigned>(count));
    else
      std::memcpy(block, pieces.data(), length);
    // A String ends at its first zero byte: a zero inside the text would break its length.
    if (std::memchr(block, '\0', length) != nullptr)
      ExceptionAction(READBINERR, FATAL_SEVERITY, "String record: a zero byte inside the text");
  } catch (...) {
    myfree(block);
    throw;
  }
  block[length] = '\0';
  return block;
}

}  // namespace

String::String(std::istream& in, String& where) : Object(in, where), characters_(nullptr), length_(0), allocated_(0) {
  unsigned long length = 0, allocated = 0;
  scanInteger(in, length);
  scanInteger(in, allocated);
  // The quoted text grows the block when it is longer than the first size.
  unsigned capacity = static_cast<unsigned>(std::max(1ul, std::min<unsigned long>(allocated, kStoredRoomLimit)));
  unsigned read = 0;
  characters_ = readEscapedString(in, capacity, read);
  length_ = read;
  allocated_ = capacity;
  const unsigned kept = boundedAllocation(allocated, read);
  if (kept != capacity) setAllocated(kept);
}

String::String(int* fd, String& where) : Object(fd, where), characters_(nullptr), length_(0), allocated_(0) {
  unsigned length = 0, allocated = 0;
  readBin(fd, length);
  readBin(fd, allocated);
  // A block smaller than its text and terminator would be overrun by the characters that follow.
  if (length == 0xFFFFFFFFu || allocated < length + 1)
    ExceptionAction(READBINERR, FATAL_SEVERITY, "String record: allocated size below length + 1");
  const unsigned kept = boundedAllocation(allocated, length);
  characters_ = readStoredText(fd, length, kept);
  length_ = length;
  allocated_ = kept;
}

void String::storer(std::ostream& out) const {
  Object::storer(out);
  printNumber(out, static_cast<unsigned long>(length_));
  printText(out, " ");
  printNumber(out, static_cast<unsigned long>(allocated_));
  printText(out, " ");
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
  scanInteger(in, position);
  scanInteger(in, length);
  position_ = static_cast<uint32_t>(position);
  length_ = static_cast<uint32_t>(length);
  const size_t stringEntry = nextReadEntry();
  string_ = readViewedString(readText(in, "String"));
  ownsString_ = isBuiltFrom(string_, stringEntry);
  // A stored view must still lie inside its String.
  checkRange();
}

SubString::SubString(int* fd, SubString& where) : Object(fd, where), position_(0), length_(0), string_(nullptr) {
  readBin(fd, position_);
  readBin(fd, length_);
  const size_t stringEntry = nextReadEntry();
  string_ = readViewedString(readBinary(fd, "String"));
  ownsString_ = isBuiltFrom(string_, stringEntry);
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

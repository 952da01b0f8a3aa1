// Float: comparison, hashing, printing and reading of a boxed double.
#include "zun/float.h"

#include <istream>
#include <locale>
#include <ostream>

#include "zun/classhash.h"
#include "zun/classicloc.h"
#include "zun/keyedhash.h"
#include "zun/storebin.h"
#include "zun/textprint.h"
#include "zun/textscan.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(Float, Object, 1, QOR_READERS(Float), nullptr)

namespace {
// The binary form carries twelve bytes that mean nothing; they are written as zeros and skipped.
constexpr unsigned kReservedBytes = 12;
}  // namespace

Float::Float(std::istream& in, Float& where) : Object(in, where), value_(0) { scanNumber(in, value_); }

Float::Float(int* fd, Float& where) : Object(fd, where), value_(0) {
  char reserved[kReservedBytes];
  readBinBytes(fd, reserved, kReservedBytes);
  readBin(fd, value_);
}

void Float::storer(std::ostream& out) const {
  Object::storer(out);
  printNumber(out, value_);
  out << " ";
}

void Float::storer(int* fd) const {
  Object::storer(fd);
  const char reserved[kReservedBytes] = {};
  writeBinBytes(fd, reserved, kReservedBytes);
  writeBin(fd, value_);
}

namespace {

// The "%g" text of the value in the format ring, with a decimal point whatever the locale.
const char* generalText(double value) {
  ClassicLocale classic;
  return formatRing("%g", value);
}

}  // namespace

Float::Float(std::istream& in) : value_(0.0) { Float::scanFrom(in); }

Float& Float::operator=(const Float& other) {
  value_ = other.value_;
  return *this;
}

int Float::isEqual(const Object& other) const {
  return other.isMemberOf(*isA()) && static_cast<const Float&>(other).value_ == value_;
}

int Float::compare(const Object& other) const {
  assertArgSpecies(other, *species(), "compare");
  const double v = static_cast<const Float&>(other).value_;
  return value_ > v ? 1 : value_ < v ? -1 : 0;
}

uint64_t Float::strongHash() const { return strongHashInClass(*this, hashedBits(value_)); }

unsigned Float::hashValue() const {
  const uint64_t bits = hashedBits(value_);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  return hashBytes(bytes, sizeof bytes);
}

void Float::scanFrom(std::istream& in) {
  const std::locale previous = in.imbue(std::locale::classic());
  double v = 0.0;
  if (in >> v) value_ = v;
  in.imbue(previous);
}

void Float::printTo(std::ostream& out) const { out << className() << "(" << generalText(value_) << ")"; }

const char* Float::toText() const { return generalText(value_); }

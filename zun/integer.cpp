// Integer: comparison, hashing, printing and reading of a boxed int.
#include "zun/integer.h"

#include <istream>
#include <locale>
#include <ostream>

#include "zun/classhash.h"
#include "zun/storebin.h"
#include "zun/textscan.h"
#include "zun/zunmisc.h"

// Holds a single 32-bit value and carries it through a text and a binary stored form. Each reading
// constructor lets Object take its part first, then reads the value, mirroring the order in which
// the matching storer wrote them.
QOR_DEFINE_CLASS(Integer, Object, 1, QOR_READERS(Integer), nullptr)

Integer::Integer(std::istream& in, Integer& where) : Object(in, where), value_(0) { scanInteger(in, value_); }
Integer::Integer(int* fd, Integer& where) : Object(fd, where), value_(0) { readBin(fd, value_); }

void Integer::storer(std::ostream& out) const {
  Object::storer(out);
  // The trailing space ends the number, so that a 5 followed by a 7 cannot be read back as 57.
  out << value_ << " ";
}

void Integer::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, value_);
}

Integer::Integer(std::istream& in) : value_(0) { Integer::scanFrom(in); }

int Integer::isEqual(const Object& other) const {
  return other.isMemberOf(*isA()) && static_cast<const Integer&>(other).value_ == value_;
}

// Going through uint32_t keeps the sign from spreading into the upper half: -1 is hashed as
// 4294967295.
uint64_t Integer::strongHash() const { return strongHashInClass(*this, static_cast<uint32_t>(value_)); }

int Integer::compare(const Object& other) const {
  assertArgSpecies(other, *species(), "compare");
  const int32_t v = static_cast<const Integer&>(other).value_;
  return value_ > v ? 1 : value_ < v ? -1 : 0;
}

void Integer::scanFrom(std::istream& in) {
  const std::locale previous = in.imbue(std::locale::classic());
  int v = 0;
  // A failed extraction leaves value_ as it was.
  if (in >> v) value_ = v;
  in.imbue(previous);
}

void Integer::printTo(std::ostream& out) const { out << className() << "(" << formatRing("%d", value_) << ")"; }

const char* Integer::toText() const {
  if (isA() != &class_Integer) return Object::toText();
  return formatRing("%d", value_);
}

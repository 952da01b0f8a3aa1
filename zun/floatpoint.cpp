// FloatPoint arithmetic, comparison, hashing and printing.
#include "zun/floatpoint.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "zun/classhash.h"
#include "zun/keyedhash.h"
#include "zun/storebin.h"
#include "zun/textprint.h"
#include "zun/textscan.h"

#include "zun/zunmisc.h"

namespace {

// Records written by an older class layout carry the signature 0x111; they read the same.
int acceptOlderSignature(unsigned stored) { return stored == 273; }

void initFloatPoint(Class* cls) { cls->setVersionHook(acceptOlderSignature); }

}  // namespace

QOR_DEFINE_CLASS(FloatPoint, Object, 1, QOR_READERS(FloatPoint), initFloatPoint)

FloatPoint::FloatPoint(std::istream& in, FloatPoint& where) : Object(in, where), x_(0), y_(0) {
  // x comes before y here and in storer(std::ostream&); the two must change together or stored
  // points read back transposed.
  scanNumber(in, x_);
  scanNumber(in, y_);
}

FloatPoint::FloatPoint(int* fd, FloatPoint& where) : Object(fd, where), x_(0), y_(0) {
  readBin(fd, x_);
  readBin(fd, y_);
}

void FloatPoint::storer(std::ostream& out) const {
  Object::storer(out);
  printNumber(out, x());
  out << " ";
  printNumber(out, y());
  out << " ";
}

void FloatPoint::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, x_);
  writeBin(fd, y_);
}

// The sum is finished in a temporary before the assignment, so p may be this same point: (1, 2) +=
// itself gives (2, 4).
FloatPoint& FloatPoint::operator+=(const FloatPoint& p) {
  *this = *this + p;
  return *this;
}

FloatPoint& FloatPoint::operator-=(const FloatPoint& p) {
  *this = *this - p;
  return *this;
}

FloatPoint& FloatPoint::operator*=(double s) {
  *this = *this * s;
  return *this;
}

double FloatPoint::distance(const FloatPoint& p) const { return std::hypot(x() - p.x(), y() - p.y()); }
double FloatPoint::length() const { return std::hypot(x(), y()); }
// Each axis is chosen on its own, so the result may be neither point: (1, 5) and (3, 2) give (3,
// 5).
FloatPoint FloatPoint::max(const FloatPoint& p) const { return FloatPoint(std::max(x(), p.x()), std::max(y(), p.y())); }
FloatPoint FloatPoint::min(const FloatPoint& p) const { return FloatPoint(std::min(x(), p.x()), std::min(y(), p.y())); }

int FloatPoint::isEqual(const Object& ob) const {
  return ob.species() == &class_FloatPoint && *this == static_cast<const FloatPoint&>(ob);
}

int FloatPoint::compare(const Object& ob) const {
  assertArgSpecies(ob, class_FloatPoint, "compare");
  const FloatPoint& p = static_cast<const FloatPoint&>(ob);
  // y decides first and x breaks ties, so (9, 1) sorts before (0, 2).
  if (y_ != p.y_) return y_ > p.y_ ? 1 : -1;
  if (x_ != p.x_) return x_ > p.x_ ? 1 : -1;
  return 0;
}

// Hashing the sum makes points with swapped coordinates collide: (1, 2) and (2, 1) both hash 3.0.
// The cast keeps the low bits. strongHash passes the coordinates as two separate words instead.
unsigned FloatPoint::hashValue() const { return static_cast<unsigned>(hashedBits(x() + y())); }

uint64_t FloatPoint::strongHash() const { return strongHashInClass(*this, keyedWords(hashedBits(x()), hashedBits(y()))); }

void FloatPoint::printTo(std::ostream& out) const { out << toText(); }

// %g keeps six significant digits, so 1234567 shows as 1.23457e+06; storer writes its numbers
// through printNumber, not through this text.
const char* FloatPoint::toText() const { return formatRing("(%g @ %g)", x(), y()); }

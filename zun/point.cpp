// Point arithmetic, comparison and printing.
#include "zun/point.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "zun/classhash.h"
#include "zun/storebin.h"
#include "zun/textscan.h"

// Does the arithmetic, comparison, hashing and storing of an integer coordinate pair. The storers
// and the reader constructors mirror each other, the base part first, then x, then y, so a change
// to one side needs the same change to the other. The compound operators alter the point in place
// and answer it, while max and min build new points.
QOR_DEFINE_CLASS(Point, Object, 1, QOR_READERS(Point), nullptr)

Point::Point(std::istream& in, Point& where) : Object(in, where), x_(0), y_(0) {
  scanInteger(in, x_);
  scanInteger(in, y_);
}

Point::Point(int* fd, Point& where) : Object(fd, where), x_(0), y_(0) {
  readBin(fd, x_);
  readBin(fd, y_);
}

void Point::storer(std::ostream& out) const {
  Object::storer(out);
  // The trailing space keeps the next stored item from running into y.
  out << x_ << " " << y_ << " ";
}

void Point::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, x_);
  writeBin(fd, y_);
}

Point& Point::operator+=(const Point& p) {
  x_ += p.x_;
  y_ += p.y_;
  return *this;
}

Point& Point::operator-=(const Point& p) {
  x_ -= p.x_;
  y_ -= p.y_;
  return *this;
}

Point& Point::operator*=(int s) {
  x_ *= s;
  y_ *= s;
  return *this;
}

double Point::distance(const Point& p) const {
  // Widening to double before subtracting keeps far-apart coordinates from overflowing int; (0 @
  // 0) to (3 @ 4) gives 5.
  return std::hypot(static_cast<double>(x_) - p.x_, static_cast<double>(y_) - p.y_);
}

// Each coordinate is chosen on its own: (1 @ 5) and (3 @ 2) give max (3 @ 5) and min (1 @ 2),
// neither of them an operand.
Point Point::max(const Point& p) const { return Point(std::max(x_, p.x_), std::max(y_, p.y_)); }
Point Point::min(const Point& p) const { return Point(std::min(x_, p.x_), std::min(y_, p.y_)); }

int Point::isEqual(const Object& ob) const {
  if (ob.species() != species()) return 0;
  const Point& p = static_cast<const Point&>(ob);
  return x_ == p.x_ && y_ == p.y_;
}

uint64_t Point::strongHash() const {
  // y takes the upper half and x the lower. The casts to uint32_t prevent sign extension: x = -1,
  // y = 2 packs to 0x2FFFFFFFF, where a sign-extended x would overwrite y with ones.
  return strongHashInClass(*this, uint64_t{static_cast<uint32_t>(y_)} << 32 | static_cast<uint32_t>(x_));
}

int Point::compare(const Object& ob) const {
  assertArgSpecies(ob, *species(), "compare");
  const Point& p = static_cast<const Point&>(ob);
  return y_ != p.y_ ? y_ - p.y_ : x_ - p.x_;
}

void Point::printTo(std::ostream& out) const { out << "(" << x_ << " @ " << y_ << ")"; }

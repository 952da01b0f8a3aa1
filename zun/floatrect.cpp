// FloatRect: edges, normalizing, intersection and merging, containment, printing.
#include "zun/floatrect.h"

#include <algorithm>
#include <new>
#include <ostream>

#include "zun/classhash.h"
#include "zun/keyedhash.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(FloatRect, Object, 1, QOR_READERS(FloatRect), nullptr)

FloatRect::FloatRect(std::istream& in, FloatRect& where) : Object(in, where) {
  // Both members already exist as (0, 0) points when their records are read into them, origin
  // first as storer writes them.
  readText(in, origin_);
  readText(in, corner_);
}

FloatRect::FloatRect(int* fd, FloatRect& where) : Object(fd, where) {
  readBinary(fd, origin_);
  readBinary(fd, corner_);
}

// A byte copy's corners are not registered live objects: made anew in place, they are, so that
// deleting the copy unregisters only what it registered.
void FloatRect::resetCopy() {
  Object::resetCopy();
  // The values are saved in locals first because the new points are built over the very storage
  // they are read from.
  const FloatPoint origin(origin_);
  const FloatPoint corner(corner_);
  new (&origin_) FloatPoint(origin);
  new (&corner_) FloatPoint(corner);
}

void FloatRect::storer(std::ostream& out) const {
  Object::storer(out);
  origin_.storeText(out);
  corner_.storeText(out);
}

void FloatRect::storer(int* fd) const {
  Object::storer(fd);
  origin_.storeBinary(fd);
  corner_.storeBinary(fd);
}

// Moves the stored origin's edge and leaves the corner: on a rectangle spanning 0 to 10 in x, x(3)
// leaves a width of 7.
FloatRect& FloatRect::x(double v) {
  origin_.setX(v);
  return *this;
}

FloatRect& FloatRect::y(double v) {
  origin_.setY(v);
  return *this;
}

FloatRect& FloatRect::width(double w) {
  // Measured from the stored origin, so the order of chained setters matters: on 0 to 10,
  // x(3).width(4) gives 3 to 7, but width(4).x(3) gives 3 to 4.
  corner_.setX(origin_.x() + w);
  return *this;
}

FloatRect& FloatRect::height(double h) {
  corner_.setY(origin_.y() + h);
  return *this;
}

FloatRect& FloatRect::normalize() {
  // Both results are computed before either member is written, since each needs both old corners.
  // Origin (5, 1) with corner (2, 4) becomes (2, 1) and (5, 4).
  const FloatPoint low = origin_.min(corner_);
  const FloatPoint high = origin_.max(corner_);
  origin_ = low;
  corner_ = high;
  return *this;
}

FloatRect FloatRect::normalized() const { return FloatRect(*this).normalize(); }
FloatPoint FloatRect::origin() const { return normalized().origin_; }
FloatPoint FloatRect::corner() const { return normalized().corner_; }

FloatPoint FloatRect::maxXminY() const {
  const FloatRect n = normalized();
  return FloatPoint(n.corner_.x(), n.origin_.y());
}

FloatPoint FloatRect::minXmaxY() const {
  const FloatRect n = normalized();
  return FloatPoint(n.origin_.x(), n.corner_.y());
}

FloatPoint FloatRect::center() const {
  // The midpoint is the same whichever corner is the smaller, so no normalizing is needed.
  return FloatPoint((origin_.x() + corner_.x()) / 2, (origin_.y() + corner_.y()) / 2);
}

FloatPoint FloatRect::centerAt(const FloatPoint& p) {
  // Both corners move by one shift, so the size is kept up to float rounding: (0, 0)-(4, 2)
  // centred at (10, 10) shifts by (8, 9) to (8, 9)-(12, 11). The returned center is recomputed and
  // can differ slightly from p.
  const FloatPoint shift = p - center();
  *this += shift;
  return center();
}

void FloatRect::setMinCorner(const FloatPoint& p) {
  // Each axis writes whichever member holds the smaller value, so swapped corners stay swapped: x
  // stored as 5 and 2, set to 1, becomes 5 and 1.
  if (origin_.x() <= corner_.x()) origin_.setX(p.x()); else corner_.setX(p.x());
  if (origin_.y() <= corner_.y()) origin_.setY(p.y()); else corner_.setY(p.y());
}

void FloatRect::setMaxCorner(const FloatPoint& p) {
  // On an axis where both corners are equal this writes corner_ while setMinCorner writes origin_,
  // so setting both ends of an empty rectangle reaches both members.
  if (corner_.x() >= origin_.x()) corner_.setX(p.x()); else origin_.setX(p.x());
  if (corner_.y() >= origin_.y()) corner_.setY(p.y()); else origin_.setY(p.y());
}

FloatRect FloatRect::intersection(const FloatRect& r) const {
  const FloatRect a = normalized();
  const FloatRect b = r.normalized();
  // In x, 0 to 4 and 2 to 6 meet in 2 to 4. For 0 to 1 and 3 to 5 the origin is 3 and the smaller
  // corner, 1, is raised to 3, giving width 0.
  const FloatPoint origin = a.origin_.max(b.origin_);
  // Disjoint rectangles meet in an empty rectangle at the larger origin, never a negative one.
  const FloatPoint corner = a.corner_.min(b.corner_).max(origin);
  return FloatRect(origin, corner);
}

FloatRect FloatRect::merge(const FloatRect& r) const {
  const FloatRect a = normalized();
  const FloatRect b = r.normalized();
  // The result spans the gap between disjoint rectangles too: 0 to 1 and 3 to 5 merge to 0 to 5.
  return FloatRect(a.origin_.min(b.origin_), a.corner_.max(b.corner_));
}

FloatRect& FloatRect::operator+=(const FloatPoint& d) {
  origin_ += d;
  corner_ += d;
  return *this;
}

FloatRect& FloatRect::operator-=(const FloatPoint& d) {
  origin_ -= d;
  corner_ -= d;
  return *this;
}

int FloatRect::contains(const FloatPoint& p) const {
  const FloatRect n = normalized();
  return n.origin_.x() <= p.x() && p.x() <= n.corner_.x() && n.origin_.y() <= p.y() && p.y() <= n.corner_.y();
}

int FloatRect::intersects(const FloatRect& r) const {
  const FloatRect a = normalized();
  const FloatRect b = r.normalized();
  // Touching counts: rectangles that share just an edge intersect here, though their intersection
  // has no area. contains includes its edges in the same way.
  return a.corner_.x() >= b.origin_.x() && b.corner_.x() >= a.origin_.x() && a.corner_.y() >= b.origin_.y() &&
         b.corner_.y() >= a.origin_.y();
}

int FloatRect::isEqual(const Object& ob) const {
  return ob.species() == &class_FloatRect && *this == static_cast<const FloatRect&>(ob);
}

uint64_t FloatRect::strongHash() const {
  return strongHashInClass(*this, keyedWords(origin_.strongHash(), corner_.strongHash()));
}

void FloatRect::printTo(std::ostream& out) const {
  // Prints the stored origin and the size, not the corner: (1, 2)-(4, 6) shows 1 2 3 4, and
  // swapped corners show a negative size.
  out << className() << "( " << origin_.x() << " " << origin_.y() << " " << width() << " " << height() << " )";
}

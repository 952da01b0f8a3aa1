// FloatRect: a rectangle held as two FloatPoint corners; nothing keeps it normalized.
#pragma once

#include "zun/floatpoint.h"

extern Class class_FloatRect;

class FloatRect : public Object {
  QOR_CLASS_MEMBERS(FloatRect)
 public:
  FloatRect() : FloatRect(0, 0, 1, 1) {}
  // The size is not kept, just the rounded corner, so width() can differ from the argument: x
  // 16777216 with width 1 gives a corner of 16777216 and a width of 0.
  FloatRect(double x, double y, double width, double height)
      : origin_(x, y), corner_(x + width, y + height) {}
  FloatRect(const FloatPoint& origin, const FloatPoint& corner) : origin_(origin), corner_(corner) {}
  FloatRect(const FloatRect& r) : Object(r), origin_(r.origin_), corner_(r.corner_) {}
  FloatRect(std::istream& in, FloatRect& where);
  FloatRect(int* fd, FloatRect& where);
  FloatRect& operator=(const FloatRect& r) {
    origin_ = r.origin_;
    corner_ = r.corner_;
    return *this;
  }

  // The corners as they are stored (not normalized).
  const FloatPoint& rawOrigin() const { return origin_; }
  const FloatPoint& rawCorner() const { return corner_; }
  // Signed, as the corners are stored: negative when the corner lies below the origin on that
  // axis.
  double width() const { return corner_.x() - origin_.x(); }
  double height() const { return corner_.y() - origin_.y(); }

  // Move one edge: the corner stays, so the size changes.
  FloatRect& x(double v);
  FloatRect& y(double v);
  // These two keep the origin and move the corner; a negative size leaves the corners swapped.
  FloatRect& width(double w);
  FloatRect& height(double h);

  FloatRect& normalize();
  FloatRect normalized() const;
  // Of the normalized rectangle.
  FloatPoint origin() const;
  FloatPoint corner() const;
  FloatPoint maxXminY() const;
  FloatPoint minXmaxY() const;
  FloatPoint center() const;
  FloatPoint centerAt(const FloatPoint& p);
  void setMinCorner(const FloatPoint& p);
  void setMaxCorner(const FloatPoint& p);
  // Negative when the corners are swapped on one axis, positive again when swapped on both: -3 by
  // 4 gives -12.
  double area() const { return width() * height(); }

  // Compares the stored corners, so two rectangles covering the same area with opposite corners
  // are unequal until normalized.
  bool operator==(const FloatRect& r) const { return origin_ == r.origin_ && corner_ == r.corner_; }
  bool operator!=(const FloatRect& r) const { return !(*this == r); }
  FloatRect intersection(const FloatRect& r) const;
  FloatRect merge(const FloatRect& r) const;
  FloatRect& operator+=(const FloatPoint& d);
  FloatRect& operator-=(const FloatPoint& d);
  int contains(const FloatPoint& p) const;
  int intersects(const FloatRect& r) const;

  int isEqual(const Object& ob) const override;
  // XOR ignores which corner is which, so swapped corners hash alike though unequal, and a
  // rectangle whose corners coincide hashes to 0.
  unsigned hashValue() const override { return origin_.hashValue() ^ corner_.hashValue(); }
  uint64_t strongHash() const override;
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;

 private:
  // Either axis may hold its larger value here; methods that need true minimum and maximum edges
  // work on normalized() copies.
  FloatPoint origin_;
  FloatPoint corner_;
};

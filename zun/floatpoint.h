// FloatPoint: a pair of single-precision floats for world coordinates; computed in double.
#pragma once

#include "zun/point.h"

extern Class class_FloatPoint;

class FloatPoint : public Object {
  QOR_CLASS_MEMBERS(FloatPoint)
 public:
  FloatPoint() : FloatPoint(0.0, 0.0) {}
  // Values are narrowed to float here, and the arithmetic operators return through this
  // constructor: 16777217 is kept as 16777216.
  FloatPoint(double x, double y) : x_(static_cast<float>(x)), y_(static_cast<float>(y)) {}
  // Without the two mixed forms a call such as FloatPoint(1, 2.5) would be ambiguous between
  // (double, double) and (int, int).
  FloatPoint(double x, int y) : FloatPoint(x, static_cast<double>(y)) {}
  FloatPoint(int x, double y) : FloatPoint(static_cast<double>(x), y) {}
  FloatPoint(int x, int y) : FloatPoint(static_cast<double>(x), static_cast<double>(y)) {}
  explicit FloatPoint(const Point& p) : FloatPoint(p.x(), p.y()) {}
  FloatPoint(const FloatPoint& p) : Object(p), x_(p.x_), y_(p.y_) {}
  FloatPoint(std::istream& in, FloatPoint& where);
  FloatPoint(int* fd, FloatPoint& where);
  // Copies the coordinates alone; the Object part of the target is left as it was.
  FloatPoint& operator=(const FloatPoint& p) {
    x_ = p.x_;
    y_ = p.y_;
    return *this;
  }

  // Widening to double lets a whole expression run in double and round once, when its result is
  // stored as a point again.
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { x_ = static_cast<float>(v); }
  void setY(double v) { y_ = static_cast<float>(v); }

  FloatPoint operator+(const FloatPoint& p) const { return FloatPoint(x() + p.x(), y() + p.y()); }
  FloatPoint operator-(const FloatPoint& p) const { return FloatPoint(x() - p.x(), y() - p.y()); }
  FloatPoint operator-() const { return FloatPoint(-x(), -y()); }
  FloatPoint operator*(double s) const { return FloatPoint(x() * s, y() * s); }
  FloatPoint& operator+=(const FloatPoint& p);
  FloatPoint& operator-=(const FloatPoint& p);
  FloatPoint& operator*=(double s);

  // Both coordinates compared as floats, whatever the argument's class.
  bool operator==(const FloatPoint& p) const { return x_ == p.x_ && y_ == p.y_; }
  bool operator!=(const FloatPoint& p) const { return !(*this == p); }
  // The four ordering operators go through compare, so y outranks x: (5, 1) < (0, 2) holds. They
  // also take on its species check, which operator== does not make.
  bool operator<(const FloatPoint& p) const { return compare(p) < 0; }
  bool operator<=(const FloatPoint& p) const { return compare(p) <= 0; }
  bool operator>(const FloatPoint& p) const { return compare(p) > 0; }
  bool operator>=(const FloatPoint& p) const { return compare(p) >= 0; }

  // A product of two floats is exact in double, so rounding can enter only at the addition.
  double dot(const FloatPoint& p) const { return x() * p.x() + y() * p.y(); }
  double distance(const FloatPoint& p) const;
  double length() const;
  FloatPoint max(const FloatPoint& p) const;
  FloatPoint min(const FloatPoint& p) const;
  FloatPoint transpose() const { return FloatPoint(y(), x()); }
  // The four axis tests are strict and look at one coordinate: equal values give 0 from both the
  // Less and the Greater form.
  int yGreater(const FloatPoint& p) const { return p.y_ < y_; }
  int yLess(const FloatPoint& p) const { return y_ < p.y_; }
  int xLess(const FloatPoint& p) const { return x_ < p.x_; }
  int xGreater(const FloatPoint& p) const { return p.x_ < x_; }

  int isEqual(const Object& ob) const override;
  int compare(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  void printTo(std::ostream& out) const override;
  const char* toText() const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  float x_;
  float y_;
};

// Point: a pair of ints for pixels, cells and sizes.
#pragma once

#include <cstdint>

#include "zun/class.h"

// Holds two 32-bit coordinates as a small value that is also an Object, so it can be compared,
// hashed, printed and stored as one. The binary operators build new points; the setters and
// compound operators change the point itself. The operators and dot work in plain int, so their
// results must fit in one.
extern Class class_Point;

class Point : public Object {
  QOR_CLASS_MEMBERS(Point)
 public:
  Point() : Point(0, 0) {}
  Point(int x, int y) : x_(x), y_(y) {}
  Point(const Point& p) : Object(p), x_(p.x_), y_(p.y_) {}
  Point(std::istream& in, Point& where);
  Point(int* fd, Point& where);
  // Assigns the coordinates alone and leaves the Object part untouched.
  Point& operator=(const Point& p) {
    x_ = p.x_;
    y_ = p.y_;
    return *this;
  }

  int x() const { return x_; }
  int y() const { return y_; }
  // Like the y setter, answers the new value, not the one replaced.
  int x(int v) { return x_ = v; }
  int y(int v) { return y_ = v; }

  Point operator+(const Point& p) const { return Point(x_ + p.x_, y_ + p.y_); }
  Point operator-(const Point& p) const { return Point(x_ - p.x_, y_ - p.y_); }
  Point operator-() const { return Point(-x_, -y_); }
  Point operator*(int s) const { return Point(x_ * s, y_ * s); }
  Point& operator+=(const Point& p);
  Point& operator-=(const Point& p);
  Point& operator*=(int s);

  int dot(const Point& p) const { return x_ * p.x_ + y_ * p.y_; }
  double distance(const Point& p) const;
  Point max(const Point& p) const;
  Point min(const Point& p) const;
  Point transpose() const { return Point(y_, x_); }
  // These four read from this point's side: (0 @ 5).yGreater((0 @ 3)) is 1.
  int yGreater(const Point& p) const { return p.y_ < y_; }
  int yLess(const Point& p) const { return y_ < p.y_; }
  int xLess(const Point& p) const { return x_ < p.x_; }
  int xGreater(const Point& p) const { return p.x_ < x_; }

  int isEqual(const Object& ob) const override;
  // The difference of the y coordinates, or of the x coordinates when the y agree.
  int compare(const Object& ob) const override;
  // Equal points agree here, but so do others: (1 @ 2) and (2 @ 1) both give 3, and a point with x
  // = y gives 0.
  unsigned hashValue() const override { return static_cast<unsigned>(x_ ^ y_); }
  uint64_t strongHash() const override;
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // strongHash packs each coordinate into half of a 64-bit word, so a wider type would need a
  // change there too.
  int32_t x_;
  int32_t y_;
};

inline Point operator*(int s, const Point& p) { return p * s; }

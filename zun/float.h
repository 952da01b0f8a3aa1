// Float: one double boxed as an object, for collections, keys and call data.
#pragma once

#include <iosfwd>

#include "zun/class.h"

extern Class class_Float;

class Float : public Object {
  QOR_CLASS_MEMBERS(Float)
 public:
  explicit Float(double v = 0.0) : value_(v) {}
  explicit Float(int v) : value_(v) {}
  explicit Float(unsigned v) : value_(v) {}
  Float(const Float& other) : Object(other), value_(other.value_) {}
  // Reads the value with the stream's double extraction.
  explicit Float(std::istream& in);
  Float(std::istream& in, Float& where);
  Float(int* fd, Float& where);

  double value() const { return value_; }
  double value(double v) { return value_ = v; }
  Float& operator=(const Float& other);
  double operator=(double v) { return value_ = v; }
  double operator=(int v) { return value_ = v; }
  double operator=(unsigned v) { return value_ = v; }

  int isEqual(const Object& other) const override;
  // -1, 0 or 1; an argument of another species raises BADARGSPM.
  int compare(const Object& other) const override;
  // The word fold of the value's eight bytes in little-endian order.
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  void scanFrom(std::istream& in) override;
  // Float(2.5)
  void printTo(std::ostream& out) const override;
  const char* toText() const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  double value_;
};

// Integer: one signed 32-bit number boxed as an object, for collections, keys and call data.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "zun/class.h"

extern Class class_Integer;

class Integer : public Object {
  QOR_CLASS_MEMBERS(Integer)
 public:
  explicit Integer(int v = 0) : value_(v) {}
  Integer(const Integer& other) : Object(other), value_(other.value_) {}
  // Reads the value with the stream's int extraction.
  explicit Integer(std::istream& in);
  Integer(std::istream& in, Integer& where);
  Integer(int* fd, Integer& where);

  int value() const { return value_; }
  int value(int v) { return value_ = v; }

  int isEqual(const Object& other) const override;
  // -1, 0 or 1; an argument of another species raises BADARGSPM.
  int compare(const Object& other) const override;
  unsigned hashValue() const override { return static_cast<unsigned>(value_); }
  uint64_t strongHash() const override;
  void scanFrom(std::istream& in) override;
  // Integer(5)
  void printTo(std::ostream& out) const override;
  const char* toText() const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  int32_t value_;
};

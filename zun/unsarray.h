// UnsArray: a fixed array of unsigned 32-bit values in a guarded block.
#pragma once

#include <cstdint>
#include <vector>

#include "zun/class.h"

extern Class class_UnsArray;

class UnsArray : public Object {
  QOR_CLASS_MEMBERS(UnsArray)
 public:
  // n values, all 0.
  explicit UnsArray(unsigned n = 10);
  UnsArray(std::istream& in, UnsArray& where);
  UnsArray(int* fd, UnsArray& where);
  UnsArray(const unsigned* values, unsigned n);
  UnsArray(const UnsArray& other);
  UnsArray& operator=(const UnsArray& other);
  ~UnsArray() override;

  // Value i; INDEXRANGE unless i < size.
  unsigned& operator[](unsigned i);
  unsigned operator[](unsigned i) const;
  unsigned& at(unsigned i);
  unsigned at(unsigned i) const;

  // n of 0 is taken as 1; new values are 0.
  void reSize(unsigned n);
  void append(const unsigned& value);
  void appendAll(const UnsArray& other);
  // The value at i; the later values move down and the last becomes 0, the size stays.
  unsigned removeAt(int i);
  int indexOfValue(const unsigned& value) const;
  // An absent value raises INDEXRANGE (removeAt of -1).
  unsigned removeValue(const unsigned& value) { return removeAt(indexOfValue(value)); }
  void sort();
  void clear();
  unsigned* data() { return values_; }
  const unsigned* data() const { return values_; }

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  unsigned capacity() const override { return size_; }
  unsigned size() const override { return size_; }
  int isEqual(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  void validate(const char* where) const override;
  void resetCopy() override;
  void printTo(std::ostream& out) const override;

 private:
  void checkIndex(int64_t i, const char* op) const;
  void adoptValues(const std::vector<unsigned>& values);
  void resizeTo(uint64_t n);

  unsigned* values_;
  unsigned size_;
};

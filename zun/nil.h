// The nil object: the one shared instance of `Nil` that stands for "no object".
#pragma once

#include "zun/class.h"

extern Class class_Nil;

class Nil : public Object {
  QOR_CLASS_MEMBERS(Nil)
 public:
  Nil() = default;
  Nil(std::istream& in, Nil& where) : Object(in, where) {}
  Nil(int* fd, Nil& where) : Object(fd, where) {}
  // The shared instance refuses to be deleted (DELETENIL) and stays usable.
  ~Nil() noexcept(false) override;

  int isEqual(const Object& other) const override;
  int compare(const Object& other) const override;
  unsigned hashValue() const override { return 0; }
  void printTo(std::ostream& out) const override;
  // The nil object is only ever written as the reference to object 0.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  friend union NilStorage;
  friend void restoreNil();
  constexpr explicit Nil(ConstantTag tag) : Object(tag) {}
};

// Rebuilds the shared instance after a refused `delete nil` has run its destructors.
void restoreNil();

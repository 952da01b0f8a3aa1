// Test helper: an object with two object fields stored as nested records, enough to build
// shared references and cycles in stored graphs.
#pragma once

#include "zun/class.h"
#include "zun/nil.h"

extern Class class_Pair;

struct Pair : Object {
  QOR_CLASS_MEMBERS(Pair)
  Object* first = nil;
  Object* second = nil;
  Pair() = default;
  Pair(Object* a, Object* b) : first(a), second(b) {}
  Pair(std::istream& in, Pair& where);
  Pair(int* fd, Pair& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // Both fields are owned in a deep destruction.
  void destroyContents() override {
    first->destroyDeep();
    second->destroyDeep();
  }
};

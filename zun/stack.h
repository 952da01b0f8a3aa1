// Stack: an OrderedCltn whose top is its last element, optionally of fixed capacity; walked
// from the top down, and the top counts as the first element.
#pragma once

#include "zun/orderedc.h"

extern Class class_Stack;

// Registered by Stack's class initialiser.
extern int STACKFULL;

class Stack : public OrderedCltn {
  QOR_CLASS_MEMBERS(Stack)
 public:
  // A stack that is not resizable never grows beyond its capacity.
  explicit Stack(int capacity = 16, int resizable = 1);
  Stack(std::istream& in, Stack& where);
  Stack(int* fd, Stack& where);
  Stack(const Stack& other) = default;
  Stack& operator=(const Stack& other) = default;

  Object* push(Object* ob);
  Object* pop();
  Object* top() const;

  Object* first() const override { return top(); }
  Object* addFirst(Object* ob) override { return push(ob); }
  Object* removeFirst() override { return pop(); }
  // The bottom.
  Object* last() const override;
  // Under the bottom.
  Object* addLast(Object* ob) override;
  Object* removeLast() override;
  bool isFifo() const override { return false; }

  // Removing the current element during a walk is an error for a stack.
  Object* doNext(Iterator& it) const override;
  void doReset(Iterator& it) const override;
  // A fixed stack raises STACKFULL rather than grow.
  void reSize(unsigned n) override;
  // The collection's form, then the resizable flag.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  int resizable_;
};

// Heap: the priority queue of the class library, a binary heap from slot 1 of an ArrayOb with
// arrival stamps beside it, so that elements of equal rank leave in the order they came.
#pragma once

#include <functional>

#include "zun/arrayob.h"
#include "zun/seqcltn.h"
#include "zun/unsarray.h"

extern Class class_Heap;

// Owns its two arrays, never its elements.
class Heap : public SeqCltn {
  QOR_CLASS_MEMBERS(Heap)
 public:
  // mode -1: largest first; 1: smallest first; 0: arrival order only (any other value ranks by
  // its sign). Holds slots - 1 elements before it grows by 32.
  explicit Heap(int mode = 1, int slots = 16);
  Heap(const Heap& other);
  Heap& operator=(const Heap& other);
  Heap(std::istream& in, Heap& where);
  Heap(int* fd, Heap& where);
  ~Heap() override;

  // The element in slot i, counting from 1; INDEXRANGE outside 1 .. size.
  Object*& operator[](int i);
  // Restores the order after the caller changed the rank of the element in slot i in place.
  void touch(int i);
  int mode() const { return mode_; }

  // Answers the heap itself.
  Object* add(Object* ob) override;
  // The first element equal to ob; OBNOTFOUND when none.
  Object* remove(const Object& ob) override;
  void empty() override;
  // Array order, not priority order.
  Object* doNext(Iterator& it) const override;
  void doReset(Iterator& it) const override;
  void reSize(unsigned n) override;
  // The element of highest priority; CLTNEMPTY when empty.
  Object* first() const override;
  Object* removeFirst() override;
  Object* last() const override;
  Object* removeLast() override;
  Object* before(const Object& ob) const override;
  Object* after(const Object& ob) const override;
  bool isFifo() const override { return mode_ == 0; }

  // Same mode and size, and equal elements in priority order.
  int isEqual(const Object& ob) const override;
  // The elements in priority order, as equality compares them.
  uint64_t strongHash() const override;
  unsigned capacity() const override { return elements_->size() - 1; }
  unsigned size() const override { return static_cast<unsigned>(nextSlot_ - 1); }
  // The elements in priority order under the mode's label.
  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  void deepenCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Value 0 is the arrival counter, value i the stamp of slot i.
  UnsArray& stamps() { return *stamps_; }

 private:
  bool ranksBefore(int i, int j) const;
  void move(int to, int from);
  void siftUp(int i);
  void siftDown(int i);
  // Puts the moving element back from slot 0 into the hole at i and the counter into place.
  void settle(int i, unsigned counter);
  void renumber();
  void takeFromLast(int i);
  void makeReadArrays(unsigned storedCapacity);
  void readElements(unsigned storedSize, const std::function<Object*()>& readElement);
  const char* modeLabel() const;

  int mode_;
  int nextSlot_;         // one more than the element count; elements occupy slots 1 .. nextSlot_ - 1
  ArrayOb* elements_;    // slot 0 holds the moving element while sifting, nil at rest
  UnsArray* stamps_;
};

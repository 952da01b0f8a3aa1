// ArrayOb: the fixed array of object slots, in which nil marks an empty slot; the storage of the
// sequences and a collection in its own right.
#pragma once

#include <vector>

#include "zun/collection.h"

extern Class class_ArrayOb;

// Compares the objects behind two object pointers: negative, 0 or positive as the first ranks
// below, with or above the second. The sorts and the sorted collections share this form.
typedef int (*ObjectComparator)(Object* const* a, Object* const* b);

// The first object's compare with the second.
int compareObjects(Object* const* a, Object* const* b);

// Sorts count object pointers in place. When the comparator throws, the order is unchanged.
void sortObjects(Object** objects, int count, ObjectComparator comparator);

class ArrayOb : public Collection {
  QOR_CLASS_MEMBERS(ArrayOb)
 public:
  // size slots, all nil; the slot block is owned, the objects in it are not.
  explicit ArrayOb(int size = 16);
  ArrayOb(std::istream& in, ArrayOb& where);
  ArrayOb(int* fd, ArrayOb& where);
  ArrayOb(const ArrayOb& other);
  ArrayOb& operator=(const ArrayOb& other);
  ~ArrayOb() override;

  // Slot i; INDEXRANGE outside 0 .. size - 1.
  Object*& operator[](int i);
  Object* operator[](int i) const;
  Object*& at(int i);
  Object* atIndex(int i) const;
  int indexOf(const Object& ob) const;
  void sort() { sort(compareObjects); }
  void sort(ObjectComparator comparator) { sortObjects(slots_, size_, comparator); }
  // The slot block, for the sequences built on it; valid until the next reSize.
  Object** data() { return slots_; }
  Object* const* data() const { return slots_; }

  Object* add(Object* ob) override;
  Object* remove(const Object& ob) override;
  Object* removeSame(const Object& ob) override;
  // Both answer the object that was replaced.
  Object* replace(const Object& old, Object* ob) override;
  Object* replaceSame(const Object& old, Object* ob) override;
  // Overwrites the slots from 0 on with c's elements.
  void addAll(const Collection& c) override;
  void empty() override;
  Object* doNext(Iterator& it) const override;
  bool includes(const Object& ob) const override;
  unsigned occurrencesOf(const Object& ob) const override;
  // Slots beyond a smaller n are dropped, their objects not deleted; new slots are nil.
  void reSize(unsigned n) override;
  // reSize to a larger n that the block already holds, inline; false when it does not.
  bool growWithinBlock(int n) {
    if (n > reserved_) return false;
    if (n > filled_) fillAhead(n);
    size_ = n;
    return true;
  }

  void validate(const char* where) const override;
  int isEqual(const Object& ob) const override;
  unsigned capacity() const override { return static_cast<unsigned>(size_); }
  unsigned size() const override { return static_cast<unsigned>(size_); }
  void resetCopy() override;
  void deepenCopy() override;
  // The size, then every slot's record (an empty slot is the nil object).
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void checkIndex(int i, const char* op) const;
  // Takes a fresh slot block holding the objects read.
  void adoptSlots(const std::vector<Object*>& objects);
  int slotOf(const Object& ob) const;
  int slotOfSame(const Object& ob) const;

  // Grows the slot block to hold at least n slots, by a factor (4 while small, then 2), so that a
  // sequence growing in small steps of its size copies each slot a bounded number of times.
  void reserve(unsigned n);
  // Sets slots from filled_ on to nil, up to n at least and a step beyond it within the block.
  void fillAhead(int n);
  static constexpr int kFillStep = 1024;

  Object** slots_;
  int size_;
  int reserved_ = 0;  // the slots the block holds; at least size_ and at least 1
  // The slots from size_ up to filled_ hold nil. Those a grown block adds are set to nil a few
  // pages at a time as the size reaches them: filling a large fresh block at once would pass all
  // of it through the cache long before it is used.
  int filled_ = 0;
};

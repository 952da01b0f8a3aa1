// OrderedCltn: the growable sequence of object pointers, in insertion order, held in an ArrayOb
// whose capacity grows by 32 slots whenever it is full (the block under it grows by a factor).
// A small list's block starts smaller than its capacity and is filled up to it when needed.
#pragma once

#include "zun/arrayob.h"
#include "zun/seqcltn.h"

extern Class class_OrderedCltn;

class OrderedCltn : public SeqCltn {
  QOR_CLASS_MEMBERS(OrderedCltn)
 public:
  // A capacity of at most kDefaultCapacity gets a block of at most kFirstBlock slots at first:
  // most lists of a large drawing or graph are made with the default and hold a few elements.
  // A larger capacity is a caller reserving room, and gets its whole block at once.
  explicit OrderedCltn(int capacity = kDefaultCapacity);
  OrderedCltn(std::istream& in, OrderedCltn& where);
  OrderedCltn(int* fd, OrderedCltn& where);
  // Shares the elements, not the slot array.
  OrderedCltn(const OrderedCltn& other);
  OrderedCltn& operator=(const OrderedCltn& other);
  // Deletes the slot array, never an element.
  ~OrderedCltn() override;

  // The slot of element i; INDEXRANGE outside 0 .. size - 1.
  Object*& operator[](int i) {
    checkIndex(i, "operator[]");
    return slots()[i];
  }
  Object* operator[](int i) const {
    checkIndex(i, "operator[]");
    return slots()[i];
  }
  Object*& at(int i);
  // Inserts ob before element i (at the end when i is beyond it) and answers ob.
  Object* addAtIndex(int i, Object* ob);
  // The capacity grows in fixed steps, never by doubling.
  static constexpr int kGrowth = 32;
  static constexpr int kDefaultCapacity = 16;
  static constexpr int kFirstBlock = 4;
  // Takes element i out and answers it; INDEXRANGE outside 0 .. size - 1.
  Object* removeAtIndex(int i);
  void sort() { sort(compareObjects); }
  void sort(ObjectComparator comparator) { sortObjects(slots(), endIndex_, comparator); }

  // Appends ob; the one step every filling of a sequence takes, so it stays inline, and its
  // common case (a check that needs no call, room in the block) makes no call.
  Object* add(Object* ob) override {
    const unsigned end = static_cast<unsigned>(endIndex_);
    if (!passesQuickCheck(ob) || (end == slotCount_ && !growWithinBlock())) return addChecked(ob);
    ++changes_;
    slots_[end] = ob;
    endIndex_ = static_cast<int>(end + 1);
    return ob;
  }
  Object* remove(const Object& ob) override;
  Object* removeSame(const Object& ob) override;
  // Both answer the new element ob.
  Object* replace(const Object& old, Object* ob) override;
  Object* replaceSame(const Object& old, Object* ob) override;
  Object* find(const Object& ob) const override;
  void empty() override;
  Object* doNext(Iterator& it) const override;
  bool includes(const Object& ob) const override;
  unsigned occurrencesOf(const Object& ob) const override;
  // Never below the element count; otherwise exactly n slots, all in the block.
  void reSize(unsigned n) override;

  int indexOf(const Object& ob) const override;
  Object* atIndex(int i) const override;
  Object* first() const override;
  Object* addFirst(Object* ob) override;
  Object* removeFirst() override;
  Object* last() const override;
  Object* addLast(Object* ob) override;
  Object* removeLast() override;
  Object* before(const Object& ob) const override;
  Object* addBefore(const Object& ob, Object* newOb) override;
  Object* after(const Object& ob) const override;
  Object* addAfter(const Object& ob, Object* newOb) override;

  unsigned capacity() const override { return capacity_; }
  unsigned size() const override { return static_cast<unsigned>(endIndex_); }
  // Grows with every change of the elements, and with every handing out of a writable slot (which
  // may be written later): a cache of what the elements are is current while this stays the same.
  unsigned long changeCount() const { return changes_; }
  void resetCopy() override;
  void deepenCopy() override;

 protected:
  // Every write of an element goes through here (or add).
  Object** slots() {
    ++changes_;
    return slots_;
  }
  Object* const* slots() const { return slots_; }
  void checkIndex(int i, const char* op) const {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(endIndex_)) indexRangeError(i, op);
  }

 private:
  // The reader constructors' contents step, releasing the array when it fails.
  template <typename Source>
  void readOwnContents(Source source);
  // add with the full check, growing by the fixed step when full.
  Object* addChecked(Object* ob);
  // Room for one more element: the capacity grows by the fixed step when it is reached, and a
  // block smaller than the capacity is grown to it when its slots are all taken.
  void makeRoom();
  // The position of ob by indexOf, or OBNOTFOUND naming op.
  int positionOf(const Object& ob, const char* op) const;
  // The first position holding ob itself, or -1.
  int positionOfSame(const Object& ob) const;

  // Takes the block and the capacity of contents_ after any change of it.
  void adoptContents() {
    ++changes_;
    slots_ = contents_->data();
    slotCount_ = contents_->ArrayOb::size();
  }
  // Grows a full capacity by the fixed step within the block, when the block has room for it.
  bool growWithinBlock() {
    if (slotCount_ != capacity_ || !contents_->growWithinBlock(static_cast<int>(slotCount_) + kGrowth)) return false;
    slotCount_ += kGrowth;
    capacity_ = slotCount_;
    return true;
  }

  ArrayOb* contents_;  // owned; its size is the slots in use or ready, at most the capacity
  // The block of contents_ and its size, kept here too: add then finds them without going
  // through contents_.
  Object** slots_;
  unsigned slotCount_;
  int endIndex_;  // the element count; slots from here on hold nil
  unsigned capacity_;
  unsigned long changes_ = 0;
};

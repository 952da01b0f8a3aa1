// Iterator: a position in one collection; the one way the system walks a container.
#pragma once

#include "zun/class.h"

class Collection;

extern Class class_Iterator;

// Walks until next answers a null pointer; the nil object may be an element, never the end.
// The collection is not owned, and it alone moves the position (doReset, doNext). An iterator
// read from a stored graph together with its collection (not a back reference to it) is that
// collection's one holder: its deep destruction destroys the collection deeply too.
class Iterator : public Object {
  QOR_CLASS_MEMBERS(Iterator)
 public:
  explicit Iterator(const Collection& c);
  // A read iterator stands where the stored one stood, by replaying the walk.
  Iterator(std::istream& in, Iterator& where);
  Iterator(int* fd, Iterator& where);
  // A copy, or an assigned iterator, walks the other's collection without holding it.
  Iterator(const Iterator& other);
  Iterator& operator=(const Iterator& other);

  // The next element, or a null pointer at the end of the walk.
  Object* next();
  void reset();
  const Collection& collection() const { return *cltn_; }

  // For the collections' doReset and doNext.
  Object* current() const { return current_; }
  void setCurrent(Object* ob) { current_ = ob; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  int incIndex() { return ++index_; }
  int decIndex() { return --index_; }
  unsigned count() const { return count_; }
  void setCount(unsigned count) { count_ = count; }
  unsigned incCount() { return ++count_; }

  int isEqual(const Object& ob) const override;
  unsigned hashValue() const override;
  void printTo(std::ostream& out) const override;
  // The copy walks a deep copy of the collection, at the same position; the caller owns that
  // copy of the collection.
  void deepenCopy() override;
  void resetCopy() override;
  void destroyContents() override;
  // The index, the count, then the collection (which must be a sequence).
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  const Collection* cltn_;
  int index_ = -1;
  Object* current_ = nullptr;
  unsigned count_ = 0;
  bool ownsCollection_ = false;  // set by the readers only
};

// SeqCltn: the abstract root of the containers whose elements stand in a sequence.
#pragma once

#include "zun/collection.h"

extern Class class_SeqCltn;

class SeqCltn : public Collection {
  QOR_CLASS_MEMBERS(SeqCltn)
 public:
  SeqCltn() = default;
  SeqCltn(std::istream& in, SeqCltn& where) : Collection(in, where) {}
  SeqCltn(int* fd, SeqCltn& where) : Collection(fd, where) {}

  // Position of the first element equal to ob, -1 when none.
  virtual int indexOf(const Object& ob) const;
  // The element at position i; this default answers nil outside the elements.
  virtual Object* atIndex(int i) const;
  virtual Object* first() const;
  virtual Object* addFirst(Object* ob);
  virtual Object* removeFirst();
  virtual Object* last() const;
  virtual Object* addLast(Object* ob);
  virtual Object* removeLast();
  // The element preceding (following) ob.
  virtual Object* before(const Object& ob) const;
  virtual Object* addBefore(const Object& ob, Object* newOb);
  virtual Object* after(const Object& ob) const;
  virtual Object* addAfter(const Object& ob, Object* newOb);
  // Whether removeFirst yields the elements in the order in which they were added.
  virtual bool isFifo() const { return true; }
};

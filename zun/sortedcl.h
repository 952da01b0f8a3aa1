// SortedCltn: an OrderedCltn kept sorted by a comparator, found by binary search; elements of
// equal rank keep their arrival order.
#pragma once

#include "zun/orderedc.h"

extern Class class_SortedCltn;

class SortedCltn : public OrderedCltn {
  QOR_CLASS_MEMBERS(SortedCltn)
 public:
  // The default comparator is the elements' compare.
  explicit SortedCltn(int capacity = 16);
  explicit SortedCltn(ObjectComparator comparator, int capacity = 16);
  // Read in the stored order; the comparator, never stored, is the default one.
  SortedCltn(std::istream& in, SortedCltn& where);
  SortedCltn(int* fd, SortedCltn& where);
  SortedCltn(const SortedCltn& other) = default;
  SortedCltn& operator=(const SortedCltn& other) = default;

  // Answers the previous comparator; a non-null one replaces it and re-sorts the elements.
  ObjectComparator setComparator(ObjectComparator comparator);

  // Inserted after every element that does not rank above ob.
  Object* add(Object* ob) override;
  // Binary search, then the equal-ranked neighbours are asked isEqual.
  int indexOf(const Object& ob) const override;
  bool isFifo() const override { return false; }
  // Refused: they would break the order.
  Object* addFirst(Object* ob) override;
  Object* addLast(Object* ob) override;
  Object* addBefore(const Object& ob, Object* newOb) override;
  Object* addAfter(const Object& ob, Object* newOb) override;

 private:
  int rank(int i, const Object& ob) const;

  ObjectComparator comparator_;
};

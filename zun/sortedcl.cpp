// SortedCltn: sorted insertion and binary search through the comparator.
#include "zun/sortedcl.h"

QOR_DEFINE_CLASS(SortedCltn, OrderedCltn, 1, QOR_READERS(SortedCltn), nullptr)

SortedCltn::SortedCltn(int capacity) : OrderedCltn(capacity), comparator_(compareObjects) {}
SortedCltn::SortedCltn(ObjectComparator comparator, int capacity)
    : OrderedCltn(capacity), comparator_(comparator ? comparator : compareObjects) {}

ObjectComparator SortedCltn::setComparator(ObjectComparator comparator) {
  const ObjectComparator previous = comparator_;
  if (comparator == nullptr) return previous;
  // Sorted first, so that a comparator that throws leaves the old order and the old comparator.
  sort(comparator);
  comparator_ = comparator;
  return previous;
}

// The comparator of element i with ob, in that order.
int SortedCltn::rank(int i, const Object& ob) const {
  Object* sought = const_cast<Object*>(&ob);
  return comparator_(&slots()[i], &sought);
}

// The upper bound by halving steps: ob goes after every element of equal rank.
Object* SortedCltn::add(Object* ob) {
  checkObject(ob, "addAtIndex", 0);
  const int n = static_cast<int>(size());
  if (n == 0) return addAtIndex(0, ob);
  int p = (n + 1) / 2;
  int s = n / 2;
  for (;; s /= 2) {
    if (p > 0 && rank(p - 1, *ob) > 0) {
      if (s == 0) return addAtIndex(p - 1, ob);
      p -= (s + 1) / 2;
    } else {
      if (s == 0) return addAtIndex(p, ob);
      p += (s + 1) / 2;
    }
  }
}

int SortedCltn::indexOf(const Object& ob) const {
  const int n = static_cast<int>(size());
  if (n == 0) return -1;
  int p = n / 2;
  int s = n / 2;
  for (;; s /= 2) {
    if (p < 0 || p >= n) return -1;
    const int order = rank(p, ob);
    if (order == 0) break;
    if (s == 0) return -1;
    p += order > 0 ? -(s + 1) / 2 : (s + 1) / 2;
  }
  // The search may land on any element of the rank: look upwards first, then downwards.
  Object* const* elements = slots();
  for (int i = p; i < n && rank(i, ob) == 0; ++i)
    if (elements[i]->isEqual(ob)) return i;
  for (int i = p - 1; i >= 0 && rank(i, ob) == 0; --i)
    if (elements[i]->isEqual(ob)) return i;
  return -1;
}

Object* SortedCltn::addFirst(Object*) {
  illegalMethod("addFirst");
  return nullptr;
}
Object* SortedCltn::addLast(Object*) {
  illegalMethod("addLast");
  return nullptr;
}
Object* SortedCltn::addBefore(const Object&, Object*) {
  illegalMethod("addBefore");
  return nullptr;
}
Object* SortedCltn::addAfter(const Object&, Object*) {
  illegalMethod("addAfter");
  return nullptr;
}

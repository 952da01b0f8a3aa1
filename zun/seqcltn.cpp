// SeqCltn: the sequence defaults, written through the walk and the virtual operations.
#include "zun/seqcltn.h"

#include "zun/iterator.h"
#include "zun/nil.h"

// Supplies fallback sequence operations for subclasses. Searching and indexing walk the elements
// with an Iterator, and removal at either end combines the virtual first or last with remove. The
// remaining operations report through derivedClassResponsibility under their own name, so a
// subclass overrides those it supports.
QOR_DEFINE_ABSTRACT_CLASS(SeqCltn, Collection, 1, nullptr)

// The answer is the position that the class's walk keeps in the iterator.
int SeqCltn::indexOf(const Object& ob) const {
  Iterator it(*this);
  // The walk ends at a null pointer, and equality is asked of the element, not of ob. A class
  // whose walk keeps something other than the position in the iterator must override this.
  while (Object* p = it.next())
    if (QOR_CAST(Object, p)->isEqual(ob)) return it.index();
  return -1;
}

Object* SeqCltn::atIndex(int i) const {
  Iterator it(*this);
  // Counts positions itself, so it does not depend on the iterator's index. A negative i matches
  // nothing and ends in nil after a full walk.
  for (int position = 0; Object* p = it.next(); ++position)
    if (position == i) return QOR_CAST(Object, p);
  return nil;
}

// Needs a subclass's first, whose answer is dereferenced and handed to the virtual remove.
Object* SeqCltn::removeFirst() { return remove(*first()); }
Object* SeqCltn::removeLast() { return remove(*last()); }

Object* SeqCltn::first() const {
  derivedClassResponsibility("first");
  return nullptr;
}
Object* SeqCltn::addFirst(Object*) {
  derivedClassResponsibility("addFirst");
  return nullptr;
}
Object* SeqCltn::last() const {
  derivedClassResponsibility("last");
  return nullptr;
}
Object* SeqCltn::addLast(Object*) {
  derivedClassResponsibility("addLast");
  return nullptr;
}
Object* SeqCltn::before(const Object&) const {
  derivedClassResponsibility("before");
  return nullptr;
}
Object* SeqCltn::addBefore(const Object&, Object*) {
  derivedClassResponsibility("addBefore");
  return nullptr;
}
Object* SeqCltn::after(const Object&) const {
  derivedClassResponsibility("after");
  return nullptr;
}
Object* SeqCltn::addAfter(const Object&, Object*) {
  derivedClassResponsibility("addAfter");
  return nullptr;
}

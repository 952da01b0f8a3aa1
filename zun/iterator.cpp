// Iterator: walking, equality, printing and the deep copy that replays a walk.
#include "zun/iterator.h"

#include <cstdint>
#include <ostream>

#include "zun/collection.h"
#include "zun/seqcltn.h"

namespace {

// An iterator cannot exist without a collection, so its class builds none.
Object* refuseCreation() {
  ExceptionAction(ILLEGALMETHOD, ERROR_SEVERITY, "Iterator", "creator");
  return nullptr;
}

}  // namespace

Class class_Iterator(&class_Object, "Iterator", 1, "__FILE__.cpp: Iterator  v. 1", sizeof(Iterator), QOR_READERS(Iterator),
                     nullptr, nullptr, refuseCreation, qorDestroy<Iterator>);
const Class* Iterator::isA() const { return &class_Iterator; }

// The member defaults are set before doReset runs, so the collection has the last word on the
// start: Heap sets index 0, and its first incIndex then gives slot 1.
Iterator::Iterator(const Collection& c) : cltn_(&c) { c.doReset(*this); }

// ownsCollection_ is left at its default of false, so the source stays the only holder of a
// collection it owns.
Iterator::Iterator(const Iterator& other)
    : Object(other), cltn_(other.cltn_), index_(other.index_), current_(other.current_), count_(other.count_) {}

Iterator& Iterator::operator=(const Iterator& other) {
  cltn_ = other.cltn_;
  index_ = other.index_;
  current_ = other.current_;
  count_ = other.count_;
  ownsCollection_ = false;
  return *this;
}

void Iterator::resetCopy() {
  Object::resetCopy();
  ownsCollection_ = false;
}

void Iterator::destroyContents() {
  if (ownsCollection_) {
    // Cleared before the destruction, so that a second call cannot destroy the collection again.
    ownsCollection_ = false;
    const_cast<Collection*>(cltn_)->destroyDeep();
  }
  Object::destroyContents();
}

Object* Iterator::next() {
  // The answer is kept because a collection may consult it on the next step: Heap compares it with
  // the slot at the index to notice a removal.
  current_ = cltn_->doNext(*this);
  return current_;
}

void Iterator::reset() { cltn_->doReset(*this); }

int Iterator::isEqual(const Object& ob) const {
  if (!ob.isSpeciesOf(*species())) return 0;
  const Iterator& other = static_cast<const Iterator&>(ob);
  return other.cltn_ == cltn_ && other.index_ == index_ && other.count_ == count_;
}

unsigned Iterator::hashValue() const {
  // Mixes just the three fields isEqual compares, so equal iterators hash alike.
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(cltn_)) ^ static_cast<unsigned>(index_) ^ count_;
}

void Iterator::printTo(std::ostream& out) const {
  out << className() << "(" << cltn_->className() << "[" << index_ << "]#" << count_ << ")";
}

void Iterator::deepenCopy() {
  Object::deepenCopy();
  checkKindOf(*cltn_, class_SeqCltn);
  cltn_ = static_cast<Collection*>(cltn_->deepCopy());
  // The position is restored by replaying the walk on the copy.
  const unsigned steps = count_;
  if (steps == 0) return;
  cltn_->doReset(*this);
  // The loop runs on steps because doNext itself changes count_, as Heap's does. A count of 3
  // makes three calls, and current_ ends on the third answer from the copy.
  for (unsigned i = 0; i < steps; ++i) current_ = cltn_->doNext(*this);
}

// OrderedCltn: insertion and removal by position, the walk that survives removing its current
// element, and the sequence operations.
#include "zun/orderedc.h"

#include <algorithm>
#include <cstring>

#include "zun/iterator.h"
#include "zun/nil.h"

QOR_DEFINE_CLASS(OrderedCltn, SeqCltn, 1, QOR_READERS(OrderedCltn), nullptr)

namespace {

// A negative capacity goes on to the array, which refuses it.
int firstBlock(int capacity) {
  // A small list starts with at most kFirstBlock slots although its capacity_ is larger; makeRoom
  // adds the rest on demand. Above kDefaultCapacity the whole array is made at once.
  return capacity <= OrderedCltn::kDefaultCapacity ? std::min(capacity, OrderedCltn::kFirstBlock) : capacity;
}

}  // namespace

OrderedCltn::OrderedCltn(int capacity)
    : contents_(new ArrayOb(firstBlock(capacity))), endIndex_(0), capacity_(static_cast<unsigned>(capacity)) {
  adoptContents();
}

OrderedCltn::OrderedCltn(const OrderedCltn& other)
    : SeqCltn(other), contents_(new ArrayOb(*other.contents_)), endIndex_(other.endIndex_), capacity_(other.capacity_) {
  adoptContents();
}

OrderedCltn& OrderedCltn::operator=(const OrderedCltn& other) {
  *contents_ = *other.contents_;
  // The assignment may have changed the array's slots, so they are adopted again before anything
  // reads them through slots().
  adoptContents();
  endIndex_ = other.endIndex_;
  capacity_ = other.capacity_;
  return *this;
}

OrderedCltn::~OrderedCltn() {
  delete contents_;
  endIndex_ = 0;
}

Object* OrderedCltn::addChecked(Object* ob) {
  checkObject(ob, "addAtIndex", 0);
  makeRoom();
  slots()[endIndex_++] = ob;
  return ob;
}

// Ensures a free slot at endIndex_. There are two limits: capacity_, the promised size, and
// slotCount_, the slots really there. If capacity_ is 10 with 4 slots, the fifth element brings
// the array to 10 slots and leaves capacity_ alone; the eleventh raises capacity_ by kGrowth.
void OrderedCltn::makeRoom() {
  if (capacity() == size()) {
    reSize(capacity() + kGrowth);
  } else if (slotCount_ == size()) {
    contents_->reSize(capacity_);
    adoptContents();
  }
}

// The reference points into the array, so it must not be kept across a call that may resize it.
// What is stored through it is not checked.
Object*& OrderedCltn::at(int i) {
  checkIndex(i, "at");
  return slots()[i];
}

// Every check and the growth come before the first slot moves.
Object* OrderedCltn::addAtIndex(int i, Object* ob) {
  // An index past the end means append: with 3 elements, index 9 becomes 3. A negative index
  // raises an error.
  if (i > endIndex_) i = endIndex_;
  if (i < 0) indexRangeError(i, "addAtIndex");
  checkObject(ob, "addAtIndex", 0);
  makeRoom();
  // Fetched only after makeRoom, which may have changed the array.
  Object** s = slots();
  // The ranges overlap, hence memmove. With 4 elements and i = 1, the three pointers in slots 1 to
  // 3 move to 2 to 4.
  std::memmove(s + i + 1, s + i, (endIndex_ - i) * sizeof(Object*));
  s[i] = ob;
  ++endIndex_;
  return ob;
}

Object* OrderedCltn::removeAtIndex(int i) {
  checkIndex(i, "removeAtIndex");
  Object** s = slots();
  Object* removed = s[i];
  // With 4 elements and i = 1, two pointers move down from slots 2 and 3 to 1 and 2; slot 3 then
  // becomes nil and endIndex_ 3. The removed object is not deleted.
  std::memmove(s + i, s + i + 1, (endIndex_ - i - 1) * sizeof(Object*));
  s[--endIndex_] = nil;
  return removed;
}

int OrderedCltn::positionOf(const Object& ob, const char* op) const {
  const int p = indexOf(ob);
  if (p < 0) notFoundError(op, ob);
  return p;
}

// Compares addresses where indexOf asks isEqual. Answers -1 when absent, so each caller raises the
// error under its own name.
int OrderedCltn::positionOfSame(const Object& ob) const {
  Object* const* s = slots();
  for (int i = 0; i < endIndex_; ++i)
    if (s[i] == &ob) return i;
  return -1;
}

Object* OrderedCltn::remove(const Object& ob) { return removeAtIndex(positionOf(ob, "remove")); }

Object* OrderedCltn::removeSame(const Object& ob) {
  const int p = positionOfSame(ob);
  if (p < 0) notFoundError("removeSame", ob);
  return removeAtIndex(p);
}

// Answers the new object, not the one it displaces, which is not deleted here.
Object* OrderedCltn::replace(const Object& old, Object* ob) {
  checkObject(ob, "replace", 0);
  slots()[positionOf(old, "replace")] = ob;
  return ob;
}

Object* OrderedCltn::replaceSame(const Object& old, Object* ob) {
  checkObject(ob, "replaceSame", 0);
  const int p = positionOfSame(old);
  if (p < 0) notFoundError("replaceSame", old);
  slots()[p] = ob;
  return ob;
}

Object* OrderedCltn::find(const Object& ob) const {
  const int p = indexOf(ob);
  return p < 0 ? nil : slots()[p];
}

// Drops the pointers without deleting the elements, and keeps capacity_ and the array for reuse.
void OrderedCltn::empty() {
  std::fill(slots(), slots() + endIndex_, nil);
  endIndex_ = 0;
}

// A current element that is no longer at the index was removed (or pushed up by an insertion):
// the element now at the index is the one to answer, without moving.
Object* OrderedCltn::doNext(Iterator& it) const {
  Object* const* s = slots();
  const int a = it.index();
  // With A, B, C and B current at index 1, removing B brings C to index 1; C differs from the
  // current element, so it is answered and the index stays 1.
  if (a >= 0 && a < endIndex_ && it.current() != nullptr && s[a] != it.current()) {
    it.incCount();
    return s[a];
  }
  const int next = it.incIndex();
  if (next >= endIndex_) return nullptr;
  it.incCount();
  return s[next];
}

bool OrderedCltn::includes(const Object& ob) const { return indexOf(ob) >= 0; }

// Counting nil counts the nil elements only, never the empty slots behind them.
unsigned OrderedCltn::occurrencesOf(const Object& ob) const {
  const bool nilSought = &ob == nil;
  Object* const* s = slots();
  unsigned count = 0;
  for (int i = 0; i < endIndex_; ++i)
    if ((nilSought && s[i] == nil) || s[i]->isEqual(ob)) ++count;
  return count;
}

void OrderedCltn::reSize(unsigned n) {
  // A size below the element count is ignored without an error, so no element is cut off.
  if (n < size()) return;
  contents_->reSize(n);
  adoptContents();
  // Set last, so a resize that throws leaves the old capacity_.
  capacity_ = n;
}

int OrderedCltn::indexOf(const Object& ob) const {
  Object* const* s = slots();
  for (int i = 0; i < endIndex_; ++i)
    if (s[i]->isEqual(ob)) return i;
  return -1;
}

Object* OrderedCltn::atIndex(int i) const {
  checkIndex(i, "atIndex");
  return slots()[i];
}

Object* OrderedCltn::first() const {
  if (endIndex_ == 0) emptyError("first");
  return slots()[0];
}

Object* OrderedCltn::addFirst(Object* ob) { return addAtIndex(0, ob); }

Object* OrderedCltn::removeFirst() {
  if (endIndex_ == 0) emptyError("removeFirst");
  return removeAtIndex(0);
}

Object* OrderedCltn::last() const {
  if (endIndex_ == 0) emptyError("last");
  return slots()[endIndex_ - 1];
}

Object* OrderedCltn::addLast(Object* ob) { return addAtIndex(endIndex_, ob); }

Object* OrderedCltn::removeLast() {
  if (endIndex_ == 0) emptyError("removeLast");
  return removeAtIndex(endIndex_ - 1);
}

Object* OrderedCltn::before(const Object& ob) const {
  const int p = positionOf(ob, "before");
  return p == 0 ? nil : slots()[p - 1];
}

Object* OrderedCltn::addBefore(const Object& ob, Object* newOb) {
  return addAtIndex(positionOf(ob, "addBefore"), newOb);
}

Object* OrderedCltn::after(const Object& ob) const {
  const int p = positionOf(ob, "after");
  return p == endIndex_ - 1 ? nil : slots()[p + 1];
}

Object* OrderedCltn::addAfter(const Object& ob, Object* newOb) {
  // After the last of 3 elements the index is 3, equal to endIndex_, which addAtIndex takes as an
  // append.
  return addAtIndex(positionOf(ob, "addAfter") + 1, newOb);
}

void OrderedCltn::resetCopy() {
  Object::resetCopy();
  // After the byte copy contents_ still points to the original's array, so it is replaced without
  // being deleted. deepenCopy relies on this: it writes into the slots and would otherwise
  // overwrite the original's elements.
  contents_ = new ArrayOb(*contents_);
  adoptContents();
}

void OrderedCltn::deepenCopy() {
  Object::deepenCopy();
  Object** s = slots();
  for (int i = 0; i < endIndex_; ++i) s[i] = QOR_CAST(Object, s[i])->deepCopy();
}

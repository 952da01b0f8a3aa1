// ArrayOb: slot storage from the guarded allocator, the slot walk, equality and the shared sort.
#include "zun/arrayob.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zun/comparisonbudget.h"
#include "zun/iterator.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/traversal.h"

QOR_DEFINE_CLASS(ArrayOb, Collection, 1, QOR_READERS(ArrayOb), nullptr)

namespace {

constexpr int kGrowth = 32;
// Growth by a factor stops short of the largest block the allocator can describe.
constexpr uint64_t kLargestGrowth = 0xFFFFFFF7u / sizeof(Object*);
// Below this many slots a block grows fourfold: there each move costs the allocator's work more
// than the copying of its few slots, and a sequence filled from empty makes half as many moves.
constexpr uint64_t kFourfoldBelow = 1024;

// Bytes for n slots (at least one); a count whose block cannot be encoded is out of memory.
unsigned slotBytes(uint64_t n) {
  const uint64_t bytes = std::max<uint64_t>(n, 1) * sizeof(Object*);
  if (bytes > 0xFFFFFFF7u) ExceptionAction(ALLOCFAIL, ERROR_SEVERITY, static_cast<long>(bytes));
  return static_cast<unsigned>(bytes);
}

// nil is no byte pattern memset could write. The start of the run is stored slot by slot; the
// rest of a long run is filled by copies of its start, doubling, which go at the width of the
// library's block copy instead of one slot at a time.
void fillNil(Object** slots, int from, int to) {
  constexpr int kStoredSlots = 64;
  const int count = to - from;
  if (count <= 0) return;
  Object** run = slots + from;
  // Read once: the stores below could be taken to change it.
  Object* const nilObject = nil;
  const int stored = std::min(count, kStoredSlots);
  for (int i = 0; i < stored; ++i) run[i] = nilObject;
  for (int filled = stored; filled < count; filled *= 2)
    std::memcpy(run + filled, run, std::min(filled, count - filled) * sizeof(Object*));
}

Object** newSlots(int size) {
  if (size < 0) ExceptionAction(ALLOCSIZE, ERROR_SEVERITY, "ArrayOb", "ArrayOb");
  Object** slots = static_cast<Object**>(myalloc(slotBytes(size)));
  fillNil(slots, 0, std::max(size, 1));
  return slots;
}

Object** copySlots(Object* const* slots, int size) {
  Object** copy = newSlots(size);
  if (size > 0) std::memcpy(copy, slots, size * sizeof(Object*));
  return copy;
}

}  // namespace

int compareObjects(Object* const* a, Object* const* b) { return (*a)->compare(**b); }

// A merge sort over a copy: a comparator that throws leaves the order as it was, and one that is
// not a consistent order still cannot lead the sort outside the block.
void sortObjects(Object** objects, int count, ObjectComparator comparator) {
  if (count < 2) return;
  std::vector<Object*> from(objects, objects + count);
  std::vector<Object*> to(count);
  for (int width = 1; width < count; width *= 2) {
    for (int lo = 0; lo < count; lo += 2 * width) {
      const int mid = std::min(lo + width, count);
      const int hi = std::min(lo + 2 * width, count);
      int a = lo;
      int b = mid;
      int out = lo;
      while (a < mid && b < hi) to[out++] = comparator(&from[b], &from[a]) < 0 ? from[b++] : from[a++];
      while (a < mid) to[out++] = from[a++];
      while (b < hi) to[out++] = from[b++];
    }
    from.swap(to);
  }
  std::copy(from.begin(), from.end(), objects);
}

ArrayOb::ArrayOb(int size)
    : slots_(newSlots(size)), size_(size), reserved_(std::max(size, 1)), filled_(reserved_) {}

ArrayOb::ArrayOb(const ArrayOb& other)
    : Collection(other),
      slots_(copySlots(other.slots_, other.size_)),
      size_(other.size_),
      reserved_(std::max(other.size_, 1)),
      filled_(reserved_) {}

ArrayOb& ArrayOb::operator=(const ArrayOb& other) {
  if (other.slots_ == slots_) return *this;
  Object** copy = copySlots(other.slots_, other.size_);
  myfree(slots_);
  slots_ = copy;
  size_ = other.size_;
  reserved_ = std::max(size_, 1);
  filled_ = reserved_;
  return *this;
}

ArrayOb::~ArrayOb() { myfree(slots_); }

void ArrayOb::checkIndex(int i, const char* op) const {
  if (i < 0 || i >= size_) indexRangeError(i, op);
}

Object*& ArrayOb::operator[](int i) {
  checkIndex(i, "operator[]");
  return slots_[i];
}
Object* ArrayOb::operator[](int i) const {
  checkIndex(i, "operator[]");
  return slots_[i];
}
Object*& ArrayOb::at(int i) {
  checkIndex(i, "at");
  return slots_[i];
}
Object* ArrayOb::atIndex(int i) const {
  checkIndex(i, "atIndex");
  return slots_[i];
}

int ArrayOb::slotOf(const Object& ob) const {
  for (int i = 0; i < size_; ++i)
    if (slots_[i]->isEqual(ob)) return i;
  return -1;
}

int ArrayOb::slotOfSame(const Object& ob) const {
  for (int i = 0; i < size_; ++i)
    if (slots_[i] == &ob) return i;
  return -1;
}

int ArrayOb::indexOf(const Object& ob) const { return slotOf(ob); }

Object* ArrayOb::add(Object* ob) {
  int i = slotOfSame(*nil);
  if (i < 0) {
    i = size_;
    reSize(static_cast<unsigned>(size_) + kGrowth);
  }
  slots_[i] = ob;
  return ob;
}

Object* ArrayOb::remove(const Object& ob) {
  const int i = slotOf(ob);
  if (i < 0) notFoundError("remove", ob);
  Object* removed = slots_[i];
  slots_[i] = nil;
  return removed;
}

Object* ArrayOb::removeSame(const Object& ob) {
  const int i = slotOfSame(ob);
  if (i < 0) notFoundError("removeSame", ob);
  slots_[i] = nil;
  return const_cast<Object*>(&ob);
}

Object* ArrayOb::replace(const Object& old, Object* ob) {
  const int i = slotOf(old);
  if (i < 0) notFoundError("replace", old);
  Object* replaced = slots_[i];
  slots_[i] = ob;
  return replaced;
}

Object* ArrayOb::replaceSame(const Object& old, Object* ob) {
  const int i = slotOfSame(old);
  if (i < 0) notFoundError("replaceSame", old);
  slots_[i] = ob;
  return const_cast<Object*>(&old);
}

// Too many elements are refused before any slot is overwritten.
void ArrayOb::addAll(const Collection& c) {
  if (c.size() > static_cast<unsigned>(size_)) indexRangeError(size_, "at");
  int i = 0;
  Iterator it(c);
  while (Object* p = it.next()) at(i++) = QOR_CAST(Object, p);
}

void ArrayOb::empty() { fillNil(slots_, 0, size_); }

// Every slot is visited, nil ones included; changes to the slots never break the walk.
Object* ArrayOb::doNext(Iterator& it) const {
  if (it.index() >= size_ - 1) return nullptr;
  it.incCount();
  return slots_[it.incIndex()];
}

bool ArrayOb::includes(const Object& ob) const { return slotOf(ob) >= 0; }

unsigned ArrayOb::occurrencesOf(const Object& ob) const {
  unsigned count = 0;
  for (int i = 0; i < size_; ++i)
    if (slots_[i]->isEqual(ob)) ++count;
  return count;
}

void ArrayOb::reserve(unsigned n) {
  const uint64_t wanted = std::max<uint64_t>(n, 1);
  const uint64_t held = static_cast<uint64_t>(reserved_);
  uint64_t slots;
  if (wanted > held) {
    slots = std::max(wanted, std::min(held * (held < kFourfoldBelow ? 4 : 2), kLargestGrowth));
  } else if (wanted * 4 < held) {
    // A block much larger than needed is given back.
    slots = wanted;
  } else {
    return;
  }
  slots_ = static_cast<Object**>(myrealloc(slots_, slotBytes(slots)));
  reserved_ = static_cast<int>(slots);
  filled_ = std::min(filled_, reserved_);
}

void ArrayOb::fillAhead(int n) {
  // A block holds at most kLargestGrowth slots, so the step cannot overflow.
  const int to = std::min(reserved_, std::max(n, filled_ + kFillStep));
  fillNil(slots_, filled_, to);
  filled_ = to;
}

void ArrayOb::reSize(unsigned n) {
  const int newSize = static_cast<int>(n);
  if (newSize < size_) fillNil(slots_, newSize, size_);
  reserve(n);
  if (newSize > filled_) fillAhead(newSize);
  size_ = newSize;
}

void ArrayOb::validate(const char* where) const {
  checkBlock(slots_, where, slotBytes(reserved_));
  for (int i = 0; i < size_; ++i) checkObject(slots_[i], where, 1);
  Object::validate(where);
}

int ArrayOb::isEqual(const Object& ob) const {
  if (&ob == this) return 1;
  if (!ob.isSpeciesOf(class_ArrayOb)) return 0;
  const ArrayOb& other = static_cast<const ArrayOb&>(ob);
  if (other.size_ != size_) return 0;
  TraversalGuard guard(Traversal::Equality, this, &ob);
  if (guard.reentered()) return 0;
  for (int i = 0; i < size_; ++i) {
    Object* a = slots_[i];
    Object* b = other.slots_[i];
    if (a == b) continue;
    ComparisonBudget::charge();
    checkObject(a, "isEqual", 0);
    checkObject(b, "isEqual", 0);
    if (!a->isEqual(*b)) return 0;
  }
  return 1;
}

void ArrayOb::resetCopy() {
  Object::resetCopy();
  slots_ = copySlots(slots_, size_);
  reserved_ = std::max(size_, 1);
  filled_ = reserved_;
}

void ArrayOb::deepenCopy() {
  Object::deepenCopy();
  for (int i = size_ - 1; i >= 0; --i) slots_[i] = QOR_CAST(Object, slots_[i])->deepCopy();
}

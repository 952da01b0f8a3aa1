// Heap: sifting with the moving element parked in slot 0, arrival stamps, renumbering, the
// sequence refusals, printing in priority order and the stored forms.
#include "zun/heap.h"

#include <climits>
#include <functional>
#include <istream>
#include <ostream>

#include "zun/classhash.h"
#include "zun/comparisonbudget.h"
#include "zun/iterator.h"
#include "zun/keyedhash.h"
#include "zun/nil.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/traversal.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(Heap, SeqCltn, 1, QOR_READERS(Heap), nullptr)

namespace {

constexpr unsigned kGrowth = 32;
// A stored capacity is only a hint, as for the other collections: a damaged file must not
// allocate beyond this before its elements arrive; the heap grows as they do.
constexpr unsigned kLargestReadCapacity = 4096;

}  // namespace

Heap::Heap(int mode, int slots)
    : mode_(mode), nextSlot_(1), elements_(new ArrayOb(slots)), stamps_(new UnsArray(static_cast<unsigned>(slots))) {}

Heap::Heap(const Heap& other)
    : SeqCltn(other),
      mode_(other.mode_),
      nextSlot_(other.nextSlot_),
      elements_(new ArrayOb(*other.elements_)),
      stamps_(new UnsArray(*other.stamps_)) {}

Heap& Heap::operator=(const Heap& other) {
  *elements_ = *other.elements_;
  *stamps_ = *other.stamps_;
  mode_ = other.mode_;
  nextSlot_ = other.nextSlot_;
  return *this;
}

Heap::~Heap() {
  delete elements_;
  delete stamps_;
  nextSlot_ = 1;
}

Object*& Heap::operator[](int i) {
  if (i <= 0 || i >= nextSlot_) indexRangeError(i, "operator[]");
  return (*elements_)[i];
}

// Equal ranks (and every pair in arrival mode) fall back to the stamps: the earlier one first.
bool Heap::ranksBefore(int i, int j) const {
  const ArrayOb& e = *elements_;
  if (mode_ != 0) {
    int r = e[i]->compare(*e[j]);
    if (mode_ < 0) r = -r;
    if (r != 0) return r < 0;
  }
  return (*stamps_)[i] < (*stamps_)[j];
}

void Heap::move(int to, int from) {
  (*elements_)[to] = (*elements_)[from];
  (*stamps_)[to] = (*stamps_)[from];
}

void Heap::settle(int i, unsigned counter) {
  move(i, 0);
  (*elements_)[0] = nil;
  (*stamps_)[0] = counter;
}

// A compare that throws midway still leaves every element in a slot.
void Heap::siftUp(int i) {
  const unsigned counter = (*stamps_)[0];
  move(0, i);
  try {
    while (i >= 2 && ranksBefore(0, i / 2)) {
      move(i, i / 2);
      i /= 2;
    }
  } catch (...) {
    settle(i, counter);
    throw;
  }
  settle(i, counter);
}

void Heap::siftDown(int i) {
  const unsigned counter = (*stamps_)[0];
  move(0, i);
  try {
    for (;;) {
      int d = 2 * i;
      if (d >= nextSlot_) break;
      if (ranksBefore(0, d) && (d + 1 >= nextSlot_ || ranksBefore(0, d + 1))) break;
      if (d + 1 < nextSlot_ && ranksBefore(d + 1, d)) ++d;
      move(i, d);
      i = d;
    }
  } catch (...) {
    settle(i, counter);
    throw;
  }
  settle(i, counter);
}

void Heap::touch(int i) {
  if (i <= 0 || i >= nextSlot_) indexRangeError(i, "touch");
  if (size() <= 1) return;
  if (i > 1 && ranksBefore(i, i / 2)) {
    siftUp(i);
    return;
  }
  const int d = 2 * i;
  if ((d < nextSlot_ && !ranksBefore(i, d)) || (d + 1 < nextSlot_ && !ranksBefore(i, d + 1))) siftDown(i);
}

// The stamps restart at 1 in priority order, so the order of equal ranks is kept.
void Heap::renumber() {
  Heap held(*this);
  empty();
  while (held.size() > 0) add(held.removeFirst());
}

Object* Heap::add(Object* ob) {
  if ((*stamps_)[0] == UINT_MAX) renumber();
  if (nextSlot_ == static_cast<int>(elements_->size())) reSize(capacity() + kGrowth);
  checkObject(elements_, "heap::add", 0);
  (*elements_)[nextSlot_] = ob;
  const unsigned stamp = ++(*stamps_)[0];
  (*stamps_)[nextSlot_] = stamp;
  touch(nextSlot_++);
  return this;
}

// The last element fills the freed slot i and is then put in order there.
void Heap::takeFromLast(int i) {
  --nextSlot_;
  move(i, nextSlot_);
  (*elements_)[nextSlot_] = nil;
  if (nextSlot_ > 1 && i != nextSlot_) touch(i);
}

Object* Heap::removeFirst() {
  if (nextSlot_ == 1) emptyError("removeFirst");
  Object* answer = (*elements_)[1];
  takeFromLast(1);
  checkObject(elements_, "Heap::removeFirst", 0);
  return answer;
}

Object* Heap::remove(const Object& ob) {
  int i = 1;
  while (i < nextSlot_ && !(*elements_)[i]->isEqual(ob)) ++i;
  if (i == nextSlot_) notFoundError("remove", ob);
  Object* answer = (*elements_)[i];
  takeFromLast(i);
  checkObject(elements_, "Heap::remove", 0);
  return answer;
}

void Heap::empty() {
  for (int i = 1; i < nextSlot_; ++i) (*elements_)[i] = nil;
  nextSlot_ = 1;
  (*stamps_)[0] = 0;
}

void Heap::doReset(Iterator& it) const {
  SeqCltn::doReset(it);
  it.setIndex(0);
}

// A current element no longer at the index was removed: the element moved there is next.
Object* Heap::doNext(Iterator& it) const {
  const ArrayOb& e = *elements_;
  const int a = it.index();
  if (a >= 1 && a < nextSlot_ && it.current() != nullptr && e[a] != it.current()) {
    it.incCount();
    return e[a];
  }
  const int next = it.incIndex();
  if (next >= nextSlot_) return nullptr;
  it.incCount();
  return e[next];
}

void Heap::reSize(unsigned n) {
  if (n < size()) return;
  elements_->reSize(n + 1);
  stamps_->reSize(n + 1);
}

Object* Heap::first() const {
  if (nextSlot_ == 1) emptyError("first");
  return (*elements_)[1];
}

Object* Heap::last() const {
  illegalMethod("last");
  return nullptr;
}
Object* Heap::removeLast() {
  illegalMethod("removeLast");
  return nullptr;
}
Object* Heap::before(const Object&) const {
  illegalMethod("before");
  return nullptr;
}
Object* Heap::after(const Object&) const {
  illegalMethod("after");
  return nullptr;
}

int Heap::isEqual(const Object& ob) const {
  if (!validObject(&ob) || ob.species() != species()) return 0;
  const Heap& other = static_cast<const Heap&>(ob);
  if (other.nextSlot_ != nextSlot_) return 0;
  TraversalGuard guard(Traversal::Equality, this, &ob);
  if (guard.reentered()) return 0;
  Heap mine(*this);
  Heap theirs(other);
  while (mine.size() > 0) {
    ComparisonBudget::charge();
    if (!mine.removeFirst()->isEqual(*theirs.removeFirst())) return 0;
  }
  return 1;
}

uint64_t Heap::strongHash() const {
  TraversalGuard guard(Traversal::Hash, this);
  if (guard.reentered()) return strongHashAsItself();
  uint64_t h = strongHashInClass(*this, size());
  Heap leaving(*this);
  while (leaving.size() > 0) {
    ComparisonBudget::charge();
    h = keyedWords(h, leaving.removeFirst()->strongHash());
  }
  return h;
}

const char* Heap::modeLabel() const {
  if (mode_ == -1) return " (MAX)";
  if (mode_ == 1) return " (MIN)";
  return "(FIFO)";
}

void Heap::printTo(std::ostream& out) const {
  out << className() << modeLabel() << "[\n";
  {
    PrintIndentScope inner;
    Heap held(*this);
    while (held.size() > 0) writeIndentation(out) << *held.removeFirst() << "\n";
  }
  writeIndentation(out) << "]";
}

void Heap::resetCopy() {
  Object::resetCopy();
  elements_ = new ArrayOb(*elements_);
  stamps_ = new UnsArray(*stamps_);
}

void Heap::deepenCopy() {
  Object::deepenCopy();
  for (int i = 1; i < nextSlot_; ++i) (*elements_)[i] = QOR_CAST(Object, (*elements_)[i])->deepCopy();
}

// The heap's own record: capacity, size and mode, then the elements in array order.
void Heap::storer(std::ostream& out) const {
  Object::storer(out);
  out << capacity() << " " << size() << " " << mode_;
  for (int i = 1; i < nextSlot_; ++i) (*elements_)[i]->storeText(out);
}

void Heap::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, capacity());
  writeBin(fd, size());
  writeBin(fd, mode_);
  for (int i = 1; i < nextSlot_; ++i) (*elements_)[i]->storeBinary(fd);
}

void Heap::makeReadArrays(unsigned storedCapacity) {
  const unsigned slots = (storedCapacity > kLargestReadCapacity ? kLargestReadCapacity : storedCapacity) + 1;
  elements_ = new ArrayOb(static_cast<int>(slots));
  stamps_ = new UnsArray(slots);
}

// The constructor's own arrays are released when an element fails to read, since no destructor
// runs for it then.
void Heap::readElements(unsigned storedSize, const std::function<Object*()>& readElement) {
  try {
    for (unsigned n = 0; n < storedSize; ++n) add(readElement());
  } catch (...) {
    delete elements_;
    delete stamps_;
    throw;
  }
}

Heap::Heap(std::istream& in, Heap& where)
    : SeqCltn(in, where), mode_(1), nextSlot_(1), elements_(nullptr), stamps_(nullptr) {
  const unsigned storedCapacity = readStoredSize(in);
  const unsigned storedSize = readStoredSize(in);
  in >> mode_;
  checkReadState(in);
  makeReadArrays(storedCapacity);
  readElements(storedSize, [&] { return readText(in, ""); });
}

Heap::Heap(int* fd, Heap& where) : SeqCltn(fd, where), mode_(1), nextSlot_(1), elements_(nullptr), stamps_(nullptr) {
  const unsigned storedCapacity = readStoredSize(fd);
  const unsigned storedSize = readStoredSize(fd);
  readBin(fd, mode_);
  makeReadArrays(storedCapacity);
  readElements(storedSize, [&] { return readBinary(fd, ""); });
}

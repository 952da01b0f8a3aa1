// Stored forms of the collections, the arrays and the iterator.
#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include "zun/arrayob.h"
#include "zun/graphtables.h"
#include "zun/iterator.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/sortedcl.h"
#include "zun/stack.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/textprint.h"
#include "zun/textscan.h"
#include "zun/unsarray.h"

namespace {

// A stored capacity only says how much room to make at once; a damaged file must not be able to
// ask for gigabytes before its first element, so the collection grows past this as elements come.
constexpr unsigned kCapacityHintLimit = 4096;

unsigned capacityHint(unsigned stored) { return std::min(stored, kCapacityHintLimit); }

// Reads count records into a vector first, so that a count promising more than the input holds
// fails on the input rather than on a huge allocation.
template <typename ReadOne>
std::vector<Object*> readObjects(unsigned count, ReadOne readOne) {
  std::vector<Object*> objects;
  for (unsigned i = 0; i < count; ++i) objects.push_back(readOne());
  return objects;
}

const Collection& sequenceOf(const Object* ob) {
  checkKindOf(*ob, class_SeqCltn);
  return *static_cast<const Collection*>(ob);
}

}  // namespace

void Collection::storer(std::ostream& out) const {
  Object::storer(out);
  printNumber(out, static_cast<unsigned long>(capacity()));
  printText(out, " ");
  printNumber(out, static_cast<unsigned long>(size()));
  Iterator it(*this);
  while (Object* ob = it.next()) ob->storeText(out);
}

void Collection::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, capacity());
  writeBin(fd, size());
  Iterator it(*this);
  while (Object* ob = it.next()) ob->storeBinary(fd);
}

void Collection::readContents(std::istream& in) {
  reSize(capacityHint(readStoredSize(in)));
  const unsigned count = readStoredSize(in);
  for (unsigned i = 0; i < count; ++i) add(readText(in, ""));
}

void Collection::readContents(int* fd) {
  reSize(capacityHint(readStoredSize(fd)));
  const unsigned count = readStoredSize(fd);
  for (unsigned i = 0; i < count; ++i) add(readBinary(fd, ""));
}

// No destructor runs for a constructor that fails: the array is released here.
template <typename Source>
void OrderedCltn::readOwnContents(Source source) {
  try {
    readContents(source);
  } catch (...) {
    delete contents_;
    throw;
  }
}

OrderedCltn::OrderedCltn(std::istream& in, OrderedCltn& where)
    : SeqCltn(in, where), contents_(new ArrayOb(16)), endIndex_(0), capacity_(16) {
  adoptContents();
  readOwnContents<std::istream&>(in);
}

OrderedCltn::OrderedCltn(int* fd, OrderedCltn& where)
    : SeqCltn(fd, where), contents_(new ArrayOb(16)), endIndex_(0), capacity_(16) {
  adoptContents();
  readOwnContents<int*>(fd);
}

SortedCltn::SortedCltn(std::istream& in, SortedCltn& where) : OrderedCltn(in, where), comparator_(compareObjects) {}
SortedCltn::SortedCltn(int* fd, SortedCltn& where) : OrderedCltn(fd, where), comparator_(compareObjects) {}

namespace {

// The elements were read top first and appended, so the stack stands upside down: push them
// again from its top down.
void turnOver(Stack& stack) {
  std::vector<Object*> topFirst;
  Iterator it(stack);
  while (Object* ob = it.next()) topFirst.push_back(ob);
  stack.empty();
  for (Object* ob : topFirst) stack.push(ob);
}

}  // namespace

Stack::Stack(std::istream& in, Stack& where) : OrderedCltn(in, where), resizable_(1) {
  scanInteger(in, resizable_);
  checkReadState(in);
  turnOver(*this);
}

Stack::Stack(int* fd, Stack& where) : OrderedCltn(fd, where), resizable_(1) {
  readBin(fd, resizable_);
  turnOver(*this);
}

void Stack::storer(std::ostream& out) const {
  OrderedCltn::storer(out);
  out << " " << resizable_;
}

void Stack::storer(int* fd) const {
  OrderedCltn::storer(fd);
  writeBin(fd, resizable_);
}

ArrayOb::ArrayOb(std::istream& in, ArrayOb& where) : Collection(in, where), slots_(nullptr), size_(0) {
  const unsigned size = readStoredSize(in);
  adoptSlots(readObjects(size, [&] { return readText(in, ""); }));
}

ArrayOb::ArrayOb(int* fd, ArrayOb& where) : Collection(fd, where), slots_(nullptr), size_(0) {
  const unsigned size = readStoredSize(fd);
  adoptSlots(readObjects(size, [&] { return readBinary(fd, ""); }));
}

void ArrayOb::adoptSlots(const std::vector<Object*>& objects) {
  const size_t slots = std::max<size_t>(objects.size(), 1);
  slots_ = static_cast<Object**>(myCalloc(static_cast<unsigned>(slots), sizeof(Object*)));
  std::fill(slots_, slots_ + slots, nil);
  std::copy(objects.begin(), objects.end(), slots_);
  size_ = static_cast<int>(objects.size());
  reserved_ = static_cast<int>(slots);
  filled_ = reserved_;
}

void ArrayOb::storer(std::ostream& out) const {
  Object::storer(out);
  out << size_;
  for (int i = 0; i < size_; ++i) slots_[i]->storeText(out);
}

void ArrayOb::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, static_cast<unsigned>(size_));
  for (int i = 0; i < size_; ++i) slots_[i]->storeBinary(fd);
}

UnsArray::UnsArray(std::istream& in, UnsArray& where) : Object(in, where), values_(nullptr), size_(0) {
  const unsigned size = readStoredSize(in);
  std::vector<unsigned> values;
  for (unsigned i = 0; i < size; ++i) {
    unsigned long value = 0;
    scanInteger(in, value);
    checkReadState(in);
    values.push_back(static_cast<unsigned>(value));
  }
  adoptValues(values);
}

UnsArray::UnsArray(int* fd, UnsArray& where) : Object(fd, where), values_(nullptr), size_(0) {
  const unsigned size = readStoredSize(fd);
  std::vector<unsigned> values;
  for (unsigned i = 0; i < size; ++i) {
    unsigned value = 0;
    readBin(fd, value);
    values.push_back(value);
  }
  adoptValues(values);
}

void UnsArray::adoptValues(const std::vector<unsigned>& values) {
  const size_t count = std::max<size_t>(values.size(), 1);
  values_ = static_cast<unsigned*>(myCalloc(static_cast<unsigned>(count), sizeof(unsigned)));
  std::copy(values.begin(), values.end(), values_);
  size_ = static_cast<unsigned>(values.size());
}

void UnsArray::storer(std::ostream& out) const {
  Object::storer(out);
  out << size_ << " ";
  for (unsigned i = 0; i < size_; ++i) out << values_[i] << " ";
}

void UnsArray::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, size_);
  for (unsigned i = 0; i < size_; ++i) writeBin(fd, values_[i]);
}

namespace {

// Stands the iterator where the stored one stood: a count of steps replayed from the start; with
// no steps the stored index is kept. A walk never counts a step past its collection's end, so a
// count beyond it comes from a damaged file.
void replayWalk(Iterator& it, int index, unsigned count) {
  if (count == 0) {
    it.setIndex(index);
    return;
  }
  it.reset();
  for (unsigned i = 0; i < count; ++i)
    if (it.next() == nullptr) ExceptionAction(RDFAIL, ERROR_SEVERITY, "an iterator count beyond its collection");
}

}  // namespace

Iterator::Iterator(std::istream& in, Iterator& where) : Object(in, where), cltn_(nullptr) {
  long index = 0;
  scanInteger(in, index);
  const unsigned count = readStoredSize(in);
  const size_t cltnEntry = nextReadEntry();
  cltn_ = &sequenceOf(readText(in, ""));
  ownsCollection_ = isBuiltFrom(cltn_, cltnEntry);
  replayWalk(*this, static_cast<int>(index), count);
}

Iterator::Iterator(int* fd, Iterator& where) : Object(fd, where), cltn_(nullptr) {
  int index = 0;
  readBin(fd, index);
  const unsigned count = readStoredSize(fd);
  const size_t cltnEntry = nextReadEntry();
  Object* read = readBinary(fd, "");
  checkKindOf(*read, class_Collection);
  cltn_ = static_cast<const Collection*>(read);
  ownsCollection_ = isBuiltFrom(cltn_, cltnEntry);
  replayWalk(*this, index, count);
}

void Iterator::storer(std::ostream& out) const {
  sequenceOf(cltn_);
  Object::storer(out);
  out << index_ << " " << count_ << " ";
  cltn_->storeText(out);
}

void Iterator::storer(int* fd) const {
  sequenceOf(cltn_);
  Object::storer(fd);
  writeBin(fd, index_);
  writeBin(fd, count_);
  cltn_->storeBinary(fd);
}

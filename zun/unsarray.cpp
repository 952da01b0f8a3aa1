// UnsArray: value storage from the guarded allocator, growth, removal and the printed form.
#include "zun/unsarray.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "zun/classhash.h"
#include "zun/keyedhash.h"
#include "zun/myalloc.h"
#include "zun/str.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(UnsArray, Object, 1, QOR_READERS(UnsArray), nullptr)

namespace {

static_assert(sizeof(unsigned) == 4, "values are 32-bit");

// Bytes for n values (at least one); a count whose block cannot be encoded is out of memory.
unsigned valueBytes(uint64_t n) {
  const uint64_t bytes = std::max<uint64_t>(n, 1) * sizeof(unsigned);
  if (bytes > 0xFFFFFFF7u) ExceptionAction(ALLOCFAIL, ERROR_SEVERITY, static_cast<long>(bytes));
  return static_cast<unsigned>(bytes);
}

unsigned* newValues(const unsigned* values, unsigned n) {
  unsigned* block = static_cast<unsigned*>(myalloc(valueBytes(n)));
  std::fill(block, block + std::max(n, 1u), 0u);
  if (values && n) std::memcpy(block, values, n * sizeof(unsigned));
  return block;
}

}  // namespace

UnsArray::UnsArray(unsigned n) : values_(newValues(nullptr, n)), size_(n) {}
UnsArray::UnsArray(const unsigned* values, unsigned n) : values_(newValues(values, n)), size_(n) {}
UnsArray::UnsArray(const UnsArray& other)
    : Object(other), values_(newValues(other.values_, other.size_)), size_(other.size_) {}

UnsArray& UnsArray::operator=(const UnsArray& other) {
  if (&other == this) return *this;
  unsigned* copy = newValues(other.values_, other.size_);
  myfree(values_);
  values_ = copy;
  size_ = other.size_;
  return *this;
}

UnsArray::~UnsArray() { myfree(values_); }

void UnsArray::checkIndex(int64_t i, const char* op) const {
  if (i < 0 || i >= size_) ExceptionAction(INDEXRANGE, ERROR_SEVERITY, className(), op, static_cast<int>(i));
}

unsigned& UnsArray::operator[](unsigned i) {
  checkIndex(i, "operator[]");
  return values_[i];
}
unsigned UnsArray::operator[](unsigned i) const {
  checkIndex(i, "operator[]");
  return values_[i];
}
unsigned& UnsArray::at(unsigned i) {
  checkIndex(i, "at");
  return values_[i];
}
unsigned UnsArray::at(unsigned i) const {
  checkIndex(i, "at");
  return values_[i];
}

void UnsArray::reSize(unsigned n) { resizeTo(n == 0 ? 1 : n); }

// Takes the count unwrapped, so that growing past the largest block is refused, not wrapped.
void UnsArray::resizeTo(uint64_t n) {
  values_ = static_cast<unsigned*>(myrealloc(values_, valueBytes(n)));
  if (n > size_) std::fill(values_ + size_, values_ + n, 0u);
  size_ = static_cast<unsigned>(n);
}

void UnsArray::append(const unsigned& value) {
  // The value may live in this array's own block, which the growth moves.
  const unsigned kept = value;
  resizeTo(uint64_t{size_} + 1);
  values_[size_ - 1] = kept;
}

void UnsArray::appendAll(const UnsArray& other) {
  const unsigned oldSize = size_;
  const unsigned added = other.size_;
  if (added == 0) return;
  resizeTo(uint64_t{oldSize} + added);
  // Appended to itself, the values come from the moved block, which still holds them.
  const unsigned* source = &other == this ? values_ : other.values_;
  std::memcpy(values_ + oldSize, source, added * sizeof(unsigned));
}

unsigned UnsArray::removeAt(int i) {
  checkIndex(i, "removeAt");
  const unsigned removed = values_[i];
  std::memmove(values_ + i, values_ + i + 1, (size_ - i - 1) * sizeof(unsigned));
  values_[size_ - 1] = 0;
  return removed;
}

int UnsArray::indexOfValue(const unsigned& value) const {
  for (unsigned i = 0; i < size_; ++i)
    if (values_[i] == value) return static_cast<int>(i);
  return -1;
}

void UnsArray::sort() { std::sort(values_, values_ + size_); }
void UnsArray::clear() { std::fill(values_, values_ + size_, 0u); }

int UnsArray::isEqual(const Object& ob) const {
  if (&ob == this) return 1;
  if (!ob.isSpeciesOf(*species())) return 0;
  const UnsArray& other = static_cast<const UnsArray&>(ob);
  return other.size_ == size_ && std::equal(values_, values_ + size_, other.values_);
}

unsigned UnsArray::hashValue() const { return hashBytes(values_, size_ * sizeof(unsigned)); }
uint64_t UnsArray::strongHash() const { return strongHashInClass(*this, keyedHash(values_, size_ * sizeof(unsigned))); }

void UnsArray::validate(const char* where) const {
  checkBlock(values_, where, valueBytes(size_));
  Object::validate(where);
}

void UnsArray::resetCopy() {
  Object::resetCopy();
  values_ = newValues(values_, size_);
}

// Unlike the collections, the closing line ends with a new line.
void UnsArray::printTo(std::ostream& out) const {
  out << className() << " [\n";
  String indentation;
  indentMore(indentation);
  for (unsigned i = 0; i < size_; ++i) writeIndentation(out) << values_[i] << "\n";
  indentLess(indentation);
  writeIndentation(out) << "]\n";
}

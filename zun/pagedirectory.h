// PageDirectory: the records an allocator or a table keeps per page (or region, or chunk) of
// memory, found by page number. Open addressing over a flat array, grown by doubling, with
// backward-shift removal and the page of the latest look-up remembered: such tables are
// consulted at every block or object, mostly near the one consulted before. The records are the
// owner's; their memory never comes from the guarded allocator, which uses this directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <typename Record>
class PageDirectory {
 public:
  PageDirectory() = default;
  ~PageDirectory() { std::free(entries_); }
  PageDirectory(const PageDirectory&) = delete;
  PageDirectory& operator=(const PageDirectory&) = delete;

  // The record of this page, or null.
  Record* find(uintptr_t number) const {
    if (recent_ && number == recentNumber_) return recent_;
    if (capacity_ == 0) return nullptr;
    const Entry& e = entries_[entryOf(number)];
    if (!e.record) return nullptr;
    recentNumber_ = number;
    recent_ = e.record;
    return e.record;
  }
  // Enters the record of a page that has none.
  void add(uintptr_t number, Record* record) {
    if ((count_ + 1) * 2 > capacity_) grow();
    entries_[entryOf(number)] = Entry{number, record};
    ++count_;
    recentNumber_ = number;
    recent_ = record;
  }
  // Drops the page's record (the page must have one).
  void remove(uintptr_t number) {
    const size_t mask = capacity_ - 1;
    size_t hole = entryOf(number);
    if (recent_ == entries_[hole].record) recent_ = nullptr;
    for (size_t next = (hole + 1) & mask; entries_[next].record; next = (next + 1) & mask) {
      const size_t home = homeOf(entries_[next].number);
      if (((next - home) & mask) >= ((next - hole) & mask)) {
        entries_[hole] = entries_[next];
        hole = next;
      }
    }
    entries_[hole] = Entry{};
    --count_;
  }
  size_t size() const { return count_; }
  template <typename Visit>
  void forEach(Visit visit) const {
    for (size_t i = 0; i < capacity_; ++i)
      if (entries_[i].record) visit(entries_[i].record);
  }

 private:
  struct Entry {
    uintptr_t number;
    Record* record;  // null: an empty entry
  };

  size_t homeOf(uintptr_t number) const {
    return static_cast<size_t>((number * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }
  // The entry holding number, or the empty one where it would go.
  size_t entryOf(uintptr_t number) const {
    const size_t mask = capacity_ - 1;
    size_t i = homeOf(number);
    while (entries_[i].record && entries_[i].number != number) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    Entry* old = entries_;
    const size_t oldCapacity = capacity_;
    capacity_ = capacity_ ? capacity_ * 2 : kInitialEntries;
    bits_ = 0;
    while ((size_t{1} << bits_) < capacity_) ++bits_;
    entries_ = static_cast<Entry*>(std::calloc(capacity_, sizeof(Entry)));
    if (!entries_) std::abort();
    for (size_t i = 0; i < oldCapacity; ++i)
      if (old[i].record) entries_[entryOf(old[i].number)] = old[i];
    std::free(old);
  }

  static constexpr size_t kInitialEntries = 64;
  Entry* entries_ = nullptr;
  size_t capacity_ = 0;
  unsigned bits_ = 0;
  size_t count_ = 0;
  mutable uintptr_t recentNumber_ = 0;
  mutable Record* recent_ = nullptr;
};

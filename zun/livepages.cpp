// LivePages: an open-addressing table of page numbers with counts.
#include "zun/livepages.h"

#include <cstdlib>

size_t LivePages::slotOf(uintptr_t page) const {
  const size_t mask = capacity_ - 1;
  size_t i = homeOf(page);
  while (slots_[i].page && slots_[i].page != page) i = (i + 1) & mask;
  return i;
}

bool LivePages::holdsPage(uintptr_t page) const {
  if (capacity_ == 0 || page == 0) return false;
  if (slots_[slotOf(page)].page != page) return false;
  recentPage_ = page;
  return true;
}

void LivePages::grow() {
  Slot* old = slots_;
  const size_t oldCapacity = capacity_;
  capacity_ = capacity_ ? capacity_ * 2 : kInitialSlots;
  bits_ = 0;
  while ((size_t{1} << bits_) < capacity_) ++bits_;
  // The allocator's own blocks are objects' homes: this table must not come from it.
  slots_ = static_cast<Slot*>(std::calloc(capacity_, sizeof(Slot)));
  if (!slots_) std::abort();
  for (size_t i = 0; i < oldCapacity; ++i)
    if (old[i].page) slots_[slotOf(old[i].page)] = old[i];
  std::free(old);
}

void LivePages::add(const void* marker) {
  const uintptr_t page = pageOf(marker);
  if ((pages_ + 1) * 2 > capacity_) grow();
  Slot& s = slots_[slotOf(page)];
  if (!s.page) {
    s.page = page;
    ++pages_;
  }
  ++s.count;
  ++markers_;
  recentPage_ = page;
}

void LivePages::remove(const void* marker) {
  const uintptr_t page = pageOf(marker);
  if (capacity_ == 0) return;
  size_t hole = slotOf(page);
  if (slots_[hole].page != page) return;
  --markers_;
  if (--slots_[hole].count > 0) return;
  if (recentPage_ == page) recentPage_ = kNoPage;
  --pages_;
  // Backward-shift deletion keeps every probe run unbroken without tombstones.
  const size_t mask = capacity_ - 1;
  for (size_t next = (hole + 1) & mask; slots_[next].page; next = (next + 1) & mask) {
    const size_t home = homeOf(slots_[next].page);
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
}

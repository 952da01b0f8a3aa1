// ObjectNumbers: growth by doubling, every entry placed again.
#include "zun/objectnumbers.h"

void ObjectNumbers::rebuild(size_t capacity) {
  std::unique_ptr<Slot[]> old = std::move(slots_);
  const size_t oldCapacity = capacity_;
  slots_.reset(new Slot[capacity]());
  capacity_ = capacity;
  shift_ = 64;
  for (size_t c = capacity; c > 1; c >>= 1) --shift_;
  for (size_t i = 0; i < oldCapacity; ++i)
    if (!old[i].empty()) slots_[slotOf(old[i].address())] = old[i];
}

// ObjectNumbers: growth by doubling, every entry placed again.
#include "zun/objectnumbers.h"

void ObjectNumbers::rebuild(size_t capacity) {
  std::unique_ptr<const Object*[]> oldKeys = std::move(keys_);
  std::unique_ptr<int[]> oldNumbers = std::move(numbers_);
  const size_t oldCapacity = capacity_;
  keys_.reset(new const Object*[capacity]());
  numbers_.reset(new int[capacity]);
  capacity_ = capacity;
  shift_ = 64;
  for (size_t c = capacity; c > 1; c >>= 1) --shift_;
  for (size_t i = 0; i < oldCapacity; ++i) {
    if (!oldKeys[i]) continue;
    const size_t slot = slotOf(oldKeys[i]);
    keys_[slot] = oldKeys[i];
    numbers_[slot] = oldNumbers[i];
  }
}

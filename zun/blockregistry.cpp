// BlockRegistry: an open-addressing directory of regions, each an array of size slots.
#include "zun/blockregistry.h"

#include <cstdlib>

namespace {
constexpr size_t kInitialEntries = 64;
}

BlockRegistry::~BlockRegistry() {
  for (size_t i = 0; i < capacity_; ++i) std::free(entries_[i].region);
  for (unsigned i = 0; i < spares_; ++i) std::free(spare_[i]);
  std::free(entries_);
}

size_t BlockRegistry::entryOf(uintptr_t number) const {
  const size_t mask = capacity_ - 1;
  size_t i = homeOf(number);
  while (entries_[i].number && entries_[i].number != number) i = (i + 1) & mask;
  return i;
}

BlockRegistry::Region* BlockRegistry::regionOf(uintptr_t number) const {
  if (number == recentNumber_ && recentRegion_) return recentRegion_;
  if (capacity_ == 0 || number == 0) return nullptr;
  const Entry& e = entries_[entryOf(number)];
  if (e.number != number) return nullptr;
  recentNumber_ = number;
  recentRegion_ = e.region;
  return e.region;
}

bool BlockRegistry::find(const void* p, unsigned& size) const {
  if (reinterpret_cast<uintptr_t>(p) & ((uintptr_t{1} << kStepShift) - 1)) return false;
  const Region* region = regionOf(regionNumber(p));
  if (!region) return false;
  const uint32_t slot = region->slots[slotIndex(p)];
  if (slot == 0) return false;
  size = slot - 1;
  return true;
}

void BlockRegistry::grow() {
  Entry* old = entries_;
  const size_t oldCapacity = capacity_;
  capacity_ = capacity_ ? capacity_ * 2 : kInitialEntries;
  bits_ = 0;
  while ((size_t{1} << bits_) < capacity_) ++bits_;
  // The allocator's own blocks are what this registry lists: its memory must not come from it.
  entries_ = static_cast<Entry*>(std::calloc(capacity_, sizeof(Entry)));
  if (!entries_) std::abort();
  for (size_t i = 0; i < oldCapacity; ++i)
    if (old[i].number) entries_[entryOf(old[i].number)] = old[i];
  std::free(old);
}

BlockRegistry::Region* BlockRegistry::addRegion(uintptr_t number) {
  if ((regions_ + 1) * 2 > capacity_) grow();
  // A spare region is empty: every slot of it was cleared when its last block went.
  Region* region = spares_ ? spare_[--spares_] : static_cast<Region*>(std::calloc(1, sizeof(Region)));
  if (!region) std::abort();
  entries_[entryOf(number)] = Entry{number, region};
  ++regions_;
  recentNumber_ = number;
  recentRegion_ = region;
  return region;
}

void BlockRegistry::removeRegion(uintptr_t number) {
  const size_t mask = capacity_ - 1;
  size_t hole = entryOf(number);
  Region* region = entries_[hole].region;
  if (spares_ < kSpareRegions)
    spare_[spares_++] = region;
  else
    std::free(region);
  if (recentNumber_ == number) recentRegion_ = nullptr;
  --regions_;
  // Backward-shift deletion keeps every probe run unbroken without tombstones.
  for (size_t next = (hole + 1) & mask; entries_[next].number; next = (next + 1) & mask) {
    const size_t home = homeOf(entries_[next].number);
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      entries_[hole] = entries_[next];
      hole = next;
    }
  }
  entries_[hole] = Entry{};
}

void BlockRegistry::set(const void* p, unsigned size) {
  const uintptr_t number = regionNumber(p);
  Region* region = regionOf(number);
  if (!region) region = addRegion(number);
  uint32_t& slot = region->slots[slotIndex(p)];
  if (slot == 0) {
    ++region->blocks;
    ++blocks_;
  }
  slot = size + 1;
}

void BlockRegistry::erase(const void* p) {
  const uintptr_t number = regionNumber(p);
  Region* region = regionOf(number);
  if (!region) return;
  uint32_t& slot = region->slots[slotIndex(p)];
  if (slot == 0) return;
  slot = 0;
  --blocks_;
  if (--region->blocks == 0) removeRegion(number);
}

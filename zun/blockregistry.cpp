// BlockRegistry: a directory of regions, each an array of size slots.
#include "zun/blockregistry.h"

#include <cstdlib>

BlockRegistry::~BlockRegistry() {
  regions_.forEach([](Region* region) { std::free(region); });
  for (unsigned i = 0; i < spares_; ++i) std::free(spare_[i]);
}

bool BlockRegistry::find(const void* p, unsigned& size) const {
  if (reinterpret_cast<uintptr_t>(p) & ((uintptr_t{1} << kStepShift) - 1)) return false;
  const Region* region = regions_.find(regionNumber(p));
  if (!region) return false;
  const uint32_t slot = region->slots[slotIndex(p)];
  if (slot == 0) return false;
  size = slot - 1;
  return true;
}

BlockRegistry::Region* BlockRegistry::addRegion(uintptr_t number) {
  // A spare region is empty: every slot of it was cleared when its last block went. The
  // allocator's own blocks are what this registry lists: its memory must not come from it.
  Region* region = spares_ ? spare_[--spares_] : static_cast<Region*>(std::calloc(1, sizeof(Region)));
  if (!region) std::abort();
  regions_.add(number, region);
  return region;
}

void BlockRegistry::removeRegion(uintptr_t number, Region* region) {
  regions_.remove(number);
  if (spares_ < kSpareRegions)
    spare_[spares_++] = region;
  else
    std::free(region);
}

void BlockRegistry::set(const void* p, unsigned size) {
  const uintptr_t number = regionNumber(p);
  Region* region = regions_.find(number);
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
  Region* region = regions_.find(number);
  if (!region) return;
  uint32_t& slot = region->slots[slotIndex(p)];
  if (slot == 0) return;
  slot = 0;
  --blocks_;
  if (--region->blocks == 0) removeRegion(number, region);
}

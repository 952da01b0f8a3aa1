// BlockRegistry: the caller's size of every block of the guarded allocator in use, by address.
// Blocks are grouped by the 64 KB region of memory they start in, and a region in use has a slot
// per 16-byte step of its addresses. Blocks made one after another lie in the same region, so a
// registry of millions of blocks is touched region by region, as the heap itself is; a table
// scattered over all blocks costs a cache miss on every allocation and release once it outgrows
// the caches.
// The slots hold sizes and the directory region numbers, never addresses: the registry does not
// make the blocks it lists look referenced, so the leak checker still reports a leaked block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zun/pagedirectory.h"

class BlockRegistry {
 public:
  BlockRegistry() = default;
  ~BlockRegistry();
  BlockRegistry(const BlockRegistry&) = delete;
  BlockRegistry& operator=(const BlockRegistry&) = delete;

  // Whether a block starts at p; its caller's size into size when it does.
  bool find(const void* p, unsigned& size) const;
  bool contains(const void* p) const {
    unsigned size;
    return find(p, size);
  }
  // p must be 16-byte aligned.
  void set(const void* p, unsigned size);
  void erase(const void* p);

  size_t size() const { return blocks_; }

 private:
  static constexpr unsigned kRegionShift = 16;
  static constexpr unsigned kStepShift = 4;
  static constexpr size_t kSlotsPerRegion = size_t{1} << (kRegionShift - kStepShift);
  // Emptied regions kept for reuse, so that a block made and released again and again alone in
  // its region does not make and free the region's slots each time.
  static constexpr unsigned kSpareRegions = 8;

  // Slot values are the size plus one; 0 marks no block.
  struct Region {
    uint32_t slots[kSlotsPerRegion];
    size_t blocks;
  };

  static uintptr_t regionNumber(const void* p) { return reinterpret_cast<uintptr_t>(p) >> kRegionShift; }
  static size_t slotIndex(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) >> kStepShift) & (kSlotsPerRegion - 1);
  }
  Region* addRegion(uintptr_t number);
  void removeRegion(uintptr_t number, Region* region);

  PageDirectory<Region> regions_;
  size_t blocks_ = 0;
  Region* spare_[kSpareRegions] = {};
  unsigned spares_ = 0;
};

// LivePages: the memory pages that hold the validity marker of at least one live object, each
// with the number of such markers. validObject reads a marker only on such a page, which is
// certainly mapped, so it never touches memory the program does not own; and it needs no table
// entry per object, which would cost a cache miss on every check of a distinct object.
// The counts are kept per region of 64 pages: objects made together lie on neighbouring pages,
// so a walk through them meets each new page in the region record met before, not at a probe
// of a table scattered over all pages.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "zun/pagedirectory.h"

class LivePages {
 public:
  // Constant-initialised, without allocation: objects made during static initialisation register
  // before any constructor of this file could run.
  constexpr LivePages() = default;

  // One more (one less) live marker at this address.
  void add(const void* marker);
  void remove(const void* marker);

  // Whether this address is a multiple of 8 bytes and lies in the run of neighbouring pages met
  // last, each of which holds a live marker. It makes no call, so an inline check built on it
  // leaves its caller's values in registers; and it is one comparison: an address off that
  // multiple rotates its low bits to the top and so lies beyond any run.
  bool onRecentRunAligned(const void* marker) const {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(marker) - recentStart_;
    return ((offset >> 3) | (offset << 61)) < recentSlots_.load(std::memory_order_relaxed);
  }

  // Whether the page of this address holds a live marker.
  bool holds(const void* marker) const {
    const uintptr_t page = pageOf(marker);
    return inRecentRun(page) || holdsPage(page);
  }

  // The number of live markers registered.
  size_t markers() const { return markers_; }

  // Empties the run, so that every quick check made on it takes the full check instead; the
  // signal handler's way of making the next check a safe point. Safe in a signal handler.
  void closeRun() const { recentSlots_.store(0, std::memory_order_relaxed); }

 private:
  static constexpr unsigned kPageShift = 12;
  // The run is kept in 8-byte slots from its first byte.
  static constexpr unsigned kSlotShift = 3;
  static constexpr unsigned kSlotsPerPageShift = kPageShift - kSlotShift;
  static constexpr unsigned kRegionShift = 6;
  static constexpr size_t kPagesPerRegion = size_t{1} << kRegionShift;
  // Registrations per page: at most 512 live markers fit on a page, but an object built over a
  // live one without its destructor registers once more, so the count is not kept that small.
  struct Region {
    uint32_t counts[kPagesPerRegion];
    unsigned pages;  // how many counts are not 0
    bool held;       // in heldRegions_
  };
  // Emptied records stay until this many more have emptied: an object made and deleted again and
  // again alone on its page (a collection on the stack) then makes no record each time.
  static constexpr unsigned kHeldRegions = 16;

  static uintptr_t pageOf(const void* address) { return reinterpret_cast<uintptr_t>(address) >> kPageShift; }
  static size_t pageIndex(uintptr_t page) { return page & (kPagesPerRegion - 1); }
  Region* regionOf(uintptr_t page) const {
    return regions_ ? regions_->find(page >> kRegionShift) : nullptr;
  }
  bool holdsPage(uintptr_t page) const;
  // Keeps an emptied record, and frees the one held longest when it is still empty.
  void hold(uintptr_t number, Region* region);
  bool inRecentRun(uintptr_t page) const { return page - recentFirst() < recentPages(); }
  uintptr_t recentFirst() const { return recentStart_ >> kPageShift; }
  uintptr_t recentPages() const { return recentSlots_.load(std::memory_order_relaxed) >> kSlotsPerPageShift; }
  // Sets the run, which stays empty while a noted signal waits.
  void setRun(uintptr_t first, uintptr_t pages) const;
  // Makes page, which holds a live marker, part of the recent run: the run grows when page
  // borders it, as a walk through objects made together goes from page to page.
  void meet(uintptr_t page) const;

  // Made at the first marker and never freed: objects of static storage unregister while the
  // program ends, after any destructor of this table would have run.
  PageDirectory<Region>* regions_ = nullptr;
  uintptr_t heldRegions_[kHeldRegions] = {};
  unsigned heldCount_ = 0;
  unsigned heldNext_ = 0;
  size_t markers_ = 0;
  // A run of neighbouring pages, each known to hold a live marker (empty when recentSlots_ is 0):
  // objects made together are checked together. It is kept as its first byte and its length in
  // 8-byte slots, the form the quick check compares. The signal handler empties it.
  mutable uintptr_t recentStart_ = 0;
  mutable std::atomic<uintptr_t> recentSlots_{0};
};

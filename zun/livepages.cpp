// LivePages: counts of live markers per page, in records of 64 pages found through a directory.
#include "zun/livepages.h"

#include <cstdlib>

#include "zun/error.h"

bool LivePages::holdsPage(uintptr_t page) const {
  const Region* region = regionOf(page);
  if (!region || region->counts[pageIndex(page)] == 0) return false;
  meet(page);
  return true;
}

void LivePages::meet(uintptr_t page) const {
  if (inRecentRun(page)) return;
  const uintptr_t first = recentFirst();
  const uintptr_t pages = recentPages();
  if (pages > 0 && page == first + pages) {
    setRun(first, pages + 1);
  } else if (pages > 0 && page + 1 == first) {
    setRun(page, pages + 1);
  } else {
    setRun(page, 1);
  }
}

void LivePages::setRun(uintptr_t first, uintptr_t pages) const {
  recentStart_ = first << kPageShift;
  recentSlots_.store(pages << kSlotsPerPageShift, std::memory_order_relaxed);
  // A signal noted before the store had emptied the run, and the store opened it again.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (pendingSignalNumber != 0) closeRun();
}

void LivePages::add(const void* marker) {
  const uintptr_t page = pageOf(marker);
  // Neither the table nor its records come from the guarded allocator, whose blocks are the
  // objects' homes.
  if (!regions_) regions_ = new PageDirectory<Region>;
  Region* region = regions_->find(page >> kRegionShift);
  if (!region) {
    region = static_cast<Region*>(std::calloc(1, sizeof(Region)));
    if (!region) std::abort();
    regions_->add(page >> kRegionShift, region);
  }
  if (region->counts[pageIndex(page)]++ == 0) ++region->pages;
  ++markers_;
  // A new object extends the run it borders but does not replace it: objects made while a walk
  // through older ones goes on (a collection being filled) must not cut that walk short.
  const uintptr_t pages = recentPages();
  if (pages > 0 && page == recentFirst() + pages) setRun(recentFirst(), pages + 1);
}

void LivePages::remove(const void* marker) {
  const uintptr_t page = pageOf(marker);
  Region* region = regionOf(page);
  if (!region || region->counts[pageIndex(page)] == 0) return;
  --markers_;
  if (--region->counts[pageIndex(page)] > 0) return;
  // The run must not cover a page without live markers; the part before the page stays.
  if (inRecentRun(page)) setRun(recentFirst(), page - recentFirst());
  if (--region->pages == 0 && !region->held) hold(page >> kRegionShift, region);
}

void LivePages::hold(uintptr_t number, Region* region) {
  region->held = true;
  if (heldCount_ < kHeldRegions) {
    heldRegions_[heldCount_++] = number;
    return;
  }
  const uintptr_t oldest = heldRegions_[heldNext_];
  heldRegions_[heldNext_] = number;
  heldNext_ = (heldNext_ + 1) % kHeldRegions;
  Region* old = regions_->find(oldest);
  old->held = false;
  if (old->pages > 0) return;
  regions_->remove(oldest);
  std::free(old);
}

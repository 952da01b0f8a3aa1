// LivePages: counts of live markers per page, in records of 64 pages found through a directory.
#include "zun/livepages.h"

#include <cstdlib>

bool LivePages::holdsPage(uintptr_t page) const {
  const Region* region = regionOf(page);
  if (!region || region->counts[pageIndex(page)] == 0) return false;
  meet(page);
  return true;
}

void LivePages::meet(uintptr_t page) const {
  if (inRecentRun(page)) return;
  if (recentPages_ > 0 && page == recentFirst_ + recentPages_) {
    ++recentPages_;
  } else if (recentPages_ > 0 && page + 1 == recentFirst_) {
    recentFirst_ = page;
    ++recentPages_;
  } else {
    recentFirst_ = page;
    recentPages_ = 1;
  }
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
  if (recentPages_ > 0 && page == recentFirst_ + recentPages_) ++recentPages_;
}

void LivePages::remove(const void* marker) {
  const uintptr_t page = pageOf(marker);
  Region* region = regionOf(page);
  if (!region || region->counts[pageIndex(page)] == 0) return;
  --markers_;
  if (--region->counts[pageIndex(page)] > 0) return;
  // The run must not cover a page without live markers; the part before the page stays.
  if (inRecentRun(page)) recentPages_ = page - recentFirst_;
  if (--region->pages > 0) return;
  regions_->remove(page >> kRegionShift);
  std::free(region);
}

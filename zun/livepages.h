// LivePages: the memory pages that hold the validity marker of at least one live object, each
// with the number of such markers. validObject reads a marker only on such a page, which is
// certainly mapped, so it never touches memory the program does not own; and it needs no table
// entry per object, which would cost a cache miss on every check of a distinct object.
#pragma once

#include <cstddef>
#include <cstdint>

class LivePages {
 public:
  // Constant-initialised, without allocation: objects made during static initialisation register
  // before any constructor of this file could run.
  constexpr LivePages() = default;

  // One more (one less) live marker at this address.
  void add(const void* marker);
  void remove(const void* marker);

  // Whether this address lies on the page met last, which holds a live marker. It makes no call,
  // so an inline check built on it leaves its caller's values in registers.
  bool onRecentPage(const void* marker) const { return pageOf(marker) == recentPage_; }

  // Whether the page of this address holds a live marker.
  bool holds(const void* marker) const {
    const uintptr_t page = pageOf(marker);
    return page == recentPage_ || holdsPage(page);
  }

  // The number of live markers registered.
  size_t markers() const { return markers_; }

 private:
  static constexpr unsigned kPageShift = 12;
  static constexpr size_t kInitialSlots = 256;
  // Page 0 never holds an object, so it marks an empty slot.
  struct Slot {
    uintptr_t page;
    size_t count;
  };

  static uintptr_t pageOf(const void* address) { return reinterpret_cast<uintptr_t>(address) >> kPageShift; }
  size_t homeOf(uintptr_t page) const {
    return static_cast<size_t>((page * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }
  size_t slotOf(uintptr_t page) const;
  bool holdsPage(uintptr_t page) const;
  void grow();

  Slot* slots_ = nullptr;
  size_t capacity_ = 0;
  unsigned bits_ = 0;
  size_t pages_ = 0;
  size_t markers_ = 0;
  // A page known to hold a live marker (kNoPage when none): objects made together are checked
  // together. No address lies on kNoPage.
  static constexpr uintptr_t kNoPage = ~uintptr_t{0};
  mutable uintptr_t recentPage_ = kNoPage;
};

// ChangeJournal: the drawing objects changed lately, for views that keep what they measured of
// them and must not look at every object to learn which changed.
#pragma once

#include <cstddef>
#include <cstdint>

class DrawIcon;

// A ring of the last changes, numbered from the start of the process. A reader keeps the number it
// has read up to, and learns when it fell so far behind that the ring no longer holds what it
// missed. The objects are named, never reached through: one may be gone when it is read.
class ChangeJournal {
 public:
  static void note(const class DrawIcon* icon) {
    held_[end_ % kHeld] = icon;
    ++end_;
  }
  // The number the next change will get.
  static uint64_t end() { return end_; }
  // Visits the objects noted from number from on, oldest first; false, visiting none, when the
  // ring no longer holds them all.
  template <typename Visit>
  static bool visitSince(uint64_t from, Visit visit) {
    if (end_ - from > kHeld) return false;
    for (uint64_t n = from; n < end_; ++n) visit(held_[n % kHeld]);
    return true;
  }

 private:
  // Far more than an edit between two repaints changes; a bulk change is read as "everything".
  static constexpr size_t kHeld = 4096;
  static inline const class DrawIcon* held_[kHeld] = {};
  static inline uint64_t end_ = 0;
};

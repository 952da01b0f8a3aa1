// Test helper: objects made until one stands where an object was deleted, as a later object may.
#pragma once

#include <memory>
#include <vector>

// The allocator hands a released place out again only after many later releases: those are
// made, then objects of T until one lands at place. Empty when none did within the bound (the
// address sanitizer's allocator keeps released places away from reuse).
template <typename T>
std::vector<std::unique_ptr<T>> madeAt(const void* place) {
  for (int i = 0; i < 5000; ++i) delete new T;
  std::vector<std::unique_ptr<T>> made;
  for (int i = 0; i < 20000; ++i) {
    made.emplace_back(new T);
    if (static_cast<const void*>(made.back().get()) == place) return made;
  }
  return {};
}

// The one time source of the layer: monotonic for users, virtual (set by tests) in tests.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds. The monotonic mode reads the system's monotonic clock; the virtual mode only moves
// when told (tests, Sleep, and the message loop jumping to the next timer when nothing is ready).
class Clock {
 public:
  static uint64_t now();
  static bool isVirtual();
  // Switches to the virtual clock standing at `start` milliseconds.
  static void useVirtual(uint64_t start);
  static void useMonotonic();
  // Virtual mode: moves the clock forward (never back); monotonic mode: waits that long, unless a
  // wake of the message loop ends the wait early (then false).
  static bool advanceTo(uint64_t time);
  static bool advanceBy(uint64_t milliseconds) { return advanceTo(now() + milliseconds); }
};

// Where the virtual clock starts after a reset (not 0, so that "time 0" never looks like a tick).
constexpr uint64_t kVirtualClockStart = 100000;

}  // namespace platform

// The layer's clock and the KERNEL32 calls built on it.
#include "platform/runtime/clock.h"

#include <cstdlib>
#include <ctime>

#include "platform/runtime/module_reset.h"
#include "platform/runtime/wake.h"
#include "platform/win32/kernel.h"

namespace platform {
namespace {

// Gives the time in milliseconds from one of two sources: the system's monotonic clock or a stored
// number that moves when told. One state, made on first use, names the source, and reading,
// switching and advancing all go through it. GetTickCount cuts the same time to 32 bits.
uint64_t monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

// Tests run headless (QOR_HEADLESS=1) and start on the virtual clock.
struct ClockState {
  bool isVirtual;
  uint64_t virtualNow = kVirtualClockStart;
  ClockState() {
    const char* headless = std::getenv("QOR_HEADLESS");
    isVirtual = headless && headless[0] == '1';
  }
};

ClockState& state() {
  static ClockState s;
  return s;
}

// A reset lands on the virtual clock even if the monotonic one was in use.
const ModuleReset clockReset(ResetStage::Runtime, [] { Clock::useVirtual(kVirtualClockStart); });

}  // namespace

uint64_t Clock::now() { return state().isVirtual ? state().virtualNow : monotonicMs(); }

bool Clock::isVirtual() { return state().isVirtual; }

void Clock::useVirtual(uint64_t start) {
  state().isVirtual = true;
  state().virtualNow = start;
}

void Clock::useMonotonic() { state().isVirtual = false; }

bool Clock::advanceTo(uint64_t time) {
  ClockState& s = state();
  if (s.isVirtual) {
    if (time > s.virtualNow) s.virtualNow = time;
    return true;
  }
  // The clock is read again after each wait, and a time already past gives true without waiting.
  for (uint64_t current = monotonicMs(); current < time; current = monotonicMs())
    if (waitReadableOrWoken(-1, static_cast<int64_t>(time - current)) == WaitEnd::Woken) return false;
  return true;
}

}  // namespace platform

// The cast wraps to 0 after 2^32 ms, about 49.7 days; unsigned differences stay right across one
// wrap.
DWORD GetTickCount() { return static_cast<DWORD>(platform::Clock::now()); }

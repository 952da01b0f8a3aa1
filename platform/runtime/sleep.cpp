// Sleep on the layer's clock: a real wait on the monotonic clock, a jump on the virtual one.
#include "platform/runtime/clock.h"
#include "platform/runtime/wake.h"
#include "platform/win32/runtime.h"

// The real wait counts in nanoseconds from the call: a millisecond clock would make a 1 ms pause
// anything from a few microseconds to 2 ms. A wake (a signal noted by its handler) is taken up at
// the safe point before the rest of the sleep, so that a long sleep does not hold the program's end.
void Sleep(DWORD milliseconds) {
  if (platform::Clock::isVirtual()) {
    platform::Clock::advanceBy(milliseconds);
    return;
  }
  const uint64_t end = platform::monotonicNs() + uint64_t{milliseconds} * 1000000u;
  while (!platform::waitUntilOrWoken(end)) reachMessageLoopSafePoint();
}

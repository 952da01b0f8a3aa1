// Sleep on the layer's clock: a real wait on the monotonic clock, a jump on the virtual one.
#include "platform/runtime/clock.h"
#include "platform/win32/runtime.h"

// A wake (a signal noted by its handler) is taken up at the safe point before the rest of the
// sleep, so that a long sleep does not hold the program's end.
void Sleep(DWORD milliseconds) {
  const uint64_t end = platform::Clock::now() + milliseconds;
  while (!platform::Clock::advanceTo(end)) reachMessageLoopSafePoint();
}

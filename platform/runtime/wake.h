// The wake of the layer's blocking waits: a signal handler ends a wait at once, so that the
// message loop reaches its safe point even while nothing else would wake it.
#pragma once

#include <cstdint>

// Ends a blocking wait of the message loop (or Sleep) at once, or the next one when none is under
// way, so that the loop's safe point comes without other input. Safe inside a signal handler.
void wakeMessageLoop();

namespace platform {

enum class WaitEnd { Readable, TimedOut, Woken };

// Waits until the descriptor (none when negative) is readable, the time runs out (a negative
// timeout waits without end), or a wake comes (`wakeMessageLoop`); a wake that came before the
// call ends it at once.
WaitEnd waitReadableOrWoken(int fd, int64_t timeoutMs);

// The monotonic clock in nanoseconds, for waits finer than the layer's milliseconds.
uint64_t monotonicNs();

// Waits until monotonicNs() reaches the deadline (then true) or a wake comes (then false). It ends
// on time rather than when the kernel gets round to it: see wake.cpp.
bool waitUntilOrWoken(uint64_t deadlineNs);

}  // namespace platform

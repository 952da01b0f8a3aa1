// Sleep on the layer's clock: a real wait on the monotonic clock, a jump on the virtual one.
#include "platform/runtime/clock.h"
#include "platform/win32/runtime.h"

void Sleep(DWORD milliseconds) { platform::Clock::advanceBy(milliseconds); }

// Timers on the layer's clock; the message loop turns the earliest due one into WM_TIMER.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/win32/user.h"

namespace platform {

// The earliest due timer that matches the window filter (see matchesWindowFilter) as WM_TIMER.
// Removing it starts its next period from now; several elapsed periods give one message.
bool takeDueTimer(HWND filter, bool remove, MSG* out);
// When the earliest timer matching the filter falls due; nothing when none is armed.
std::optional<uint64_t> nextTimerDue(HWND filter);
bool anyTimerDue();
// Whether (window, id) is a live timer with this procedure (DispatchMessageA checks before calling).
bool isLiveTimer(HWND window, UINT_PTR id, TIMERPROC procedure);
// Timers die with their window.
void killTimersOf(HWND window);
int liveTimerCount();
void resetTimers();

}  // namespace platform

// SetTimer and KillTimer, and the due-timer queries of the message loop.
#include "platform/message/timers.h"

#include <algorithm>
#include <vector>

#include "platform/message/queue.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Keeps the armed timers in an unsorted list and finds the next one by scanning it. SetTimer adds
// or re-arms an entry keyed by window and id, and the loop turns due entries into WM_TIMER through
// takeDueTimer. A timer stays armed after firing, until KillTimer, the end of its window or a
// reset removes it.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT period;
  TIMERPROC procedure;
  uint64_t due;
  // Arming order: timers due at the same moment fire in the order they were armed.
  uint64_t order;
};

struct Timers {
  std::vector<Timer> list;
  uint64_t nextOrder = 0;
  UINT_PTR nextThreadId = 1;
};

Timers& timers() {
  static Timers t;
  return t;
}

Timer* find(HWND window, UINT_PTR id) {
  for (Timer& t : timers().list)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

// The earliest due (then earliest armed) timer among those matching the filter, or null.
Timer* earliest(HWND filter) {
  Timer* best = nullptr;
  for (Timer& t : timers().list) {
    if (!matchesWindowFilter(t.window, filter)) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  return best;
}

// Hands out ids 1 to 0x7FFF in turn, then starts again at 1, skipping those still used by timers
// without a window.
UINT_PTR newThreadTimerId() {
  Timers& ts = timers();
  for (;;) {
    const UINT_PTR id = ts.nextThreadId++;
    if (ts.nextThreadId > 0x7FFF) ts.nextThreadId = 1;
    if (!find(nullptr, id)) return id;
  }
}

}  // namespace

bool takeDueTimer(HWND filter, bool remove, MSG* out) {
  Timer* t = earliest(filter);
  const uint64_t now = Clock::now();
  // A timer due exactly now counts as due.
  if (!t || t->due > now) return false;
  *out = MSG{t->window, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->procedure), static_cast<DWORD>(now),
             currentCursorPosition()};
  if (remove) {
    // Counted from now, not from the old due time: with period 100 and due 1000, taking it at 1350
    // makes it due at 1450. The fresh order number puts it behind other timers due at the same
    // moment.
    t->due = now + t->period;
    t->order = timers().nextOrder++;
  }
  return true;
}

std::optional<uint64_t> nextTimerDue(HWND filter) {
  if (Timer* t = earliest(filter)) return t->due;
  return std::nullopt;
}

// Ignores window filters, as GetQueueStatus asks for the whole thread.
bool anyTimerDue() {
  const uint64_t now = Clock::now();
  for (const Timer& t : timers().list)
    if (t.due <= now) return true;
  return false;
}

bool isLiveTimer(HWND window, UINT_PTR id, TIMERPROC procedure) {
  const Timer* t = find(window, id);
  return t && t->procedure == procedure;
}

void killTimersOf(HWND window) {
  auto& list = timers().list;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.window == window; }),
             list.end());
}

int liveTimerCount() { return static_cast<int>(timers().list.size()); }

void resetTimers() { timers() = Timers{}; }

const ModuleReset timersReset(ResetStage::ModuleState, resetTimers);

}  // namespace platform

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
  using namespace platform;
  if (window && !findWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const UINT period = std::clamp<UINT>(milliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  Timers& ts = timers();
  // Without a window, the caller's id counts only if it names a timer already armed; otherwise a
  // new id is chosen and returned.
  if (!window && (id == 0 || !find(nullptr, id))) id = newThreadTimerId();
  const uint64_t due = Clock::now() + period;
  // Setting an existing timer again replaces its period and procedure and restarts its wait, so
  // there is never a second entry for the same key.
  if (Timer* t = find(window, id)) {
    t->period = period;
    t->procedure = procedure;
    t->due = due;
    t->order = ts.nextOrder++;
  } else {
    ts.list.push_back(Timer{window, id, period, procedure, due, ts.nextOrder++});
  }
  // Id 0 is valid for a window's timer, but a result of 0 means failure, so 1 is returned while
  // the timer keeps id 0.
  return window && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& list = platform::timers().list;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->window == window && it->id == id) {
      list.erase(it);
      return TRUE;
    }
  return FALSE;
}

// PostMessageA and its relatives over the posted-message queue.
#include "platform/message/queue.h"

#include <algorithm>

#include "platform/message/trace.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Holds posted messages in one first-in, first-out queue and decides which messages pass a loop's
// filters. PostMessageA checks the window, records the post in the trace and appends the message
// stamped with the current time and pointer position. The loop reads and erases entries directly
// through postedMessages.
struct Queue {
  std::deque<MSG> posted;
};

Queue& queue() {
  static Queue q;
  return q;
}

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, static_cast<DWORD>(Clock::now()), currentCursorPosition()};
}

}  // namespace

bool matchesWindowFilter(HWND window, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return window == nullptr;
  return window && isSelfOrAncestor(filter, window);
}

// Both bounds zero means no filter; otherwise both ends are included, so 0x100 to 0x108 accepts
// 0x108.
bool matchesMessageFilter(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

std::deque<MSG>& postedMessages() { return queue().posted; }

void dropPostedMessagesOf(HWND window) {
  // The remaining messages keep their order.
  auto& posted = queue().posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
               posted.end());
}

void resetMessageQueue() { queue().posted.clear(); }

const ModuleReset queueReset(ResetStage::ModuleState, resetMessageQueue);

}  // namespace platform

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace platform;
  if (window == HWND_BROADCAST) {
    // Posting runs no window procedure, so the list is walked directly, unlike the broadcast in
    // SendMessageA.
    for (HWND top : topLevelOrder()) PostMessageA(top, message, wParam, lParam);
    return TRUE;
  }
  // A null window is accepted and queues a message that belongs to no window, which
  // PostThreadMessageA relies on.
  if (window && !findWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  traceMessage(MessageEvent::Posted, window, message, wParam, lParam);
  queue().posted.push_back(makeMessage(window, message, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(nullptr, message, wParam, lParam);
}

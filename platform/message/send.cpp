// SendMessageA, CallWindowProcA and the message trace.
#include <vector>

#include "platform/message/trace.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Calls window procedures directly for sent messages and keeps the optional message trace.
// SendMessageA records a message before the call, so messages sent from inside the procedure
// follow it in the trace. The entries are shared with posting and dispatching, which record
// through traceMessage.
struct Trace {
  bool on = false;
  std::vector<TracedMessage> entries;
};

Trace& trace() {
  static Trace t;
  return t;
}

}  // namespace

void traceMessage(MessageEvent event, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (trace().on) trace().entries.push_back(TracedMessage{event, window, message, wParam, lParam});
}

void setMessageTracing(bool on) {
  trace().on = on;
  // Switching off discards what was recorded, so entries must be taken first.
  if (!on) trace().entries.clear();
}

const ModuleReset tracingReset(ResetStage::ModuleState, [] { setMessageTracing(false); });

std::vector<TracedMessage> takeTracedMessages() {
  std::vector<TracedMessage> out;
  // The swap empties the trace and leaves tracing as it was.
  out.swap(trace().entries);
  return out;
}

}  // namespace platform

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Works on a copy and looks each window up again, because a procedure called earlier in the
    // broadcast may destroy later windows or change the order.
    const std::vector<HWND> tops = platform::topLevelOrder();
    for (HWND top : tops)
      if (platform::findWindow(top)) SendMessageA(top, message, wParam, lParam);
    return 0;
  }
  platform::Window* w = platform::findWindow(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  platform::traceMessage(platform::MessageEvent::Sent, window, message, wParam, lParam);
  // The procedure may destroy the window: nothing of `w` is used after the call.
  WNDPROC procedure = w->procedure;
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

BOOL InSendMessage() {
  // One thread: no message is ever sent from another thread.
  return FALSE;
}

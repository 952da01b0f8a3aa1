// The input queue and its retrieval by the message loop.
#include <deque>

#include "platform/input/input.h"
#include "platform/message/queue.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

std::deque<InputEvent>& events() {
  static std::deque<InputEvent> queue;
  return queue;
}

// The event behind the message removed last, and whether it may still be put back.
struct LastRemoved {
  InputEvent event;
  bool held = false;
};

LastRemoved& lastRemoved() {
  static LastRemoved last;
  return last;
}

Routing route(const InputEvent& e, MSG* out, bool commit) {
  switch (e.kind) {
    case InputEvent::Kind::Key:
      return keyMessageFor(e, out, commit);
    case InputEvent::Kind::Char:
      return charMessageFor(e, out);
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::MouseButton:
      return mouseMessageFor(e, out, commit);
  }
  return Routing::Dropped;
}

}  // namespace

void queueInput(InputEvent event) {
  if (event.time == 0) event.time = Clock::now();
  if (event.kind == InputEvent::Kind::Key) {
    if (event.scanCode == 0) event.scanCode = scanCodeOf(event.virtualKey);
    noteAsyncKey(event);
  }
  if (event.kind == InputEvent::Kind::MouseMove || event.kind == InputEvent::Kind::MouseButton)
    noteAsyncMouse(event);
  else
    event.screen = currentCursorPosition();
  events().push_back(event);
}

bool inputPending() { return !events().empty(); }

UINT inputQueueStatus() {
  UINT status = 0;
  for (const InputEvent& e : events()) {
    if (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Char) status |= QS_KEY;
    if (e.kind == InputEvent::Kind::MouseMove) status |= QS_MOUSEMOVE;
    if (e.kind == InputEvent::Kind::MouseButton) status |= QS_MOUSEBUTTON;
  }
  return status;
}

bool retrieveInput(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  while (!events().empty()) {
    MSG preview{};
    if (route(events().front(), &preview, false) == Routing::Dropped) {
      // An event for no window changes only the key state, which its commit keeps in step.
      const InputEvent dropped = events().front();
      events().pop_front();
      route(dropped, &preview, true);
      continue;
    }
    if (!matchesWindowFilter(preview.hwnd, filter) || !matchesMessageFilter(preview.message, filterMin, filterMax))
      return false;
    if (!remove) {
      *out = preview;
      return true;
    }
    // The event leaves the queue before its commit sends messages that may open nested loops.
    const InputEvent event = events().front();
    events().pop_front();
    lastRemoved().held = false;
    MSG message{};
    if (route(event, &message, true) == Routing::Dropped) continue;
    lastRemoved() = LastRemoved{event, true};
    *out = message;
    return true;
  }
  return false;
}

void putBackLastInput() {
  if (!lastRemoved().held) return;
  lastRemoved().held = false;
  const InputEvent& event = lastRemoved().event;
  if (event.kind == InputEvent::Kind::MouseButton && event.down) forgetLastClick();
  events().push_front(event);
}

void resetInput() {
  events().clear();
  lastRemoved() = LastRemoved{};
  resetKeyboard();
  resetMouse();
}

const ModuleReset inputReset(ResetStage::ModuleState, resetInput);

}  // namespace platform

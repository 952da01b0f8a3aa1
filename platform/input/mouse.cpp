// Mouse messages: routing, activation by click, WM_SETCURSOR, capture and double clicks.
#include "platform/input/mouse.h"

#include <cstdlib>

#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/message/queue.h"
#include "platform/window/geometry.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

// Turns mouse input events into window messages. noteAsyncMouse stores the cursor and the button
// state of an event, and mouseMessageFor then picks a target (the capture window, or else the
// result of a hit test), settles activation and the cursor shape, and fills in the MSG. The
// helpers and the Win32 calls share one MouseState. Many steps send messages whose handlers may
// destroy windows, so handles are looked up again after them.
struct Click {
  bool valid = false;
  int button = 0;
  HWND window = nullptr;
  uint64_t time = 0;
  POINT screen{};
};

struct MouseState {
  POINT cursor{0, 0};
  // While this is set, the hit test and the enabled, activation and cursor steps are skipped.
  HWND capture = nullptr;
  Click lastClick;
  UINT doubleClickTime = 500;
};

MouseState& mouse() {
  static MouseState m;
  return m;
}

// This table and the two below are indexed by the event's button number, 0 to 2, and must keep the
// same left, right, middle order.
constexpr int kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr UINT kClientDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kNonClientDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};

// Depth-first hit test. The handle must name a live window, because the look-up is used unchecked.
// `*hit` is written only by the window that accepts the point, so a null return leaves it as it
// was.
HWND descend(HWND handle, POINT screen, int* hit) {
  Window* w = findWindow(handle);
  const POINT origin = clientOriginInScreen(*w);
  const RECT client = offsetBy(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top},
                               origin.x, origin.y);
  // A point on the frame skips the children and goes straight to this window's own hit test.
  if (contains(client, screen)) {
    // Iterates over a copy, since a WM_NCHITTEST handler further down may create or destroy
    // children; each handle is looked up again for the same reason.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
      Window* c = findWindow(child);
      if (!c || !(c->style & WS_VISIBLE) || !contains(windowRectInScreen(*c), screen)) continue;
      // Stops instead of continuing, so siblings later in the list do not get the point either.
      if (c->style & WS_DISABLED) break;
      if (HWND found = descend(child, screen, hit)) return found;
    }
  }
  // A child's handler may have destroyed this window during the loop.
  if (!findWindow(handle)) return nullptr;
  const int code = static_cast<int>(SendMessageA(handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
  if (code == HTTRANSPARENT) return nullptr;
  *hit = code;
  return handle;
}

// MK_* flags from the key state that GetKeyState reads.
WPARAM mouseKeyFlags() {
  WPARAM flags = 0;
  if (GetKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
  return flags;
}

// Within the double-click time and rectangle of the last press of the same button on the same window.
bool isDoubleClick(const InputEvent& e, HWND target, bool client) {
  const Click& last = mouse().lastClick;
  // A completed double click clears `valid`, so a third quick press starts a new pair.
  if (!last.valid || last.button != e.button || last.window != target) return false;
  // The limit is inclusive: with 500 ms, presses at 1000 and 1500 pair up, but 1000 and 1501 do
  // not.
  if (e.time - last.time > mouse().doubleClickTime) return false;
  // Half the metric is allowed on either side: a width of 4 accepts a shift of up to 2 pixels left
  // or right.
  if (std::abs(e.screen.x - last.screen.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2) return false;
  if (std::abs(e.screen.y - last.screen.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2) return false;
  // Presses on the frame count as double clicks without CS_DBLCLKS; only client presses need the
  // class style.
  if (!client) return true;
  Window* w = findWindow(target);
  return w && (w->windowClass->style & CS_DBLCLKS);
}

}  // namespace

POINT currentCursorPosition() { return mouse().cursor; }

HWND windowAtScreenPoint(POINT screen, int* hit, HWND deliveredTo) {
  *hit = HTNOWHERE;
  // The named window is only a first try. If it is a child, hidden, misses the point or declines
  // it, the search falls through to the stacking order below.
  if (const Window* w = deliveredTo ? findWindow(deliveredTo) : nullptr;
      w && !w->isChild() && (w->style & WS_VISIBLE) && contains(windowRectInScreen(*w), screen))
    if (HWND found = descend(deliveredTo, screen, hit)) return found;
  const std::vector<HWND> tops = topLevelOrder();
  for (HWND top : tops) {
    Window* w = findWindow(top);
    if (!w || !(w->style & WS_VISIBLE) || !contains(windowRectInScreen(*w), screen)) continue;
    if (HWND found = descend(top, screen, hit)) return found;
  }
  return nullptr;
}

void noteAsyncMouse(const InputEvent& event) {
  mouse().cursor = event.screen;
  if (event.kind == InputEvent::Kind::MouseButton) {
    // Buttons are virtual keys too, so a press or release is also recorded through the key path.
    InputEvent key;
    key.virtualKey = static_cast<BYTE>(kButtonKeys[event.button]);
    key.down = event.down;
    noteAsyncKey(key);
  }
}

// With `commit` false this only works out the message: beyond the hit test it sends nothing, and
// it leaves activation, button state and the last click alone. Double clicks are therefore
// recognised only on commit.
Routing mouseMessageFor(const InputEvent& e, MSG* out, bool commit) {
  MouseState& m = mouse();
  const bool button = e.kind == InputEvent::Kind::MouseButton;
  HWND target = m.capture;
  // Stays HTCLIENT under capture, so captured input becomes client messages even over a frame or
  // outside the window.
  int hit = HTCLIENT;
  if (!target && !e.outside) target = windowAtScreenPoint(e.screen, &hit, e.deliveredTo);
  const bool client = hit == HTCLIENT;
  UINT message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  // Each button's UP message is its DOWN message plus one: a right release in the client area
  // gives 0x0204 + 1 = 0x0205, WM_RBUTTONUP.
  if (button) message = (client ? kClientDown : kNonClientDown)[e.button] + (e.down ? 0 : 1);

  // Every committed exit calls this, dropped events included; otherwise a button whose press or
  // release was swallowed would keep its old state.
  auto keepButtonState = [&] {
    if (!button || !commit) return;
    noteRetrievedKey(static_cast<BYTE>(kButtonKeys[e.button]), e.down);
  };
  if (!target) {
    keepButtonState();
    return Routing::Dropped;
  }
  const HWND top = topLevelOf(target);
  if (!m.capture && !isReallyEnabled(target)) {
    // A disabled window takes no mouse input; it is only told, so that it can beep.
    if (commit) SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTERROR, message));
    keepButtonState();
    return Routing::Dropped;
  }
  if (commit) {
    if (button && e.down && !m.capture && top != GetActiveWindow()) {
      const LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                          MAKELPARAM(hit, message));
      // Activation comes before the test for an eaten click, because MA_ACTIVATEANDEAT asks for
      // both. MA_NOACTIVATE matches neither test, so the click goes on without activation.
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) activateWindow(top, WA_CLICKACTIVE);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT || !findWindow(target)) {
        keepButtonState();
        return Routing::Dropped;
      }
    }
    if (!m.capture) {
      SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
      if (!findWindow(target)) {
        keepButtonState();
        return Routing::Dropped;
      }
    }
    // Must precede mouseKeyFlags below, which reads the key state for the MK_* flags of this
    // message.
    keepButtonState();
    if (button && e.down) {
      if (isDoubleClick(e, target, client)) {
        message += 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONDOWN and WM_xBUTTONUP
        m.lastClick.valid = false;
      } else {
        // Only presses that get this far are remembered; one eaten during activation cannot be the
        // first half of a double click.
        m.lastClick = Click{true, e.button, target, e.time, e.screen};
      }
    }
  }
  Window* w = findWindow(target);
  WPARAM wParam;
  LPARAM lParam;
  if (client) {
    // Under capture the result can be negative: origin (100, 50) and screen point (90, 60) give
    // (-10, 10), so receivers must read the packed words as signed.
    const POINT origin = clientOriginInScreen(*w);
    wParam = mouseKeyFlags();
    lParam = MAKELPARAM(e.screen.x - origin.x, e.screen.y - origin.y);
  } else {
    // Non-client messages carry the hit code and keep screen coordinates.
    wParam = static_cast<WPARAM>(hit);
    lParam = MAKELPARAM(e.screen.x, e.screen.y);
  }
  *out = MSG{target, message, wParam, lParam, static_cast<DWORD>(e.time), e.screen};
  return Routing::Message;
}

// Drops the window's handle without sending WM_CAPTURECHANGED. Capture must not outlive its
// window, since mouseMessageFor uses the captured window's look-up unchecked.
void forgetMouseWindow(HWND window) {
  MouseState& m = mouse();
  if (m.capture == window) m.capture = nullptr;
  if (m.lastClick.window == window) m.lastClick.valid = false;
}

void forgetLastClick() { mouse().lastClick.valid = false; }

void resetMouse() { mouse() = MouseState{}; }

}  // namespace platform

using namespace platform;

HWND SetCapture(HWND window) {
  MouseState& m = mouse();
  const HWND old = m.capture;
  // An unknown handle leaves the current capture in place.
  if (!findWindow(window)) return old;
  // Set before the old owner is told, so its handler already sees the new owner through
  // GetCapture.
  m.capture = window;
  if (old && old != window && findWindow(old))
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  MouseState& m = mouse();
  const HWND old = m.capture;
  // Cleared first, so a handler that calls ReleaseCapture again finds no owner and the calls do
  // not recurse.
  m.capture = nullptr;
  if (old && findWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return mouse().capture; }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = mouse().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  InputEvent move;
  move.kind = InputEvent::Kind::MouseMove;
  move.screen = POINT{x, y};
  // The stored cursor is not written here; the move is queued as an input event instead.
  queueInput(move);
  return TRUE;
}

UINT GetDoubleClickTime() { return mouse().doubleClickTime; }

BOOL SetDoubleClickTime(UINT milliseconds) {
  // Zero restores the initial 500 ms.
  mouse().doubleClickTime = milliseconds ? milliseconds : 500;
  return TRUE;
}

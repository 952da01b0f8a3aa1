// The modal loop of a press on a scroll bar.
#include "platform/controls/scroll_tracking.h"

#include "platform/controls/control_common.h"
#include "platform/controls/scroll_bars.h"

namespace platform::controls {
namespace {

// What only the loop needs is kept here, on trackScrollBar's stack, and so outlives the window.
// What painting needs is in the bar's ScrollState.
struct Press {
  HWND window;
  int bar;
  ScrollPart part;
  int grab = 0;  // thumb drags: from the thumb's start to the pointer
  POINT pointer{};
  bool repeating = false;
};

int along(const ScrollLayout& layout, POINT p) { return layout.vertical ? p.y : p.x; }

// The pressed look follows whether the pointer is over the part held.
void showPressed(const Press& press) {
  ScrollState* s = scrollStateOf(press.window, press.bar);
  if (!s) return;
  // The layout is worked out anew each time, so a page area stops counting as held once the thumb
  // has moved under the pointer.
  const bool over = scrollPartAt(barLayout(press.window, press.bar), press.pointer) == press.part;
  if (over == s->pressedShown) return;
  s->pressedShown = over;
  paintBarNow(press.window, press.bar);
}

void dragThumb(const Press& press) {
  ScrollState* s = scrollStateOf(press.window, press.bar);
  if (!s) return;
  const ScrollLayout layout = barLayout(press.window, press.bar);
  // Taking off grab keeps the thumb under the same point of the pointer. With the shaft at 16 and
  // the thumb at 50, a press at 58 gives a grab of 8, and moving to 78 gives the offset 54.
  const int position =
      positionForThumbOffset(layout, *s, along(layout, press.pointer) - press.grab - layout.shaftStart);
  if (position == s->trackPos) return;
  // trackPos is set before the message so that a handler can read it through GetScrollInfo. pos is
  // left alone; moving it is up to the handler.
  s->trackPos = position;
  paintBarNow(press.window, press.bar);
  sendScrollCode(press.window, press.bar, SB_THUMBTRACK, position);
}

void repeat(Press& press) {
  if (!press.repeating) {
    // Setting a timer with the same window and id replaces it, so the first tick switches from the
    // long first delay to the short one.
    SetTimer(press.window, kScrollTimerId, kScrollRepeatDelay, nullptr);
    press.repeating = true;
  }
  showPressed(press);
  const ScrollState* s = scrollStateOf(press.window, press.bar);
  // The state is looked up again because repainting can run the parent's code. A pointer that has
  // left the part pauses the repeat without ending the press.
  if (s && s->pressedShown) sendScrollCode(press.window, press.bar, scrollCodeOf(press.part), 0);
}

bool mayPress(const ScrollState& s, ScrollPart part) {
  if (part == ScrollPart::None) return false;
  if (part == ScrollPart::LowArrow) return !(s.disabledArrows & ESB_DISABLE_LTUP);
  if (part == ScrollPart::HighArrow) return !(s.disabledArrows & ESB_DISABLE_RTDN);
  // The thumb and page areas stop working only when both arrows are disabled.
  return s.disabledArrows != ESB_DISABLE_BOTH;
}

void finish(const Press& press) {
  const HWND window = press.window;
  if (!IsWindow(window)) return;
  KillTimer(window, kScrollTimerId);
  bool dragged = false;
  int position = 0;
  // The press is copied out and cleared before the capture is released and messages are sent,
  // since their handlers may look at the bar, start another press or destroy the window.
  if (ScrollState* s = scrollStateOf(window, press.bar)) {
    dragged = s->dragging;
    position = s->trackPos;
    s->dragging = false;
    s->pressed = ScrollPart::None;
    s->pressedShown = false;
  }
  if (GetCapture() == window) ReleaseCapture();
  if (dragged && IsWindow(window)) sendScrollCode(window, press.bar, SB_THUMBPOSITION, position);
  if (IsWindow(window)) sendScrollCode(window, press.bar, SB_ENDSCROLL, 0);
  // Painting comes last: dragging is already off, so the thumb shows the position the handlers
  // have settled on, or goes back if they set none.
  if (IsWindow(window)) paintBarNow(window, press.bar);
}

}  // namespace

void trackScrollBar(HWND window, int bar, POINT point) {
  ScrollState* s = scrollStateOf(window, bar);
  if (!s || !IsWindowEnabled(window)) return;
  const ScrollLayout layout = barLayout(window, bar);
  Press press{window, bar, scrollPartAt(layout, point)};
  press.pointer = point;
  if (!mayPress(*s, press.part)) return;
  SetCapture(window);
  // Taking the capture notifies its former holder, whose code may destroy this window or take the
  // capture back.
  if ((s = scrollStateOf(window, bar)) == nullptr || GetCapture() != window) return;
  s->pressed = press.part;
  s->pressedShown = true;
  if (press.part == ScrollPart::Thumb) {
    s->dragging = true;
    // Starting from pos keeps the thumb still at the press, and a release without a move reports
    // the position unchanged.
    s->trackPos = s->pos;
    press.grab = along(layout, point) - layout.thumbStart;
  }
  paintBarNow(window, bar);
  if (press.part != ScrollPart::Thumb) {
    sendScrollCode(window, bar, scrollCodeOf(press.part), 0);
    // The first code's handler may have destroyed the window. A thumb drag needs no timer because
    // it follows the mouse.
    if (IsWindow(window)) SetTimer(window, kScrollTimerId, kScrollFirstDelay, nullptr);
  }
  MSG msg;
  while (IsWindow(window) && GetCapture() == window) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The quit message has been taken out of the queue here, so it is posted again for the outer
      // loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == window && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
      // Captured mouse messages carry client coordinates even when the press began on a bar in the
      // frame.
      press.pointer = barPointFromClient(window, bar, pointOf(msg.lParam));
      if (msg.message == WM_LBUTTONUP) break;
      if (press.part == ScrollPart::Thumb)
        dragThumb(press);
      else
        showPressed(press);
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kScrollTimerId) {
      repeat(press);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  finish(press);
}

LRESULT onNonClientPress(HWND window, UINT message, WPARAM hit, LPARAM lParam) {
  if (hit != HTVSCROLL && hit != HTHSCROLL) return DefWindowProcA(window, message, hit, lParam);
  RECT outer;
  GetWindowRect(window, &outer);
  // Non-client messages carry screen coordinates: in a window at (100, 50), a press at (190, 80)
  // becomes (90, 30).
  trackScrollBar(window, hit == HTVSCROLL ? SB_VERT : SB_HORZ,
                 POINT{GET_X_LPARAM(lParam) - outer.left, GET_Y_LPARAM(lParam) - outer.top});
  return 0;
}

}  // namespace platform::controls

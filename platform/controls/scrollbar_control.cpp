// The "scrollbar" control's procedure: the SBM_* messages, presses, keys and paint.
#include "platform/controls/scrollbar_control.h"

#include "platform/controls/control_common.h"
#include "platform/controls/controls.h"
#include "platform/controls/scroll_bars.h"
#include "platform/controls/scroll_tracking.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window_class.h"

namespace platform::controls {
namespace {

// An entry lives from WM_NCCREATE to WM_NCDESTROY; outside that span scrollBarControlState answers
// null, which the message handlers test for.
struct ScrollBarState {
  ScrollState scroll;
};

StateTable<ScrollBarState>& states() {
  // Never freed, so the table does not depend on the order in which static objects are destroyed.
  static auto* table = new StateTable<ScrollBarState>;
  return *table;
}

const ModuleReset statesReset(ResetStage::ModuleState, [] { states().clear(); });

// Applies the change and repaints at once when asked and something changed; answers the position.
int change(HWND window, const SCROLLINFO& info, bool redraw) {
  ScrollState* s = scrollBarControlState(window);
  if (!s) return 0;
  const bool changed = applyScrollInfo(*s, info);
  // Unlike a window bar, the control is not hidden when nothing needs scrolling. Only this flag
  // makes the range and page decide about the arrows; without it they keep their state.
  if (info.fMask & SIF_DISABLENOSCROLL) {
    const UINT arrows = scrollNeeded(*s) ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    if (arrows != s->disabledArrows) {
      s->disabledArrows = arrows;
      if (redraw) paintBarNow(window, SB_CTL);
    }
  }
  if (changed && redraw) paintBarNow(window, SB_CTL);
  // Painting asks the parent for colours, and its code may destroy the control, so the earlier
  // pointer is not trusted for the answer.
  s = scrollBarControlState(window);
  return s ? s->pos : 0;
}

LRESULT onSetPos(HWND window, WPARAM position, LPARAM redraw) {
  const ScrollState* s = scrollBarControlState(window);
  if (!s) return 0;
  // Copied before the change, because s points at the live state that change() overwrites.
  const int old = s->pos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(position), 0};
  change(window, info, redraw != 0);
  return old;
}

LRESULT onSetRange(HWND window, WPARAM minimum, LPARAM maximum, bool redraw) {
  const ScrollState* s = scrollBarControlState(window);
  if (!s) return 0;
  const int old = s->pos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(minimum), static_cast<int>(maximum), 0, 0, 0};
  const int now = change(window, info, redraw);
  // The old position is answered only if the new range moved it: position 80 with a new range of 0
  // to 50 becomes 50 and answers 80. A position that stays answers 0.
  return now != old ? old : 0;
}

LRESULT onGetRange(HWND window, WPARAM minimum, LPARAM maximum) {
  const ScrollState* s = scrollBarControlState(window);
  if (!s) return 0;
  // Either pointer may be null, and that end of the range is then left out.
  if (auto* p = reinterpret_cast<LPINT>(minimum)) *p = s->min;
  if (auto* p = reinterpret_cast<LPINT>(maximum)) *p = s->max;
  return 0;
}

LRESULT onGetScrollInfo(HWND window, LPARAM lParam) {
  const ScrollState* s = scrollBarControlState(window);
  auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
  if (!s || !info) return FALSE;
  readScrollInfo(*s, *info);
  return TRUE;
}

LRESULT onEnableArrows(HWND window, WPARAM arrows) {
  ScrollState* s = scrollBarControlState(window);
  if (!s) return FALSE;
  const UINT flags = static_cast<UINT>(arrows) & ESB_DISABLE_BOTH;
  // Flags that are already set answer FALSE and cause no repaint; bits other than the two arrow
  // flags have been masked off above.
  if (flags == s->disabledArrows) return FALSE;
  s->disabledArrows = flags;
  paintBarNow(window, SB_CTL);
  return TRUE;
}

LRESULT onPress(HWND window, LPARAM lParam) {
  // Only a control that is a tab stop takes the focus. The change of focus runs other handlers, so
  // the window is tested again before tracking, which returns only once the press has ended.
  if ((styleOf(window) & WS_TABSTOP) && GetFocus() != window) SetFocus(window);
  if (IsWindow(window)) trackScrollBar(window, SB_CTL, pointOf(lParam));
  return 0;
}

LRESULT onKey(HWND window, UINT message, WPARAM key) {
  const int code = scrollCodeOfKey(key);
  if (code < 0) return 0;
  // A key held down repeats WM_KEYDOWN and so sends its code again and again; letting go sends
  // SB_ENDSCROLL. The control does not move itself: the parent answers by setting a new position.
  sendScrollCode(window, SB_CTL, message == WM_KEYDOWN ? code : SB_ENDSCROLL, 0);
  return 0;
}

LRESULT onPaint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  if (!dc) return 0;
  const HBRUSH shaft = askParentColours(window, dc, WM_CTLCOLORSCROLLBAR);
  // Looked up only after the parent has been asked for colours, since that may end the state.
  // EndPaint follows in either case to match BeginPaint.
  if (const ScrollState* s = scrollBarControlState(window))
    paintScrollBar(dc, barLayout(window, SB_CTL), *s, IsWindowEnabled(window) != FALSE, shaft);
  EndPaint(window, &ps);
  return 0;
}

}  // namespace

ScrollState* scrollBarControlState(HWND window) {
  ScrollBarState* s = states().find(window);
  return s ? &s->scroll : nullptr;
}

// The bar's direction plays no part: left and up both step back, right and down both step forward.
int scrollCodeOfKey(WPARAM key) {
  switch (key) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The state is made before the default procedure runs, so it is there for the messages that
    // follow.
    case WM_NCCREATE: states().create(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCDESTROY: states().destroy(window); return DefWindowProcA(window, message, wParam, lParam);
    // Answering 1 says the background is done. The paint covers the bar itself, and erasing first
    // would only make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return onPaint(window);
    // The arrows are drawn grey on a disabled control, so the look must be renewed when this
    // changes.
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click;
    // without this case fast clicking on an arrow would lose steps.
    case WM_LBUTTONDBLCLK: return onPress(window, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return onKey(window, message, wParam);
    // Without this answer a dialog would use the arrow keys to move the focus and the control
    // would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: return onSetPos(window, wParam, lParam);
    case SBM_GETPOS: {
      const ScrollState* s = scrollBarControlState(window);
      return s ? s->pos : 0;
    }
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: return onSetRange(window, wParam, lParam, message == SBM_SETRANGEREDRAW);
    case SBM_GETRANGE: return onGetRange(window, wParam, lParam);
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      return info ? change(window, *info, wParam != 0) : 0;
    }
    case SBM_GETSCROLLINFO: return onGetScrollInfo(window, lParam);
    case SBM_ENABLE_ARROWS: return onEnableArrows(window, wParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

namespace {
// CS_HREDRAW and CS_VREDRAW repaint the whole control on a new size, as the place of each part
// depends on the bar's full length.
const SystemClassRegistration scrollBarClass({"scrollbar", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, scrollBarProc, IDC_ARROW});
}  // namespace

}  // namespace platform::controls

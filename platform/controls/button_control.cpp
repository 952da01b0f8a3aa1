// The "button" control's procedure and its handlers: the pushed state from the mouse and Space,
// the check of automatic buttons, and the notifications.
#include "platform/controls/button_control.h"

#include <strings.h>

#include "platform/controls/control_common.h"
#include "platform/controls/controls.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window_class.h"

namespace platform::controls {
namespace {

// Turns window messages into changes of a per-window ButtonState and notifications to the parent.
// buttonProc hands input to the handlers, which change the state through setPushed and setCheck;
// these repaint only on a real change, and painting reads the same state. Mouse and Space presses
// both end in click, which updates the check before it sends BN_CLICKED. Notifications, focus
// changes and capture changes can re-enter buttonProc or destroy the window, so press flags are
// cleared before such calls and a state pointer must be looked up again after them.
StateTable<ButtonState>& states() {
  static auto* table = new StateTable<ButtonState>;
  return *table;
}

// The table is allocated once and never deleted, so it stays usable during static destruction; a
// reset only empties it.
const ModuleReset statesReset(ResetStage::ModuleState, [] { states().clear(); });

DWORD typeOf(HWND window) { return styleOf(window) & BS_TYPEMASK; }

bool isThreeState(DWORD style) {
  const DWORD type = style & BS_TYPEMASK;
  return type == BS_3STATE || type == BS_AUTO3STATE;
}

void setPushed(HWND window, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  InvalidateRect(window, nullptr, FALSE);
}

void setCheck(HWND window, ButtonState& s, UINT check) {
  if (s.check == check) return;
  s.check = check;
  InvalidateRect(window, nullptr, FALSE);
}

// The class is checked as well as the type, because the same style bits mean something else on a
// sibling of another class. The buffer cuts a name after 15 characters, which still cannot make a
// longer one equal "button".
bool isAutoRadio(HWND window) {
  char name[16];
  return GetClassNameA(window, name, sizeof name) > 0 && strcasecmp(name, "button") == 0 &&
         typeOf(window) == BS_AUTORADIOBUTTON;
}

// An automatic radio button unchecks the automatic radio buttons of its group: the siblings from
// the nearest one with WS_GROUP at or before it up to the next one with WS_GROUP.
void uncheckGroup(HWND window) {
  HWND first = window;
  // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A; the loop
  // below then unchecks A and B and stops at D. Without any WS_GROUP the walk ends at the first
  // sibling.
  while (!(styleOf(first) & WS_GROUP)) {
    const HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The group's own first window usually has WS_GROUP, so it must not end the loop.
    if (h != first && (styleOf(h) & WS_GROUP)) break;
    // BM_SETCHECK changes one check and never calls uncheckGroup, so this does not recurse.
    if (h != window && isAutoRadio(h)) SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// What a click does: automatic buttons change their check first, then the parent hears it.
void click(HWND window) {
  const DWORD style = styleOf(window);
  if (ButtonState* s = states().find(window); s && isAutomatic(style)) {
    switch (buttonKind(style)) {
      case ButtonKind::Check:
        // Three-state boxes cycle 0, 1, 2, 0 (unchecked, checked, indeterminate); two-state ones
        // go from checked to 0 and from anything else to 1.
        setCheck(window, *s, isThreeState(style) ? (s->check + 1) % 3 : (s->check == BST_CHECKED ? 0 : 1));
        break;
      case ButtonKind::Radio:
        setCheck(window, *s, BST_CHECKED);
        uncheckGroup(window);
        break;
      default: break;
    }
  }
  // Kept last: the parent may destroy the window while it handles this, and nothing here touches
  // the state afterwards.
  notifyParent(window, BN_CLICKED);
}

LRESULT onLButtonDown(HWND window) {
  if (buttonKind(styleOf(window)) == ButtonKind::GroupBox) return 0;
  // Capture first: a radio button that gains the focus from a press is not "clicked" by it.
  SetCapture(window);
  if (GetFocus() != window) SetFocus(window);
  ButtonState* s = states().find(window);
  // SetFocus runs other handlers, which may destroy the window or take the capture; in either case
  // no press begins.
  if (!s || GetCapture() != window) return 0;
  s->mouseTracking = true;
  setPushed(window, *s, true);
  return 0;
}

LRESULT onLButtonDblClk(HWND window) {
  const DWORD style = styleOf(window);
  // Radio buttons report a double click even without BS_NOTIFY. No press starts here, so the
  // release that follows does nothing. For the other kinds without BS_NOTIFY the second press
  // counts as an ordinary one, so fast clicks all register.
  if (buttonKind(style) == ButtonKind::Radio || (style & BS_NOTIFY)) {
    notifyParent(window, BN_DOUBLECLICKED);
    return 0;
  }
  return onLButtonDown(window);
}

bool insideClient(HWND window, LPARAM lParam) {
  RECT client;
  GetClientRect(window, &client);
  // With the mouse captured the point can lie outside the window, even at negative coordinates,
  // which pointOf keeps signed.
  return PtInRect(&client, pointOf(lParam)) != FALSE;
}

LRESULT onMouseMove(HWND window, LPARAM lParam) {
  ButtonState* s = states().find(window);
  if (s && s->mouseTracking && GetCapture() == window) setPushed(window, *s, insideClient(window, lParam));
  return 0;
}

LRESULT onLButtonUp(HWND window, LPARAM lParam) {
  ButtonState* s = states().find(window);
  if (!s || !s->mouseTracking) return 0;
  // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it causes finds no press to
  // cancel.
  s->mouseTracking = false;
  const bool clicked = s->pushed && insideClient(window, lParam);
  setPushed(window, *s, false);
  if (GetCapture() == window) ReleaseCapture();
  if (clicked && IsWindow(window)) click(window);
  return 0;
}

// Losing the capture in mid-press cancels it: the button comes up without a click.
LRESULT onCaptureChanged(HWND window) {
  ButtonState* s = states().find(window);
  if (s && s->mouseTracking) {
    s->mouseTracking = false;
    setPushed(window, *s, false);
  }
  return 0;
}

LRESULT onKeyDown(HWND window, WPARAM key, LPARAM lParam) {
  ButtonState* s = states().find(window);
  if (!s || key != VK_SPACE || buttonKind(styleOf(window)) == ButtonKind::GroupBox) return 0;
  // Bit 30 is set when the key was already down, as in auto-repeat. A repeat counts only if this
  // button saw the first press, so a Space held while the focus arrives does not push it.
  if (!(lParam & (1L << 30)) || s->spaceHeld) {
    s->spaceHeld = true;
    setPushed(window, *s, true);
  }
  return 0;
}

LRESULT onKeyUp(HWND window, WPARAM key) {
  ButtonState* s = states().find(window);
  if (!s || key != VK_SPACE || !s->spaceHeld) return 0;
  s->spaceHeld = false;
  const bool clicked = s->pushed;
  setPushed(window, *s, false);
  if (clicked) click(window);
  return 0;
}

LRESULT onSetFocus(HWND window) {
  ButtonState* s = states().find(window);
  if (!s) return 0;
  s->focused = true;
  InvalidateRect(window, nullptr, FALSE);
  const DWORD style = styleOf(window);
  // False means that the parent destroyed the control while handling BN_SETFOCUS.
  if ((style & BS_NOTIFY) && !notifyParent(window, BN_SETFOCUS)) return 0;
  // A radio button reached by the keyboard (not pressed) reports a click when it is not checked.
  s = states().find(window);
  // A mouse press has already taken the capture in onLButtonDown, so it fails this test and clicks
  // at its release instead. The focus is tested again because the parent may have moved it.
  if (s && buttonKind(style) == ButtonKind::Radio && GetCapture() != window && s->check == BST_UNCHECKED &&
      GetFocus() == window) {
    if (isAutomatic(style)) {
      setCheck(window, *s, BST_CHECKED);
      uncheckGroup(window);
    }
    notifyParent(window, BN_CLICKED);
  }
  return 0;
}

LRESULT onKillFocus(HWND window) {
  ButtonState* s = states().find(window);
  if (!s) return 0;
  s->focused = false;
  // Forgetting the held Space keeps its later release from clicking.
  s->spaceHeld = false;
  if (s->mouseTracking) {
    s->mouseTracking = false;
    if (GetCapture() == window) ReleaseCapture();
  }
  // ReleaseCapture sends a message, so the state is sought again.
  if ((s = states().find(window)) == nullptr) return 0;
  setPushed(window, *s, false);
  // Needed even if the pushed look did not change, since the focus rectangle has to go.
  InvalidateRect(window, nullptr, FALSE);
  if (styleOf(window) & BS_NOTIFY) notifyParent(window, BN_KILLFOCUS);
  return 0;
}

LRESULT onSetCheck(HWND window, WPARAM check) {
  ButtonState* s = states().find(window);
  const DWORD style = styleOf(window);
  const ButtonKind kind = buttonKind(style);
  if (!s || (kind != ButtonKind::Check && kind != ButtonKind::Radio)) return 0;
  // Only the low two bits count: 3 becomes 2 (indeterminate), and 2 becomes 1 (checked) on a box
  // that is not three-state.
  UINT value = static_cast<UINT>(check) & 3;
  if (value > BST_INDETERMINATE) value = BST_INDETERMINATE;
  if (value == BST_INDETERMINATE && !isThreeState(style)) value = BST_CHECKED;
  setCheck(window, *s, value);
  return 0;
}

LRESULT onGetState(HWND window) {
  const ButtonState* s = states().find(window);
  if (!s) return 0;
  // The check takes the low two bits and the flags have their own: checked, pushed and focused
  // gives 1 | 4 | 8 = 13.
  return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0));
}

LRESULT onSetStyle(HWND window, WPARAM style, LPARAM redraw) {
  const DWORD old = styleOf(window);
  // Replaces the type bits alone, so WS_* bits and flags such as BS_NOTIFY survive. The stored
  // check is left as it was.
  const DWORD updated = (old & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(style) & BS_TYPEMASK);
  if (updated != old) SetWindowLongA(window, GWL_STYLE, static_cast<LONG_PTR>(static_cast<LONG>(updated)));
  if (LOWORD(redraw)) InvalidateRect(window, nullptr, TRUE);
  return 0;
}

LRESULT onClick(HWND window) {
  // An lParam of 0 is the point (0, 0), which lies inside any client area that is not empty, so
  // the release below counts as a click.
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  if (IsWindow(window)) SendMessageA(window, WM_LBUTTONUP, 0, 0);
  return 0;
}

LRESULT onPaint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  if (!dc) return 0;
  if (const ButtonState* s = states().find(window)) paintButton(window, dc, *s);
  EndPaint(window, &ps);
  return 0;
}

LRESULT onGetDlgCode(HWND window) {
  const DWORD type = typeOf(window);
  switch (buttonKind(type)) {
    // Dialog code reads these to find the default button and to move that role between push
    // buttons.
    case ButtonKind::Push: return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case ButtonKind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case ButtonKind::GroupBox: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

ButtonKind buttonKind(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonKind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonKind::Radio;
    case BS_GROUPBOX: return ButtonKind::GroupBox;
    // Every type not listed, BS_DEFPUSHBUTTON included, counts as a push button.
    default: return ButtonKind::Push;
  }
}

bool isAutomatic(DWORD style) {
  const DWORD type = style & BS_TYPEMASK;
  return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The state exists before default processing, so messages sent from there on find it.
    case WM_NCCREATE: states().create(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCDESTROY: states().destroy(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCHITTEST:
      // Lets mouse input through to the controls that lie within the frame.
      if (buttonKind(styleOf(window)) == ButtonKind::GroupBox) return HTTRANSPARENT;
      return DefWindowProcA(window, message, wParam, lParam);
    // Nothing is erased here; the painters fill what they need.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return onPaint(window);
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_SETFONT:
      if (ButtonState* s = states().find(window)) s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      const ButtonState* s = states().find(window);
      return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    }
    case WM_LBUTTONDOWN: return onLButtonDown(window);
    case WM_LBUTTONDBLCLK: return onLButtonDblClk(window);
    case WM_MOUSEMOVE: return onMouseMove(window, lParam);
    case WM_LBUTTONUP: return onLButtonUp(window, lParam);
    case WM_CAPTURECHANGED: return onCaptureChanged(window);
    case WM_KEYDOWN: return onKeyDown(window, wParam, lParam);
    case WM_KEYUP: return onKeyUp(window, wParam);
    case WM_SETFOCUS: return onSetFocus(window);
    case WM_KILLFOCUS: return onKillFocus(window);
    case WM_GETDLGCODE: return onGetDlgCode(window);
    case BM_GETCHECK: {
      const ButtonState* s = states().find(window);
      return s ? static_cast<LRESULT>(s->check) : 0;
    }
    case BM_SETCHECK: return onSetCheck(window, wParam);
    case BM_GETSTATE: return onGetState(window);
    case BM_SETSTATE:
      // Changes the look alone: no press is tracked and no click follows.
      if (ButtonState* s = states().find(window)) setPushed(window, *s, wParam != 0);
      return 0;
    case BM_SETSTYLE: return onSetStyle(window, wParam, lParam);
    case BM_CLICK: return onClick(window);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

namespace {
// CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive; the two redraw styles repaint on resizing, as
// the layout depends on the client size.
const SystemClassRegistration buttonClass({"button", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, buttonProc, IDC_ARROW});
}  // namespace

}  // namespace platform::controls

// DefWindowProcA: the default answer to every message the layer sends.
#include <algorithm>
#include <cstring>

#include "platform/dialogs/dialog_focus.h"
#include "platform/input/input.h"
#include "platform/paint/paint.h"
#include "platform/present/presenter.h"
#include "platform/runtime/module_reset.h"
#include "platform/win32/gdi.h"
#include "platform/window/defwindowproc.h"
#include "platform/window/geometry.h"
#include "platform/window/hooks.h"
#include "platform/window/move_loop.h"
#include "platform/window/nonclient.h"
#include "platform/window/position.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

// Supplies the default reaction to window messages. DefWindowProcA looks the window up and hands
// the message to a handler, which often answers by sending another: releasing the close button
// becomes WM_SYSCOMMAND, then WM_CLOSE, which ends in DestroyWindow. The one thing remembered
// between messages is the caption button pressed, set on button down and consumed on button up.
// Because a sent message can destroy the window, onSetCursor and onWindowPosChanged look it up
// again before going on.
struct DefaultState {
  // The caption button pressed with the mouse, acted on when released over it.
  HWND pressedWindow = nullptr;
  int pressedHit = HTNOWHERE;
};

DefaultState& state() {
  static DefaultState s;
  return s;
}

// Falls back to the window itself when no top level is found, so callers still have a target to
// send to.
HWND topOf(HWND window) {
  const HWND top = topLevelOf(window);
  return top ? top : window;
}

LRESULT onNcCreate(Window& w, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  // An integer resource passed as the name is not a pointer to text and must not be read as a
  // string.
  if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) w.text = create->lpszName;
  // CreateWindowExA abandons the window if this answer is zero.
  return TRUE;
}

// Shrinks the window rectangle in place to the client area; the caller reads the result from the
// same RECT.
LRESULT onNcCalcSize(const Window& w, WPARAM, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  const Insets in = nonClientInsets(w);
  r->left += in.left;
  r->top += in.top;
  // Keeps a tiny window from getting a negative size: with left 0, right 5 and insets of 4 each,
  // left becomes 4 and right stays at 4 rather than 1.
  r->right = std::max(r->left, r->right - in.right);
  r->bottom = std::max(r->top, r->bottom - in.bottom);
  return 0;
}

LRESULT onSetText(HWND window, LPARAM lParam) {
  Window* w = findWindow(window);
  const char* text = reinterpret_cast<const char*>(lParam);
  w->text = text ? text : "";
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // window with just a border has no title to repaint.
  if ((w->style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(window)) defaultNonClientPaint(window);
  if (!w->isChild()) presenter().windowChanged(window);
  return TRUE;
}

LRESULT onGetText(const Window& w, WPARAM size, LPARAM lParam) {
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || size == 0) return 0;
  // The size includes the terminator: "Hello" with size 4 copies three characters and returns 3.
  // Size 0 has to be turned away first, or the subtraction would wrap.
  const size_t n = std::min(w.text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, w.text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT onSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(window);
  // A child first offers the choice to its parent.
  if (w->isChild() && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The parent's handler may have destroyed this window, so the old pointer can't be used.
  if ((w = findWindow(window)) == nullptr) return FALSE;
  // The cast to SHORT restores the sign; without it the negative HTERROR would arrive as a large
  // positive number and miss its case.
  const int hit = static_cast<SHORT>(LOWORD(lParam));
  const UINT mouseMessage = HIWORD(lParam);
  switch (hit) {
    case HTERROR:
      if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_RBUTTONDOWN || mouseMessage == WM_MBUTTONDOWN)
        MessageBeep(0);
      return FALSE;
    case HTCLIENT:
      if (HCURSOR cursor = w->windowClass->cursor) {
        SetCursor(cursor);
        return TRUE;
      }
      // Without a class cursor the current one is left alone, and FALSE lets a child that asked
      // its parent go on to its own choice.
      return FALSE;
    case HTLEFT:
    case HTRIGHT:
      SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
      return TRUE;
    case HTTOP:
    case HTBOTTOM:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
      return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
      return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENESW));
      return TRUE;
    default:
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return TRUE;
  }
}

LRESULT onWindowPosChanged(HWND window, LPARAM lParam) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  Window* w = findWindow(window);
  if (!pos || !w) return 0;
  // WM_MOVE carries the client area's corner, not the window's, hence the sum of both rectangles.
  // It goes out before WM_SIZE.
  if (!(pos->flags & kSwpNoClientMove))
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  // The WM_MOVE handler may have destroyed the window.
  if ((w = findWindow(window)) == nullptr) return 0;
  if (!(pos->flags & kSwpNoClientSize)) {
    // Minimized is tested first, so it wins when the window is also marked maximized.
    const WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(window, WM_SIZE, kind,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
  return 0;
}

// Caption buttons act when the button is released over the box it was pressed on.
LRESULT onNcButton(HWND window, UINT message, WPARAM hit, LPARAM lParam) {
  DefaultState& s = state();
  Window* w = findWindow(window);
  const int code = static_cast<int>(hit);
  switch (message) {
    case WM_NCLBUTTONDOWN:
      // Each new press forgets an earlier one whose release never arrived here.
      s.pressedWindow = nullptr;
      if (code == HTCLOSE || code == HTMINBUTTON || code == HTMAXBUTTON) {
        s.pressedWindow = window;
        s.pressedHit = code;
      } else if (code == HTSYSMENU || code == HTMENU) {
        // The hit code travels in the low four bits of the command, which onSysCommand masks off
        // before choosing a case.
        SendMessageA(window, WM_SYSCOMMAND, SC_MOUSEMENU + static_cast<WPARAM>(code), lParam);
      } else if (code == HTCAPTION && w->minimized) {
        // A minimised window's bar stays where it was put; a click brings the window back.
        SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, lParam);
      } else if (code == HTCAPTION) {
        SendMessageA(window, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      }
      return 0;
    case WM_NCLBUTTONUP: {
      // Both window and button must match, so sliding off the box before releasing cancels the
      // click.
      const bool act = s.pressedWindow == window && s.pressedHit == code;
      // Cleared before the command is sent, since that may destroy the window or run further
      // messages.
      s.pressedWindow = nullptr;
      if (!act) return 0;
      // Only three buttons are ever recorded, so what is neither minimize nor maximize is the
      // close box.
      WPARAM command = SC_CLOSE;
      if (code == HTMINBUTTON) command = SC_MINIMIZE;
      if (code == HTMAXBUTTON) command = w->maximized ? SC_RESTORE : SC_MAXIMIZE;
      SendMessageA(window, WM_SYSCOMMAND, command, lParam);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (code == HTSYSMENU) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
      // Double-clicking the caption toggles the maximized state, but only where the style offers a
      // maximize box.
      if (code == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessageA(window, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    default:
      return 0;
  }
}

LRESULT onSysCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  // The low four bits may hold a hit code: SC_MOVE + HTCAPTION is 0xF012, and the mask brings it
  // back to 0xF010.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      // Sent as a message rather than destroying at once, so the window's own procedure can ask
      // the user or refuse.
      SendMessageA(window, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(window, SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      break;
    case SC_MOVE:
      trackWindowMove(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
      // The hook may be unset, and then menu commands do nothing. It gets the unmasked wParam, so
      // the hit code is still there to read.
      if (windowHooks().trackMenu) windowHooks().trackMenu(window, wParam, lParam);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT onSysKey(HWND window, UINT message, WPARAM key, LPARAM lParam) {
  // Bit 29 of lParam tells whether Alt was held when the key was pressed.
  const bool altDown = (lParam & (1L << 29)) != 0;
  if (message == WM_SYSKEYDOWN) {
    if (key == VK_F4 && altDown) SendMessageA(topOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  // WM_SYSKEYUP: Alt released with nothing between, or F10, opens the menu bar.
  const bool menu = (key == VK_MENU && altPressedAlone()) || key == VK_F10;
  // Must follow the altPressedAlone test above, which depends on the state cleared here.
  cancelAltAlone();
  // Sent to the top level, as children have no menu bar.
  if (menu) SendMessageA(topOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

LRESULT onSysChar(HWND window, WPARAM ch, LPARAM lParam) {
  // A system character without Alt has no menu to open, so it only beeps.
  if (!(lParam & (1L << 29))) {
    MessageBeep(0);
    return 0;
  }
  // The character goes along in lParam for the menu code. Tab and Escape are left out and open no
  // menu.
  if (ch != VK_TAB && ch != VK_ESCAPE) SendMessageA(topOf(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(ch));
  return 0;
}

// Sets the text and background colours on the DC and returns the matching brush, so text cells
// blend into the control. WM_CTLCOLOREDIT, for example, gives COLOR_WINDOW with COLOR_WINDOWTEXT,
// while a static control gets the button colours. A null DC still gets the brush.
LRESULT controlColour(UINT message, WPARAM wParam) {
  const HDC dc = reinterpret_cast<HDC>(wParam);
  int background = COLOR_BTNFACE;
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) background = COLOR_WINDOW;
  if (message == WM_CTLCOLORSCROLLBAR) background = COLOR_SCROLLBAR;
  if (dc) {
    SetTextColor(dc, GetSysColor(background == COLOR_WINDOW ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace

// Drops the remembered press, so a handle from before the reset can't match a later release.
void resetDefaultWindowProcedure() { state() = DefaultState{}; }

const ModuleReset defaultProcedureReset(ResetStage::ModuleState, resetDefaultWindowProcedure);

}  // namespace platform

using namespace platform;

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return onNcCreate(*w, lParam);
    case WM_NCCALCSIZE:
      return onNcCalcSize(*w, wParam, lParam);
    case WM_NCHITTEST:
      return defaultHitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      defaultNonClientPaint(window);
      return 0;
    case WM_NCACTIVATE:
      // Recorded even while the window is hidden; only the repaint depends on visibility.
      w->captionActive = wParam != 0;
      if (IsWindowVisible(window)) defaultNonClientPaint(window);
      return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
      return onNcButton(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
      return onSysCommand(window, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return onSysKey(window, message, wParam, lParam);
    case WM_SYSCHAR:
      return onSysChar(window, wParam, lParam);
    case WM_SETCURSOR:
      return onSetCursor(window, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->isChild()) {
        // A nonzero answer from the parent is final; zero falls through to MA_ACTIVATE.
        if (const LRESULT answer = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // The high word is set when the window is minimized, and such a window doesn't take the
      // focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(window);
      return 0;
    case WM_NEXTDLGCTL:
      return nextDialogControl(window, wParam, lParam);
    case WM_SETTEXT:
      return onSetText(window, lParam);
    case WM_GETTEXT:
      return onGetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_PAINT:
      defaultPaint(window);
      return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
      return defaultEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_SETREDRAW:
      // Switching redrawing back on repaints the whole window.
      if (wParam && w->redrawOff) {
        // Cleared before the subtree is invalidated, so the window no longer counts as switched
        // off at that point.
        w->redrawOff = false;
        invalidateSubtree(window);
      }
      w->redrawOff = wParam == 0;
      return 0;
    case WM_WINDOWPOSCHANGED:
      return onWindowPosChanged(window, lParam);
    case WM_CANCELMODE:
      // Disabled for a box: a drag that a child of it held the pointer for ends, and the box gets
      // the pointer.
      if (HWND capture = GetCapture(); capture && isSelfOrAncestor(window, capture)) ReleaseCapture();
      return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(w->windowClass->icon);
    case WM_RBUTTONUP:
      // The click arrives in client coordinates, while WM_CONTEXTMENU carries screen ones, so the
      // client origin is added.
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                   MAKELPARAM(GET_X_LPARAM(lParam) + clientOriginInScreen(*w).x,
                              GET_Y_LPARAM(lParam) + clientOriginInScreen(*w).y));
      return 0;
    case WM_CONTEXTMENU:
      // Climbs parent by parent until a procedure handles it or a top level is reached; wParam
      // still names the window first clicked.
      if (w->isChild()) SendMessageA(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return controlColour(message, wParam);
    default:
      return 0;
  }
}

BOOL MessageBeep(UINT) {
  // Headless there is nothing to hear; a presenter may ring the display's bell later.
  return TRUE;
}

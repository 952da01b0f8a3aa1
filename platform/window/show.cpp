// ShowWindow with the minimised and maximised states, EnableWindow and the visibility queries.
#include "platform/input/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/position.h"

namespace platform {
namespace {

// Shared by the three state changes below: position and size are applied while z-order and
// activation stay as they are. SWP_FRAMECHANGED is needed because the style bits were just edited
// directly, and a style change alone does not recompute the client area.
constexpr UINT kKeepPlace = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

// Does nothing for a window that already has WS_VISIBLE, so WM_SHOWWINDOW goes out only on a real
// change from hidden to shown. The message precedes SetWindowPos, whose SWP_SHOWWINDOW asks for
// the actual showing.
void showWithoutActivation(HWND window) {
  Window* w = findWindow(window);
  if (!w || (w->style & WS_VISIBLE)) return;
  SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Looks the window up afresh because the messages sent by the preceding steps may have destroyed,
// hidden or disabled it.
void activateIfTopLevel(HWND window) {
  Window* w = findWindow(window);
  if (w && !w->isChild() && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) activateWindow(window, WA_ACTIVE);
}

// The left edge of the first place along the screen's bottom that no other minimised top level
// holds, from the left. A child keeps its own corner.
int minimizedSlot(const Window& minimizing) {
  const int width = GetSystemMetrics(SM_CXMINIMIZED);
  // Tries slots one bar width apart. With bars 160 wide on a 640 screen the candidates are 0, 160,
  // 320 and 480; at 480 the test 480 + 320 > 640 ends the search, so further windows share that
  // last slot.
  for (int left = 0;; left += width) {
    bool taken = false;
    for (HWND other : allWindows()) {
      const Window* o = findWindow(other);
      taken = taken || (o && o != &minimizing && o->minimized && !o->isChild() && o->rect.left == left);
    }
    if (!taken || left + 2 * width > GetSystemMetrics(SM_CXSCREEN)) return left;
  }
}

// A minimised top level is a caption bar along the screen's bottom, as desktops without a task
// bar showed them, so that it stays within reach without a window manager.
void minimize(HWND window) {
  Window* w = findWindow(window);
  if (!w || w->minimized) return;
  // A maximised window already has its normal rectangle saved; saving again would overwrite it
  // with the screen-sized one.
  if (!w->maximized) w->normalRect = w->rect;
  // Set before minimizedSlot() runs, which is why that function leaves out the window being
  // minimised.
  w->minimized = true;
  w->maximized = false;
  w->style = (w->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
  const int height = GetSystemMetrics(SM_CYMINIMIZED);
  const int left = w->isChild() ? w->normalRect.left : minimizedSlot(*w);
  const int top = w->isChild() ? w->normalRect.top : GetSystemMetrics(SM_CYSCREEN) - height;
  SetWindowPos(window, nullptr, left, top, GetSystemMetrics(SM_CXMINIMIZED), height, kKeepPlace);
  onWindowMinimized(window);
}

void maximize(HWND window) {
  Window* w = findWindow(window);
  // Children are refused: the placement below is in screen coordinates.
  if (!w || w->maximized || w->isChild()) return;
  // When coming from the minimised state, rect is the caption bar, so the normalRect saved by
  // minimize() is kept.
  if (!w->minimized) w->normalRect = w->rect;
  w->minimized = false;
  w->maximized = true;
  w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
  const int frame = frameWidth(w->style, w->exStyle);
  // Pushes the frame just outside the screen on each side. With a frame of 4 on a 640 by 480
  // screen the window goes to -4,-4 with size 648 by 488, leaving the area inside the frame to
  // cover the screen.
  SetWindowPos(window, nullptr, -frame, -frame, GetSystemMetrics(SM_CXSCREEN) + 2 * frame,
               GetSystemMetrics(SM_CYSCREEN) + 2 * frame, kKeepPlace);
}

void restore(HWND window) {
  Window* w = findWindow(window);
  if (!w || (!w->minimized && !w->maximized)) return;
  // A minimised window may refuse to open by answering WM_QUERYOPEN with zero; then no state has
  // changed yet.
  if (w->minimized && !SendMessageA(window, WM_QUERYOPEN, 0, 0)) return;
  // The handler of WM_QUERYOPEN may have destroyed the window, so the old pointer must not be used
  // after the message.
  if ((w = findWindow(window)) == nullptr) return;
  w->minimized = w->maximized = false;
  w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
  // Copied out first, since SetWindowPos may run window procedures that change or destroy the
  // window.
  const RECT n = w->normalRect;
  SetWindowPos(window, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top, kKeepPlace);
}

}  // namespace
}  // namespace platform

using namespace platform;

// Returns whether the window carried WS_VISIBLE before the call, not whether the command
// succeeded. The flag is read before the switch because the commands change it. An unknown command
// also gives FALSE, with ERROR_INVALID_PARAMETER set.
BOOL ShowWindow(HWND window, int command) {
  Window* w = findWindow(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
      if (wasVisible) {
        SendMessageA(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      showWithoutActivation(window);
      // Read before minimize(), whose placement and notification may move the activation
      // elsewhere.
      const bool wasActive = GetActiveWindow() == window;
      minimize(window);
      if (command == SW_SHOWMINIMIZED) {
        activateIfTopLevel(window);
      } else if (command == SW_MINIMIZE && wasActive) {
        // Minimising hands the activation on to the next window.
        if (HWND next = nextWindowToActivate(window)) activateWindow(next, WA_ACTIVE);
      }
      break;
    }
    case SW_SHOWMAXIMIZED:
      showWithoutActivation(window);
      maximize(window);
      activateIfTopLevel(window);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
      // The rectangle is restored before showing, so a hidden minimised window appears at its
      // normal place at once.
      restore(window);
      showWithoutActivation(window);
      if (command != SW_SHOWNOACTIVATE) activateIfTopLevel(window);
      break;
    case SW_SHOW:
      showWithoutActivation(window);
      activateIfTopLevel(window);
      break;
    case SW_SHOWNA:
      showWithoutActivation(window);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  return wasVisible;
}

// Asks about the ancestors too, unlike the WS_VISIBLE test in ShowWindow, so a child with the
// style inside a hidden parent is not visible.
BOOL IsWindowVisible(HWND window) { return isReallyVisible(window) ? TRUE : FALSE; }

BOOL IsIconic(HWND window) {
  Window* w = findWindow(window);
  return w && w->minimized;
}

BOOL IsZoomed(HWND window) {
  Window* w = findWindow(window);
  return w && w->maximized;
}

// TRUE means the window was minimised and a restore was tried; the window can still refuse through
// WM_QUERYOPEN.
BOOL OpenIcon(HWND window) {
  if (!IsIconic(window)) return FALSE;
  ShowWindow(window, SW_RESTORE);
  return TRUE;
}

BOOL CloseWindow(HWND window) {
  if (!findWindow(window)) return FALSE;
  ShowWindow(window, SW_MINIMIZE);
  return TRUE;
}

// Returns whether the window was disabled before, so a first disable yields FALSE. Messages are
// sent only when the state really changes.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = findWindow(window);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
    SendMessageA(window, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can leave a mode such as a mouse capture
    // before input stops.
    SendMessageA(window, WM_CANCELMODE, 0, 0);
    if ((w = findWindow(window)) == nullptr) return FALSE;
    w->style |= WS_DISABLED;
    onWindowDisabled(window);
    // onWindowDisabled() may lead to the window's destruction, hence the second lookup.
    if (findWindow(window)) SendMessageA(window, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = findWindow(window);
  return w && !(w->style & WS_DISABLED);
}

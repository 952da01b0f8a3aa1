// The caption drag: pointer moves become window moves until the left button is released.
#include "platform/window/move_loop.h"

#include "platform/window/window.h"

namespace platform {
namespace {

// Runs a modal message loop that turns pointer positions into window positions during a drag with
// the left button. trackWindowMove takes the capture, announces itself with WM_ENTERSIZEMOVE, then
// fetches messages until release, Escape, quit or loss of the capture. Other mouse and key
// messages are dropped; the rest are dispatched so that the program keeps working.
bool isMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
bool isKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

void moveTo(HWND window, POINT corner) {
  SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void trackWindowMove(HWND window, POINT start) {
  const Window* w = findWindow(window);
  if (!w || w->isChild() || w->minimized || w->maximized || GetKeyState(VK_LBUTTON) >= 0) return;
  const POINT origin{w->rect.left, w->rect.top};
  SetCapture(window);
  SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
  MSG msg;
  for (bool done = false; !done;) {
    if (!IsWindow(window) || GetCapture() != window) break;
    GetMessageA(&msg, nullptr, 0, 0);
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the program's loop still has to see it
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      // Each position is computed from the starting corner, so rounding or skipped moves cannot
      // build up: origin 100, start 120 and pointer 150 give 130.
      moveTo(window, POINT{origin.x + msg.pt.x - start.x, origin.y + msg.pt.y - start.y});
      done = msg.message == WM_LBUTTONUP;
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      moveTo(window, origin);
      done = true;
    } else if (!isMouse(msg.message) && !isKey(msg.message)) {
      DispatchMessageA(&msg);
    }
  }
  if (!IsWindow(window)) return;
  if (GetCapture() == window) ReleaseCapture();
  SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform

// Window and client rectangles, point mapping, AdjustWindowRectEx and the menu-bar attachment.
#include "platform/input/mouse.h"
#include "platform/paint/paint.h"
#include "platform/window/geometry.h"

using namespace platform;

// Answers where windows lie on the screen and converts points between client and screen
// coordinates. Conversions rest on clientOriginInScreen, so a point only ever shifts by one
// offset. Frame sizes come from nonClientInsets, and changing or redrawing a menu bar runs through
// SetWindowPos with SWP_FRAMECHANGED so the frame is worked out again.
BOOL GetWindowRect(HWND window, LPRECT rect) {
  Window* w = findWindow(window);
  if (!w || !rect) return FALSE;
  *rect = windowRectInScreen(*w);
  return TRUE;
}

// The stored client rectangle is relative to the window's corner; only its size is reported, so
// left and top are zero.
BOOL GetClientRect(HWND window, LPRECT rect) {
  Window* w = findWindow(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  Window* w = findWindow(window);
  if (!w || !point) return FALSE;
  const POINT origin = clientOriginInScreen(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  Window* w = findWindow(window);
  if (!w || !point) return FALSE;
  const POINT origin = clientOriginInScreen(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null handle keeps the origin (0, 0) and so stands for the screen.
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = findWindow(from);
    if (!w) return 0;
    a = clientOriginInScreen(*w);
  }
  if (to) {
    Window* w = findWindow(to);
    if (!w) return 0;
    b = clientOriginInScreen(*w);
  }
  // With origins (100, 80) and (30, 50) the shift is (70, 30), so point (5, 5) becomes (75, 35).
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Zero comes back both for an unknown handle and for equal origins.
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // As documented: scroll bars are not counted.
  Window probe;
  probe.style = style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
  // Matches CreateWindowExA, which gives every overlapped window a caption.
  if (!(style & (WS_POPUP | WS_CHILD))) probe.style |= WS_CAPTION;
  probe.exStyle = exStyle;
  const Insets in = nonClientInsets(probe);
  rect->left -= in.left;
  rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

HWND WindowFromPoint(POINT point) {
  int hit = HTNOWHERE;
  return windowAtScreenPoint(point, &hit);
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* p = findWindow(parent);
  if (!p) return nullptr;
  const RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!contains(client, point)) return nullptr;
  // Siblings are stored topmost first, so the first hit wins; hidden children count too.
  for (HWND child : p->children)
    if (contains(findWindow(child)->rect, point)) return child;
  return parent;
}

BOOL SetMenu(HWND window, HMENU menu) {
  Window* w = findWindow(window);
  // A child's menu argument is its id at creation, so it has no bar.
  if (!w || w->isChild()) return FALSE;
  w->menu = menu;
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

HMENU GetMenu(HWND window) {
  Window* w = findWindow(window);
  return w && !w->isChild() ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND window) {
  Window* w = findWindow(window);
  if (!w || w->isChild()) return FALSE;
  // The bar may have changed its height (items added, wrapping): place the frame again.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  invalidateFrame(window);
  return TRUE;
}

// Non-client insets, client rectangles and coordinate mapping.
#include "platform/window/geometry.h"

#include <algorithm>

#include "platform/runtime/module_reset.h"
#include "platform/window/hooks.h"

namespace platform {

// Works out where a window's frame ends and its client area begins, and maps rectangles between
// window, screen and surface coordinates. Style bits become insets, insets become the default
// client rectangle, and recomputeClientRect stores the window procedure's answer to WM_NCCALCSIZE
// in the window. The mapping functions read that stored rectangle, not the insets, so it must be
// recomputed after a change of size or frame before they are used. The menu bar's height comes
// through one hook table shared by the process.
WindowHooks& windowHooks() {
  static WindowHooks hooks;
  return hooks;
}

// A fresh WindowHooks takes its member initialisers, so a reset puts the menu and scroll bar
// functions back into the slots instead of leaving them null.
const ModuleReset hooksReset(ResetStage::ModuleState, [] { windowHooks() = WindowHooks{}; });

// Right and bottom are exclusive, so rectangles that only touch do not meet: {0,0,10,10} and
// {10,0,20,10} give left 10 and right 10, which is turned into all zeros.
RECT intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 0, 0};
  return r;
}

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty rectangle must not stretch the result: {0,0,0,0} with {50,50,60,60} gives the second
// one, not {0,0,60,60}.
RECT unionOf(const RECT& a, const RECT& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT offsetBy(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The styles do not add up; the first match wins. WS_CAPTION includes the WS_DLGFRAME bit, so a
// captioned window without WS_THICKFRAME gets the dialog frame.
int frameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int menuBarHeight(const Window& window) {
  if (window.isChild() || !window.menu || window.minimized) return 0;
  if (WindowHooks& hooks = windowHooks(); hooks.menuBarHeight) {
    const int frame = frameWidth(window.style, window.exStyle);
    return hooks.menuBarHeight(window.handle, window.menu, std::max(0, window.width() - 2 * frame));
  }
  return GetSystemMetrics(SM_CYMENU);
}

Insets nonClientInsets(const Window& window) {
  Insets in;
  if (window.minimized) {
    in.top = GetSystemMetrics(SM_CYMINIMIZED);
    return in;
  }
  // From the outside in: frame, caption, menu bar, client edge, scroll bars, client area.
  const int frame = frameWidth(window.style, window.exStyle);
  in.left = in.right = in.top = in.bottom = frame;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain non-zero
  // test would give a merely bordered window a caption.
  if ((window.style & WS_CAPTION) == WS_CAPTION)
    in.top += GetSystemMetrics((window.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  in.top += menuBarHeight(window);
  // The edge adds to the frame on all four sides: a thick frame of 4 and a client edge of 2 make a
  // left inset of 6.
  const int edge = clientEdgeWidth(window.exStyle);
  in.left += edge;
  in.right += edge;
  in.top += edge;
  in.bottom += edge;
  if (window.style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (window.style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

int clientEdgeWidth(DWORD exStyle) {
  int edge = 0;
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  return edge;
}

RECT standardClientRect(const Window& window) {
  const Insets in = nonClientInsets(window);
  const int w = window.width(), h = window.height();
  RECT r{in.left, in.top, w - in.right, h - in.bottom};
  // A window smaller than its frame has an empty client area at the frame's inner corner.
  r.left = std::min<LONG>(r.left, std::max(0, w));
  r.top = std::min<LONG>(r.top, std::max(0, h));
  // With a width of 6 and a frame of 4, left is 4 and right is 2; right is raised to 4, leaving a
  // width of zero.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

bool recomputeClientRect(HWND handle) {
  Window* w = findWindow(handle);
  if (!w) return false;
  // WM_NCCALCSIZE works in the parent's coordinates; the default answer is standardClientRect.
  RECT r = w->rect;
  // The procedure rewrites r in place, from the whole window to the client area. It may also
  // destroy the window, so the pointer is looked up again afterwards.
  SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  w = findWindow(handle);
  if (!w) return false;
  // Back to window-relative: a window at 100,50 whose answer starts at 104,73 stores a client
  // origin of 4,23.
  RECT client = offsetBy(r, -w->rect.left, -w->rect.top);
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  const bool changed = client.left != w->client.left || client.top != w->client.top ||
                       client.right != w->client.right || client.bottom != w->client.bottom;
  w->client = client;
  return changed;
}

// A child's rect is relative to its parent's client area, so each step up adds the parent's
// position and client origin. A child at 10,10 in a top level at 100,50 with client origin 4,23
// lies at 114,83.
RECT windowRectInScreen(const Window& window) {
  RECT r = window.rect;
  for (const Window* p = window.isChild() ? findWindow(window.parent) : nullptr; p;
       p = p->isChild() ? findWindow(p->parent) : nullptr) {
    const RECT client = clientRectInWindow(*p);
    r = offsetBy(r, p->rect.left + client.left, p->rect.top + client.top);
  }
  return r;
}

POINT clientOriginInScreen(const Window& window) {
  const RECT w = windowRectInScreen(window);
  const RECT c = clientRectInWindow(window);
  return POINT{w.left + c.left, w.top + c.top};
}

RECT windowRectInSurface(const Window& window) {
  const Window* top = findWindow(topLevelOf(window.handle));
  const RECT screen = windowRectInScreen(window);
  return offsetBy(screen, -top->rect.left, -top->rect.top);
}

RECT clientRectInSurface(const Window& window) {
  const RECT w = windowRectInSurface(window);
  const RECT c = clientRectInWindow(window);
  return offsetBy(c, w.left, w.top);
}

namespace {

// The window's area clipped by every ancestor's client area and the surface.
RECT clipByAncestors(const Window& window, RECT area) {
  if (!isReallyVisible(window.handle)) return RECT{0, 0, 0, 0};
  // The walk starts at the parent, so the window's own client area does not clip it. Once the area
  // is empty, further intersections keep it empty.
  for (const Window* p = window.isChild() ? findWindow(window.parent) : nullptr; p;
       p = p->isChild() ? findWindow(p->parent) : nullptr)
    area = intersection(area, clientRectInSurface(*p));
  const Window* top = findWindow(topLevelOf(window.handle));
  return intersection(area, RECT{0, 0, top->width(), top->height()});
}

}  // namespace

RECT visibleClientInSurface(const Window& window) { return clipByAncestors(window, clientRectInSurface(window)); }

RECT visibleWindowInSurface(const Window& window) { return clipByAncestors(window, windowRectInSurface(window)); }

}  // namespace platform

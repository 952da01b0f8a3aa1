// Layout and hit testing of the non-client area.
#include "platform/window/nonclient.h"

#include "platform/window/geometry.h"

namespace platform {

// Divides the non-client area into rectangles in window coordinates and tells which part a screen
// point falls on. nonClientLayout builds the parts from the style bits and the stored client
// rectangle, which must therefore be up to date. defaultHitTest asks for that layout afresh on
// each test that gets past the client area, and checks the parts before the bare frame.
NonClientLayout nonClientLayout(const Window& window) {
  NonClientLayout l;
  if (window.minimized) {
    l.caption = RECT{0, 0, window.width(), window.height()};
    return l;
  }
  const int w = window.width();
  l.frame = frameWidth(window.style, window.exStyle);
  const int f = l.frame;
  int top = f;
  if ((window.style & WS_CAPTION) == WS_CAPTION) {
    const bool tool = (window.exStyle & WS_EX_TOOLWINDOW) != 0;
    const int height = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    l.caption = RECT{f, f, w - f, f + height};
    top += height;
    if (window.style & WS_SYSMENU) {
      // Buttons 2 pixels in from the caption's edges, the close box at the right.
      const int bh = height - 5, bw = GetSystemMetrics(SM_CXSIZE) - 2, by = f + 2;
      l.closeBox = RECT{w - f - 2 - bw, by, w - f - 2, by + bh};
      // With a frame of 4 and a caption 20 high, the buttons span y 6 to 21 in a caption that ends
      // at 24. The other two boxes adjoin each other, 2 pixels left of the close box, and either
      // style bit lays out both.
      int right = l.closeBox.left - 2;
      if (!tool && (window.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
        l.maximizeBox = RECT{right - bw, by, right, by + bh};
        l.minimizeBox = RECT{right - 2 * bw, by, right - bw, by + bh};
      }
      if (!tool) l.systemMenuBox = RECT{f + 1, f + 1, f + 1 + height - 2, f + height - 1};
    }
  }
  const int menu = menuBarHeight(window);
  if (menu > 0) l.menuBar = RECT{f, top, w - f, top + menu};
  // The bars are placed outward from the stored client rectangle, so they follow a window
  // procedure that answered WM_NCCALCSIZE in its own way.
  const RECT c = window.client;
  if (window.style & WS_VSCROLL) l.verticalScroll = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  if (window.style & WS_HSCROLL)
    l.horizontalScroll = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  if ((window.style & WS_VSCROLL) && (window.style & WS_HSCROLL))
    l.sizeBox = RECT{c.right, c.bottom, l.verticalScroll.right, l.horizontalScroll.bottom};
  return l;
}

int defaultHitTest(const Window& window, POINT screen) {
  const RECT outer = windowRectInScreen(window);
  const POINT p{screen.x - outer.left, screen.y - outer.top};
  const int w = window.width(), h = window.height();
  if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return HTNOWHERE;
  if (contains(window.client, p)) return HTCLIENT;
  if (window.minimized) return HTCAPTION;
  const NonClientLayout l = nonClientLayout(window);
  if (contains(l.verticalScroll, p)) return HTVSCROLL;
  if (contains(l.horizontalScroll, p)) return HTHSCROLL;
  if (contains(l.sizeBox, p)) return (window.style & WS_THICKFRAME) ? HTSIZE : HTBORDER;
  if (contains(l.menuBar, p)) return HTMENU;
  if (contains(l.caption, p)) {
    // The boxes lie inside the caption, so they are tried first; a box that was not laid out is
    // empty and contains no point.
    if (contains(l.closeBox, p)) return HTCLOSE;
    if (contains(l.maximizeBox, p)) return HTMAXBUTTON;
    if (contains(l.minimizeBox, p)) return HTMINBUTTON;
    if (contains(l.systemMenuBox, p)) return HTSYSMENU;
    return HTCAPTION;
  }
  const int f = l.frame;
  if ((window.style & WS_THICKFRAME) && (p.x < f || p.y < f || p.x >= w - f || p.y >= h - f)) {
    // Corners reach as far along the edges as a caption is high.
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    // In a window 200 wide with a frame of 4 and a corner of 20, the point 190,2 is on the top
    // edge and at least 180 across, so it answers HTTOPRIGHT. On the left edge, 2,10 answers
    // HTTOPLEFT.
    const bool left = p.x < corner, right = p.x >= w - corner, topSide = p.y < corner, bottom = p.y >= h - corner;
    if (p.y < f) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= h - f) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < f) return topSide ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return topSide ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // What remains is a frame that cannot be sized, or the client edge.
  return HTBORDER;
}

}  // namespace platform

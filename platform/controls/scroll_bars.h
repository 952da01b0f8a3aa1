// Where scroll-bar states live and how a bar is reached and drawn, whatever holds it: a
// "scrollbar" control holds one (SB_CTL), an edit or list box its window's two (SB_VERT, SB_HORZ).
// Bar coordinates are the control's client coordinates for SB_CTL and window coordinates (the
// non-client area included) for a window's bars.
#pragma once

#include "platform/controls/scroll_geometry.h"

namespace platform::controls {

// The two bars of a window, owned by the control that has them.
struct WindowScrollBars {
  ScrollState vertical;
  ScrollState horizontal;
  WindowScrollBars() {
    // A window's own bars start with the range 0 to 100.
    vertical.max = horizontal.max = 100;
  }
  ScrollState& of(int bar) { return bar == SB_HORZ ? horizontal : vertical; }
};

// The owning control registers its bars after WM_NCCREATE and withdraws them at WM_NCDESTROY.
void registerWindowScrollBars(HWND window, WindowScrollBars* bars);
void withdrawWindowScrollBars(HWND window);

// The state of a bar: null when the window has no such bar.
ScrollState* scrollStateOf(HWND window, int bar);
bool isVerticalBar(HWND window, int bar);
// The bar's rectangle in bar coordinates; empty when it does not show.
RECT barRect(HWND window, int bar);
// A client point of `window` in bar coordinates.
POINT barPointFromClient(HWND window, int bar, POINT client);
ScrollLayout barLayout(HWND window, int bar);

// Draws a bar in `dc` (bar coordinates) with the given shaft brush.
void paintScrollBar(HDC dc, const ScrollLayout& layout, const ScrollState& s, bool enabled, HBRUSH shaft);
// Draws a bar at once through a DC of its own (the control's client DC, or the window DC). A
// window's bars are otherwise drawn with its frame (platform::paintScrollBarsOf, the window
// manager's scroll-bar hook).
void paintBarNow(HWND window, int bar);

// Where a bar's notifications go: the control's parent with the control in lParam (SB_CTL), or the
// window itself with lParam 0.
void sendScrollCode(HWND window, int bar, int code, int position);

}  // namespace platform::controls

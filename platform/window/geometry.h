// Window geometry: non-client insets, client rectangles and the mapping between coordinate systems.
#pragma once

#include "platform/window/window.h"

namespace platform {

struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The frame (thick 4, dialog or modal 3, border 1), client edge, caption, menu bar and scroll bars
// around the client area. A minimised top level is all caption bar, with no client area.
Insets nonClientInsets(const Window& window);
// The width of the frame alone (no caption, menu or scroll bars).
int frameWidth(DWORD style, DWORD exStyle);
int menuBarHeight(const Window& window);
// The sunken client edge (WS_EX_CLIENTEDGE 2, WS_EX_STATICEDGE 1) inside the menu bar.
int clientEdgeWidth(DWORD exStyle);

// The client rectangle the frame leaves, relative to the window's top-left corner (never inverted).
RECT standardClientRect(const Window& window);
// Recomputes the window's client rectangle through WM_NCCALCSIZE; answers whether it changed.
bool recomputeClientRect(HWND window);
inline RECT clientRectInWindow(const Window& window) { return window.client; }
RECT windowRectInScreen(const Window& window);
POINT clientOriginInScreen(const Window& window);

// Rectangles in the pixels of the top level's surface.
RECT windowRectInSurface(const Window& window);
RECT clientRectInSurface(const Window& window);
// The part of the client area (or of the whole window) that can show: clipped by every ancestor's
// client area and by the surface; empty when the window is not visible.
RECT visibleClientInSurface(const Window& window);
RECT visibleWindowInSurface(const Window& window);

// Rectangle arithmetic shared by the window manager.
RECT intersection(const RECT& a, const RECT& b);
RECT unionOf(const RECT& a, const RECT& b);
bool isEmpty(const RECT& r);
RECT offsetBy(const RECT& r, int dx, int dy);
bool contains(const RECT& r, POINT p);

}  // namespace platform

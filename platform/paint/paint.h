// Update areas, the WM_PAINT synthesis and the device contexts of windows.
#pragma once

#include "platform/window/window.h"

namespace platform {

// Adds `rect` (client coordinates; null: the whole client area) to the window's update area.
// `children`: also invalidate the visible children it covers, unless the window has WS_CLIPCHILDREN
// (which only stops the spreading: a parent's drawing is not clipped around its children, who
// paint after it).
// `frame`: the non-client area is repainted too. Hidden windows keep no update area.
void invalidateWindow(HWND window, const RECT* rect, bool erase, bool frame, bool children);
// The whole window and every visible descendant, with erase and frame, whatever WS_CLIPCHILDREN says
// (showing, resizing, redrawing switched back on).
void invalidateSubtree(HWND window);
// Marks the non-client area for repainting (WM_NCPAINT from the next BeginPaint or erase).
void invalidateFrame(HWND window);
// Invalidates the area of a parent's client area (parent client coordinates) with erase, and the
// children of the parent that it covers; for a top level, nothing (its surface goes with it).
void invalidateParentArea(HWND child, const RECT& rectInParent);
// Sends WM_NCPAINT and WM_ERASEBKGND at once to the window and its descendants that have a pending
// erase, parents first; their WM_PAINT follows later and does not erase again.
void eraseNow(HWND window);
// Paints, through WM_PAINT sent at once, the window and its descendants that need it.
void paintNow(HWND window);
// The first window, parents before children, that needs WM_PAINT and passes the filter.
HWND windowNeedingPaint(HWND filter);
bool needsPaint(const Window& window);
// Releases the device contexts still open on a window being destroyed.
void releaseDCsOf(HWND window);
int openWindowDCCount();
// Releases every DC the window manager handed out (the layer's reset).
void releaseAllDCs();

// DefWindowProcA's answers.
LRESULT defaultEraseBackground(HWND window, HDC dc);
void defaultPaint(HWND window);
void defaultNonClientPaint(HWND window);

// Tells the presenter that pixels of the window's top level changed.
void surfaceChanged(HWND window, const RECT& areaInSurface);

}  // namespace platform

// Device contexts over a window's surface, made by the window manager for GetDC and BeginPaint.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win32/types.h"

namespace platform {

// A device context that draws into `surface` with its logical origin (0, 0) at `origin` (surface
// pixels) and every pixel clipped to `clip` (surface pixels, inclusive-exclusive). The window is
// what WindowFromDC answers.
HDC createSurfaceDC(Surface* surface, POINT origin, const RECT& clip, HWND window);
// Frees a device context made by createSurfaceDC, with whatever it still selects.
void releaseSurfaceDC(HDC dc);

}  // namespace platform

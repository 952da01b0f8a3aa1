// Placement of windows: the core of SetWindowPos, z-order, minimised and maximised states.
#pragma once

#include "platform/window/window.h"

namespace platform {

// Internal SetWindowPos flags telling DefWindowProcA's WM_WINDOWPOSCHANGED that the client area kept
// its size or its place, so that no WM_SIZE or WM_MOVE follows.
constexpr UINT kSwpNoClientSize = 0x0800;
constexpr UINT kSwpNoClientMove = 0x1000;

// Moves the window to the top of its siblings' z-order; a top level's owned windows stay above it.
void raiseToTop(HWND window);
// The top-level windows whose owner is `owner`, in z-order.
std::vector<HWND> ownedWindows(HWND owner);
// Resizes a top level's surface, keeping the pixels both sizes share. A top level that was never
// shown has no pixels: nothing can draw into a hidden window, and one that is sized, or never
// shown at all, after it was made would fill a surface of its first size for nothing.
void resizeSurface(Window& window);
void resetPlacement();

}  // namespace platform

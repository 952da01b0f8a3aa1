// Mouse routing: the window under a point, capture and double clicks.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// The window that takes mouse input at a screen point, with its WM_NCHITTEST answer: the top-most
// visible top level there, then down through the visible children under the point. A window that
// answers HTTRANSPARENT lets the windows below it (or its parent) have the point; a disabled child
// leaves it to its parent. Null over no window. A display names the top level it delivered the
// point to (`deliveredTo`): the server's stacking decided, so the hit test starts there when that
// window holds the point.
HWND windowAtScreenPoint(POINT screen, int* hit, HWND deliveredTo = nullptr);

void forgetMouseWindow(HWND window);

}  // namespace platform

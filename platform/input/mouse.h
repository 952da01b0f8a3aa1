// Mouse routing: the window under a point, capture and double clicks.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// The window that takes mouse input at a screen point, with its WM_NCHITTEST answer: the top-most
// visible top level there, then down through the visible children under the point. A window that
// answers HTTRANSPARENT lets the windows below it (or its parent) have the point; a disabled child
// leaves it to its parent. Null over no window.
HWND windowAtScreenPoint(POINT screen, int* hit);

void forgetMouseWindow(HWND window);

}  // namespace platform

// The menu bar in a window's frame: its items' places on the screen.
#pragma once

#include <vector>

#include "platform/win32/user.h"

namespace platform {

// The bar items of the window's menu in screen coordinates (empty without a real menu bar).
std::vector<RECT> barItemsOnScreen(HWND window);
// Repaints the frame, and so the bar, at once.
void repaintBar(HWND window);

}  // namespace platform

// The caption drag: the modal loop in which a window follows the pointer.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// DefWindowProcA's SC_MOVE while the left button is down: the window follows the pointer from
// `start` (screen coordinates) until the button goes up, and Escape puts it back. Without a window
// manager the caption is the only way the user has to move a window.
void trackWindowMove(HWND window, POINT start);

}  // namespace platform

// The system menu of a window with WS_SYSMENU, made afresh each time it opens.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// Restore, Minimize, Maximize, a separator and Close, grayed by the window's state; the caller
// destroys it. Commands are the SC_* values, chosen as WM_SYSCOMMAND.
HMENU makeSystemMenu(HWND window);

}  // namespace platform

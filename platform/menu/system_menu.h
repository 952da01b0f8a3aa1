// The system menu of a window with WS_SYSMENU: made afresh each time it opens, unless the window
// asked for a copy of its own (GetSystemMenu), which then shows and keeps its changes.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// Restore, Minimize, Maximize, a separator and Close, grayed by the window's state; the caller
// destroys it. Commands are the SC_* values, chosen as WM_SYSCOMMAND.
HMENU makeSystemMenu(HWND window);
// Grays Restore, Minimize and Maximize (where the menu still has them) by the window's state now.
void updateSystemMenu(HWND window, HMENU menu);
// The window's own copy, or null when it has none.
HMENU keptSystemMenu(HWND window);
// Destroys the window's copy, if any: the window is going.
void dropSystemMenu(HWND window);

}  // namespace platform

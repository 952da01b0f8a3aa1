// Activation of top-level windows and the keyboard focus.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// Makes `window` (a top level, or null) the active window: WM_NCACTIVATE and WM_ACTIVATE to the old
// one, then to the new one, which comes to the top; the focus then moves into it (or goes away
// when it is minimised or null). `how` is WA_ACTIVE or WA_CLICKACTIVE.
void activateWindow(HWND window, int how);
// The window (and so its subtree) is hidden: the focus leaves it for its parent; a hidden active
// top level hands the activation to its owner or the next visible top level.
void onWindowHidden(HWND window);
void onWindowDisabled(HWND window);
// A minimised active window keeps the activation but not the focus.
void onWindowMinimized(HWND window);
// Forgets every reference to a window being freed (focus, activation, capture, clicks).
void forgetWindow(HWND window);
// The next window to activate when `leaving` goes: its owner when that can take it, else the
// top-most visible, enabled top level; null when there is none.
HWND nextWindowToActivate(HWND leaving);

void resetFocus();

}  // namespace platform

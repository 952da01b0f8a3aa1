// What the layer's own dialogs share: disabling their owners and their modal loop with the
// dialog keys.
#pragma once

#include <functional>
#include <vector>

#include "platform/win32/types.h"
#include "platform/win32/user.h"

namespace platform {

// Disables the owner (or, task-modal without an owner, every enabled top level) and gives the
// list back for enableWindows.
std::vector<HWND> disableForDialog(HWND owner, bool taskModal);
void enableWindows(const std::vector<HWND>& windows);

// Retrieves and dispatches the program's messages (timers and windows keep running, with no
// accelerator step) until `finished` answers true. `dialogKey` sees each key message first and
// answers whether it took it.
void runDialogLoop(const std::function<bool()>& finished, const std::function<bool(const MSG&)>& dialogKey);

// Moves the focus to the next (or previous) child of `dialog` that takes the Tab key.
void focusNextTabStop(HWND dialog, bool backwards);

}  // namespace platform

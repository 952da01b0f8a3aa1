// What the layer's own dialogs share: disabling their owners and their modal loop with the
// dialog keys.
#pragma once

#include <functional>
#include <vector>

#include "platform/win32/types.h"
#include "platform/win32/user.h"

namespace platform {

// What a modal dialog takes from the windows under it for its time.
struct DialogHold {
  std::vector<HWND> disabled;
  HWND focus = nullptr;  // where the keyboard was
};

// Disables the owner (or, task-modal without an owner, every enabled top level), noting where the
// focus was first.
DialogHold holdForDialog(HWND owner, bool taskModal);
void enableWindows(const std::vector<HWND>& windows);

// Retrieves and dispatches the program's messages (timers and windows keep running, with no
// accelerator step) until `finished` answers true. `dialogKey` sees each key message first and
// answers whether it took it.
void runDialogLoop(const std::function<bool()>& finished, const std::function<bool(const MSG&)>& dialogKey);
// runDialogLoop for the dialog `box` under `hold`: when a handler it dispatched throws, the
// windows are enabled again and the box destroyed before the exception goes on, so that no box is
// left on the screen whose loop no longer runs.
void runModalLoop(HWND box, const DialogHold& hold, const std::function<bool()>& finished,
                  const std::function<bool(const MSG&)>& dialogKey);
// Ends the dialog `box`: enables what it held and destroys it. The focus goes back where it was
// before the box when that window can still take it (a field of a modeless dialog in front of the
// owner: the user goes on typing there); otherwise the owner is activated, unless something else
// (another modal dialog) still holds it disabled; the box's going has then activated that dialog,
// which keeps the keyboard.
void endModalDialog(HWND box, const DialogHold& hold, HWND owner);

// The dialog manager's part of a dialog's window procedure, for the messages the dialog's own
// procedure leaves to it (DefDlgProc's, then DefWindowProcA's): made inactive, the dialog notes the
// control that has the keyboard; activated again, or given the focus itself, it gives the keys back
// to that control, caret and selection as they were, or to its first tab stop. A window manager
// may take the activation away and give it back while the dialog is up (twm, as the pointer moves);
// the dialog window itself would otherwise take the keys, and the name typed would go nowhere.
LRESULT defDialogProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// A dialog window of class `className` (registered on first use with `procedure`) whose client
// area is `width` x `height`, centred on its owner or the screen, below the owner's menu bar.
HWND createDialogWindow(const char* className, WNDPROC procedure, const char* title, HWND owner, int width, int height);
inline RECT placeAt(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }
// A control of the dialog with the dialog font; `id` comes back in its WM_COMMAND.
HWND createDialogControl(HWND dialog, const char* cls, const char* text, DWORD style, RECT place, int id);

}  // namespace platform

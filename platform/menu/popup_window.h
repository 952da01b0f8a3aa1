// The popup window that shows one menu while it is tracked: it holds the menu, its layout and the
// highlighted item, and paints from them only.
#pragma once

#include "platform/menu/menu_geometry.h"
#include "platform/win32/user.h"

namespace platform {

// Opens a popup window for `menu` owned by `owner`, its outer top-left corner at `at` (screen),
// kept on the screen and clear of `exclude` as placePopup says. Shown without taking the activation.
HWND openPopupWindow(HWND owner, HMENU menu, POINT at, const RECT& exclude);

// Null when the window is not a popup menu window.
HMENU popupMenuOf(HWND popup);
int popupHighlight(HWND popup);
// Compares, assigns and repaints.
void setPopupHighlight(HWND popup, int index);
// The item at a screen point, or -1 (also outside the popup).
int popupItemAtScreen(HWND popup, POINT screen);
// The item's rectangle in screen coordinates.
RECT popupItemOnScreen(HWND popup, int index);

}  // namespace platform

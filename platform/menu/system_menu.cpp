// The system menu's items and their states.
#include "platform/menu/system_menu.h"

#include "platform/win32/menus.h"

namespace platform {

HMENU makeSystemMenu(HWND window) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const bool iconic = IsIconic(window), zoomed = IsZoomed(window);
  const auto state = [](bool enabled) { return enabled ? MF_ENABLED : MF_GRAYED; };
  const HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING | state(iconic || zoomed), SC_RESTORE, "&Restore");
  AppendMenuA(menu, MF_STRING | state((style & WS_MINIMIZEBOX) && !iconic), SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(menu, MF_STRING | state((style & WS_MAXIMIZEBOX) && !zoomed), SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return menu;
}

}  // namespace platform

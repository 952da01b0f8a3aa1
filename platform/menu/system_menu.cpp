// The system menu's items and their states, and the copies windows keep of it.
#include "platform/menu/system_menu.h"

#include <map>

#include "platform/menu/menu.h"
#include "platform/win32/menus.h"

namespace platform {
namespace {

// Window -> its copy. An entry counts only while its menu still names that window, so entries
// left over from a reset of the tables never answer for a new window or a new menu.
std::map<HWND, HMENU>& copies() {
  static std::map<HWND, HMENU>* table = new std::map<HWND, HMENU>;  // outlives static teardown
  return *table;
}

}  // namespace

HMENU makeSystemMenu(HWND window) {
  const HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  updateSystemMenu(window, menu);
  return menu;
}

void updateSystemMenu(HWND window, HMENU menu) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const bool iconic = IsIconic(window), zoomed = IsZoomed(window);
  const auto state = [](bool enabled) { return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED); };
  EnableMenuItem(menu, SC_RESTORE, state(iconic || zoomed));
  EnableMenuItem(menu, SC_MINIMIZE, state((style & WS_MINIMIZEBOX) && !iconic));
  EnableMenuItem(menu, SC_MAXIMIZE, state((style & WS_MAXIMIZEBOX) && !zoomed));
}

HMENU keptSystemMenu(HWND window) {
  const auto it = copies().find(window);
  if (it == copies().end()) return nullptr;
  const Menu* m = findMenu(it->second);
  if (m && m->systemMenuOf == window) return it->second;
  copies().erase(it);
  return nullptr;
}

void dropSystemMenu(HWND window) {
  if (const HMENU menu = keptSystemMenu(window)) destroyMenuTree(menu);
  copies().erase(window);
}

}  // namespace platform

using namespace platform;

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (revert) {
    dropSystemMenu(window);
    return nullptr;
  }
  if (!IsWindow(window) || !(GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU)) return nullptr;
  if (const HMENU kept = keptSystemMenu(window)) return kept;
  const HMENU menu = makeSystemMenu(window);
  findMenu(menu)->systemMenuOf = window;
  copies()[window] = menu;
  return menu;
}

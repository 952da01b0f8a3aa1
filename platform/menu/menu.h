// Menu objects: their items, the table that names them and the look-up of an item.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/menus.h"

namespace platform {

struct MenuItem {
  UINT flags = 0;  // MF_POPUP, MF_SEPARATOR and the state bits MF_GRAYED, MF_DISABLED, MF_CHECKED
  UINT_PTR id = 0;
  HMENU submenu = nullptr;  // owned by the item: destroyed with its menu unless removed first
  std::string text;

  bool isSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool isPopup() const { return (flags & MF_POPUP) != 0; }
  bool isEnabled() const { return !(flags & (MF_GRAYED | MF_DISABLED)); }
};

struct Menu {
  bool bar = false;
  std::vector<MenuItem> items;
  // The bar item shown highlighted while the bar is tracked, or -1.
  int highlighted = -1;
  // The window whose own system menu this is (GetSystemMenu), or null.
  HWND systemMenuOf = nullptr;
};

Menu* findMenu(HMENU handle);
HMENU addMenu(bool bar);
// Destroys the menu and the submenus of its popup items; false when the handle names nothing.
bool destroyMenuTree(HMENU handle);

// An item found by position or, depth first through submenus, by command.
struct ItemRef {
  HMENU menu = nullptr;
  int index = -1;
  MenuItem& item() const { return findMenu(menu)->items[static_cast<size_t>(index)]; }
};
bool locateItem(HMENU menu, UINT item, UINT flags, ItemRef* out);

// The text before "\t" (shown as the label) and after it (the accelerator, shown right-aligned).
std::string labelOf(const std::string& text);
std::string acceleratorOf(const std::string& text);
// The lower-case character after the first single "&" of the label, or 0.
char mnemonicOf(const std::string& text);

int liveMenuCount();
void resetMenus();

}  // namespace platform

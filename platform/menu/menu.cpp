// The menu table and the rules that name an item.
#include "platform/menu/menu.h"

#include <cctype>
#include <memory>

#include "platform/handles.h"
#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

// Keeps all menus in one handle table and finds items inside them. Items refer to submenus by
// handle, so look-up and destruction go back through the table at each level. The text helpers
// split an item's string into label, accelerator and mnemonic.
constexpr int kFirstMenuHandle = 0x80000;

// Menu handles start at 0x80000, apart from windows, DCs and GDI objects.
HandleTable<Menu>& menus() {
  // Allocated once and never deleted, so it stays usable while other statics are destroyed at
  // exit.
  static HandleTable<Menu>* table = new HandleTable<Menu>(kFirstMenuHandle);
  return *table;
}

bool locateByCommand(HMENU handle, UINT_PTR id, ItemRef* out, int depth) {
  Menu* m = findMenu(handle);
  // A menu reachable from itself would recurse for ever; no sane menu is nested this deep.
  if (!m || depth > 64) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    // Popups and separators never match by command; the first match in item order wins, with a
    // popup's contents searched before the items after it.
    if (!item.isPopup() && !item.isSeparator() && item.id == id) {
      *out = ItemRef{handle, static_cast<int>(i)};
      return true;
    }
    if (item.isPopup() && locateByCommand(item.submenu, id, out, depth + 1)) return true;
  }
  return false;
}

}  // namespace

Menu* findMenu(HMENU handle) { return menus().find(handleValue(handle)); }

HMENU addMenu(bool bar) {
  auto menu = std::make_unique<Menu>();
  menu->bar = bar;
  return handleOf<HMENU>(menus().add(std::move(menu)));
}

bool destroyMenuTree(HMENU handle) {
  // Leaves the table before its submenus are visited, so a menu reachable from itself is not found
  // a second time and the recursion ends.
  std::unique_ptr<Menu> menu = menus().remove(handleValue(handle));
  if (!menu) return false;
  for (const MenuItem& item : menu->items)
    if (item.isPopup()) destroyMenuTree(item.submenu);
  return true;
}

bool locateItem(HMENU menu, UINT item, UINT flags, ItemRef* out) {
  Menu* m = findMenu(menu);
  if (!m) return false;
  // A position counts in this menu only, while a command is also sought in submenus.
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *out = ItemRef{menu, static_cast<int>(item)};
    return true;
  }
  return locateByCommand(menu, item, out, 0);
}

std::string labelOf(const std::string& text) { return text.substr(0, text.find('\t')); }

std::string acceleratorOf(const std::string& text) {
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char mnemonicOf(const std::string& text) {
  const std::string label = labelOf(text);
  // "Save && E&xit" skips the doubled ampersand and gives 'x'. A lone "&" at the end has no
  // character after it and is ignored.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
    ++i;  // "&&" is a literal ampersand
  }
  return 0;
}

int liveMenuCount() { return menus().liveCount(); }

void resetMenus() {
  menus() = HandleTable<Menu>(kFirstMenuHandle);
}

const ModuleReset menusReset(ResetStage::ObjectTables, resetMenus);

}  // namespace platform

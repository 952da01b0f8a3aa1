// The Win32 calls that make, change and query menus.
#include <algorithm>
#include <cstring>

#include "platform/menu/menu.h"
#include "platform/win32/kernel.h"

using namespace platform;

namespace {

// The bits an item keeps; the others only say how the call finds or changes the item.
constexpr UINT kItemBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK |
                           MF_MENUBARBREAK | MF_HELP;

// Builds an item without touching a menu; `*out` is written only on success. `id` is a command for
// plain items but a submenu handle for popups.
bool makeItem(UINT flags, UINT_PTR id, LPCSTR text, MenuItem* out) {
  // Pictures and owner-drawn items are not part of this layer; refuse them rather than show nothing.
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  MenuItem item;
  item.flags = flags & kItemBits;
  if (item.isSeparator()) {
    // A separator keeps neither id, text nor submenu; clearing the popup bit stops later code from
    // following its null submenu.
    item.flags &= ~MF_POPUP;
  } else {
    if (item.isPopup()) {
      item.submenu = reinterpret_cast<HMENU>(id);
      // Popups must name a live menu when they are made.
      if (!findMenu(item.submenu)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      }
    } else {
      item.id = id;
    }
    item.text = text ? text : "";
  }
  *out = std::move(item);
  return true;
}

Menu* menuOrFail(HMENU menu) {
  Menu* m = findMenu(menu);
  if (!m) SetLastError(ERROR_INVALID_PARAMETER);
  return m;
}

}  // namespace

HMENU CreateMenu() { return addMenu(true); }

HMENU CreatePopupMenu() { return addMenu(false); }

BOOL DestroyMenu(HMENU menu) { return destroyMenuTree(menu); }

BOOL IsMenu(HMENU menu) { return findMenu(menu) != nullptr; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = menuOrFail(menu);
  MenuItem item;
  // The item is built before the list changes, so a refused item leaves the menu as it was.
  if (!m || !makeItem(flags, id, text, &item)) return FALSE;
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = menuOrFail(menu);
  MenuItem item;
  if (!m || !makeItem(flags, id, text, &item)) return FALSE;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    // Positions past the end append: 9 in a menu of three items becomes 3.
    at = std::min<size_t>(position, m->items.size());
  } else {
    ItemRef ref;
    if (!locateItem(menu, position, MF_BYCOMMAND, &ref)) return FALSE;
    // The command may have been found in a submenu, so the insertion moves to the menu that holds
    // it.
    m = findMenu(ref.menu);
    at = static_cast<size_t>(ref.index);
  }
  m->items.insert(m->items.begin() + static_cast<long>(at), std::move(item));
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  ItemRef ref;
  MenuItem item;
  if (!locateItem(menu, position, flags, &ref) || !makeItem(flags, id, text, &item)) return FALSE;
  // Copied before the assignment overwrites it, because the old submenu handle is needed
  // afterwards.
  const MenuItem old = ref.item();
  ref.item() = std::move(item);
  // The replaced submenu is destroyed unless the new item names the same one, which must stay
  // alive.
  if (old.isPopup() && old.submenu != ref.item().submenu) destroyMenuTree(old.submenu);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef ref;
  if (!locateItem(menu, position, flags, &ref)) return FALSE;
  auto& items = findMenu(ref.menu)->items;
  // Only the item goes: a popup's submenu stays in the table, and its handle must be attached
  // again or destroyed by the caller.
  items.erase(items.begin() + ref.index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef ref;
  if (!locateItem(menu, position, flags, &ref)) return FALSE;
  // The copy keeps the submenu handle past the erase, so that, unlike in RemoveMenu, the submenu
  // can be destroyed too.
  const MenuItem old = ref.item();
  auto& items = findMenu(ref.menu)->items;
  items.erase(items.begin() + ref.index);
  if (old.isPopup()) destroyMenuTree(old.submenu);
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  if (!locateItem(menu, item, flags, &ref)) return -1;
  MenuItem& it = ref.item();
  const UINT previous = it.flags & (MF_GRAYED | MF_DISABLED);
  // `flags` both locates the item and gives its new state. MF_ENABLED is zero, so passing neither
  // MF_GRAYED nor MF_DISABLED enables the item.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  if (!locateItem(menu, item, flags, &ref)) return static_cast<DWORD>(-1);
  MenuItem& it = ref.item();
  const DWORD previous = it.flags & MF_CHECKED;
  // Only the check bit changes; leaving out MF_CHECKED removes the mark.
  it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  if (!locateItem(menu, item, flags, &ref)) return static_cast<UINT>(-1);
  const MenuItem& it = ref.item();
  if (!it.isPopup()) return it.flags;
  const Menu* sub = findMenu(it.submenu);
  const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
  // For a popup the item count sits above the low byte of flags: three items and MF_POPUP (0x10)
  // give 0x0310. A submenu that no longer exists counts as zero items.
  return (count << 8) | (it.flags & 0xFF);
}

int GetMenuItemCount(HMENU menu) {
  const Menu* m = menuOrFail(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  const Menu* m = findMenu(menu);
  // The sign is tested before the cast, which would turn a negative position into a huge index.
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  if (it.isPopup()) return static_cast<UINT>(-1);
  // Separators give 0, since makeItem leaves their id unset.
  return static_cast<UINT>(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  const Menu* m = findMenu(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  // Null covers both a bad position and an item that opens no submenu.
  return it.isPopup() ? it.submenu : nullptr;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
  ItemRef ref;
  if (!locateItem(menu, item, flags, &ref)) return 0;
  const std::string& s = ref.item().text;
  // Without a usable buffer the full length is returned, not counting the terminator, so a caller
  // can size one.
  if (!text || size <= 0) return static_cast<int>(s.size());
  // One byte is kept for the terminator: "Open" with size 3 copies "Op" and returns 2. An empty
  // text returns 0, the same as an item that is not found.
  const size_t n = std::min(s.size(), static_cast<size_t>(size) - 1);
  std::memcpy(text, s.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

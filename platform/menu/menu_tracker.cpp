// The tracking loop: input goes to the menus, everything else is dispatched as usual.
#include "platform/menu/menu_tracker.h"

#include <cctype>

#include "platform/input/input.h"
#include "platform/menu/menu.h"
#include "platform/menu/menu_bar.h"
#include "platform/menu/menu_geometry.h"
#include "platform/menu/popup_window.h"
#include "platform/present/presenter.h"

namespace platform {
namespace {

struct OpenPopup {
  HMENU menu;
  HWND window;
};

class Tracker {
 public:
  explicit Tracker(const TrackRequest& r) : r_(r) {}
  UINT_PTR run();
  const std::vector<OpenPopup>& popups() const { return popups_; }

 private:
  void notify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (r_.notify && IsWindow(r_.owner)) SendMessageA(r_.owner, message, wParam, lParam);
  }
  void select(HMENU menu, int index);
  void highlightBar(int index);
  void highlightPopup(size_t level, int index);
  void openSubmenu(HMENU parent, int index, bool highlightFirst);
  void closeFrom(size_t level);
  void choose(HMENU menu, int index);
  void moveBar(int step);
  void onKeyDown(WPARAM key);
  void onChar(char c);
  void onMouse(UINT message, POINT screen);
  bool buttonCounts(UINT message) const;
  Menu* barMenu() const { return r_.bar ? findMenu(r_.bar) : nullptr; }

  TrackRequest r_;
  std::vector<OpenPopup> popups_;
  bool done_ = false;
  bool chosen_ = false;
  UINT_PTR command_ = 0;
  bool mouseSelect_ = false;
  // The bar title the left button went down on, until it comes up: a release over that title is
  // the title's, whatever lies over it.
  int pressedTitle_ = -1;
  // The press that ended the tracking goes on to the window under the pointer.
  bool passPressOn_ = false;
};

Tracker* active = nullptr;

std::vector<bool> selectableItems(const Menu& m) {
  std::vector<bool> out;
  for (const MenuItem& item : m.items) out.push_back(!item.isSeparator());
  return out;
}

int mnemonicItem(const Menu& m, char c) {
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!m.items[i].isSeparator() && mnemonicOf(m.items[i].text) == c) return static_cast<int>(i);
  return -1;
}

void Tracker::select(HMENU menu, int index) {
  const Menu* m = findMenu(menu);
  if (!m || index < 0) return;
  const MenuItem& item = m->items[static_cast<size_t>(index)];
  UINT flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) | MF_HILITE;
  if (mouseSelect_) flags |= MF_MOUSESELECT;
  if (r_.systemMenu) flags |= MF_SYSMENU;
  const UINT id = item.isPopup() ? static_cast<UINT>(index) : static_cast<UINT>(item.id);
  notify(WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
}

void Tracker::highlightBar(int index) {
  Menu* bar = barMenu();
  if (!bar || bar->highlighted == index) return;
  bar->highlighted = index;
  repaintBar(r_.owner);
  select(r_.bar, index);
}

void Tracker::highlightPopup(size_t level, int index) {
  const HWND window = popups_[level].window;
  if (popupHighlight(window) == index) return;
  setPopupHighlight(window, index);
  select(popups_[level].menu, index);
}

// Opens the submenu of item `index` of `parent` (the bar or the innermost popup).
void Tracker::openSubmenu(HMENU parent, int index, bool highlightFirst) {
  const Menu* m = findMenu(parent);
  if (!m || index < 0 || !m->items[static_cast<size_t>(index)].isPopup()) return;
  const HMENU sub = m->items[static_cast<size_t>(index)].submenu;
  notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, r_.systemMenu ? 1 : 0));
  if (!findMenu(sub)) return;
  POINT at;
  RECT exclude;
  if (parent == r_.bar) {
    // Below the title, else above it: a pulldown over its own title would take the release of the
    // press that opened it for a choice.
    exclude = barItemsOnScreen(r_.owner).at(static_cast<size_t>(index));
    at = POINT{exclude.left, exclude.bottom};
  } else {
    // Right of the parent popup, else left of it; moved up as far as needed to stay on the screen.
    const HWND parentWindow = popups_.back().window;
    const RECT item = popupItemOnScreen(parentWindow, index);
    RECT outer;
    GetWindowRect(parentWindow, &outer);
    at = POINT{outer.right - 2, item.top - GetSystemMetrics(SM_CYBORDER)};
    exclude = RECT{outer.left + 2, at.y, at.x, at.y};
  }
  const HWND window = openPopupWindow(r_.owner, sub, at, exclude);
  if (!window) return;
  popups_.push_back(OpenPopup{sub, window});
  if (highlightFirst) {
    if (const Menu* s = findMenu(sub)) highlightPopup(popups_.size() - 1, nextSelectable(selectableItems(*s), -1, 1));
  }
}

void Tracker::closeFrom(size_t level) {
  while (popups_.size() > level) {
    const HWND window = popups_.back().window;
    popups_.pop_back();
    DestroyWindow(window);
  }
}

void Tracker::choose(HMENU menu, int index) {
  const Menu* m = findMenu(menu);
  if (!m || index < 0) return;
  const MenuItem& item = m->items[static_cast<size_t>(index)];
  if (item.isSeparator() || item.isPopup() || !item.isEnabled()) return;
  command_ = item.id;
  chosen_ = true;
  done_ = true;
}

void Tracker::moveBar(int step) {
  Menu* bar = barMenu();
  if (!bar) return;
  const bool wasOpen = !popups_.empty();
  const int next = nextSelectable(selectableItems(*bar), bar->highlighted, step);
  if (next < 0) return;
  closeFrom(0);
  highlightBar(next);
  if (wasOpen) openSubmenu(r_.bar, next, true);
}

void Tracker::onKeyDown(WPARAM key) {
  mouseSelect_ = false;
  Menu* bar = barMenu();
  const bool inBar = popups_.empty();
  switch (key) {
    case VK_MENU:
    case VK_F10:
      done_ = true;
      break;
    case VK_ESCAPE:
      // One level at a time: a bar popup closes to its highlighted title, which the next Escape leaves.
      if (inBar) {
        done_ = true;
      } else {
        closeFrom(popups_.size() - 1);
        if (popups_.empty() && !bar) done_ = true;
      }
      break;
    case VK_LEFT:
      if (popups_.size() > 1) {
        closeFrom(popups_.size() - 1);
      } else {
        moveBar(-1);
      }
      break;
    case VK_RIGHT: {
      if (!inBar) {
        const size_t level = popups_.size() - 1;
        const int lit = popupHighlight(popups_[level].window);
        const Menu* m = findMenu(popups_[level].menu);
        if (m && lit >= 0 && m->items[static_cast<size_t>(lit)].isPopup()) {
          openSubmenu(popups_[level].menu, lit, true);
          break;
        }
      }
      moveBar(1);
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (inBar) {
        if (bar && bar->highlighted >= 0) openSubmenu(r_.bar, bar->highlighted, true);
      } else if (const Menu* m = findMenu(popups_.back().menu)) {
        const size_t level = popups_.size() - 1;
        highlightPopup(level, nextSelectable(selectableItems(*m), popupHighlight(popups_[level].window),
                                             key == VK_DOWN ? 1 : -1));
      }
      break;
    case VK_RETURN:
      if (inBar) {
        if (!bar || bar->highlighted < 0) break;
        if (bar->items[static_cast<size_t>(bar->highlighted)].isPopup()) {
          openSubmenu(r_.bar, bar->highlighted, true);
        } else {
          choose(r_.bar, bar->highlighted);
        }
      } else {
        const OpenPopup top = popups_.back();
        const int lit = popupHighlight(top.window);
        const Menu* m = findMenu(top.menu);
        if (!m || lit < 0) break;
        if (m->items[static_cast<size_t>(lit)].isPopup()) {
          openSubmenu(top.menu, lit, true);
        } else {
          choose(top.menu, lit);
        }
      }
      break;
    default:
      break;
  }
}

void Tracker::onChar(char c) {
  mouseSelect_ = false;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool inBar = popups_.empty();
  const HMENU menu = inBar ? r_.bar : popups_.back().menu;
  const Menu* m = findMenu(menu);
  const int index = m ? mnemonicItem(*m, lower) : -1;
  if (index < 0) {
    MessageBeep(0);
    return;
  }
  if (inBar) {
    highlightBar(index);
  } else {
    highlightPopup(popups_.size() - 1, index);
  }
  if (m->items[static_cast<size_t>(index)].isPopup()) {
    openSubmenu(menu, index, true);
  } else {
    choose(menu, index);
  }
}

bool Tracker::buttonCounts(UINT message) const {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK) return true;
  return r_.rightButton && (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK);
}

void Tracker::onMouse(UINT message, POINT screen) {
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                    message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
  const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
  if ((down || up) && !buttonCounts(message)) {
    if (down) done_ = true;  // another button pressed anywhere dismisses the menu
    return;
  }
  mouseSelect_ = true;
  const std::vector<RECT> barItems = r_.bar ? barItemsOnScreen(r_.owner) : std::vector<RECT>{};
  bool overPressedTitle = false;
  if (up) {
    overPressedTitle = pressedTitle_ >= 0 && static_cast<size_t>(pressedTitle_) < barItems.size() &&
                       PtInRect(&barItems[static_cast<size_t>(pressedTitle_)], screen);
    pressedTitle_ = -1;
  }
  // Innermost popup first: cascades lie over their parents.
  for (size_t level = overPressedTitle ? 0 : popups_.size(); level-- > 0;) {
    RECT outer;
    GetWindowRect(popups_[level].window, &outer);
    if (!PtInRect(&outer, screen)) continue;
    const int index = popupItemAtScreen(popups_[level].window, screen);
    const Menu* m = findMenu(popups_[level].menu);
    if (index < 0 || !m) return;
    const HMENU menu = popups_[level].menu;
    if (up) {
      choose(menu, index);
      return;
    }
    const bool sameCascade = popups_.size() > level + 1 && popupHighlight(popups_[level].window) == index;
    if (!sameCascade) closeFrom(level + 1);
    highlightPopup(level, m->items[static_cast<size_t>(index)].isSeparator() ? -1 : index);
    if (!sameCascade && m->items[static_cast<size_t>(index)].isPopup()) openSubmenu(menu, index, false);
    return;
  }
  const int index = itemAt(barItems, screen);
  Menu* bar = barMenu();
  if (index >= 0 && bar) {
    if (up) {
      if (!bar->items[static_cast<size_t>(index)].isPopup()) choose(r_.bar, index);
      return;
    }
    if (down) pressedTitle_ = index;
    if (index == bar->highlighted) {
      // A click on the open title closes the menu; on a title left lit by Escape (or by hovering
      // after it) it opens the title's menu again.
      if (down && !popups_.empty()) {
        done_ = true;
      } else if (down) {
        openSubmenu(r_.bar, index, false);
      }
      return;
    }
    const bool open = !popups_.empty() || down || (GetKeyState(VK_LBUTTON) < 0);
    closeFrom(0);
    highlightBar(index);
    if (open) openSubmenu(r_.bar, index, false);
    return;
  }
  if (!down) return;
  // A press outside every menu dismisses it. With a pulldown open it does nothing else; with only
  // a title lit (a pulldown closed by Escape) the user sees no menu, and the press is the click
  // they meant for the window under the pointer.
  done_ = true;
  passPressOn_ = popups_.empty();
}

bool isKeyDown(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }
bool isKeyUp(UINT m) { return m == WM_KEYUP || m == WM_SYSKEYUP; }
bool isCharacter(UINT m) { return m == WM_CHAR || m == WM_SYSCHAR; }
bool isMouse(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK); }

UINT_PTR Tracker::run() {
  const HWND previousCapture = SetCapture(r_.owner);
  notify(WM_ENTERMENULOOP, r_.bar ? FALSE : TRUE, 0);
  notify(WM_INITMENU, reinterpret_cast<WPARAM>(r_.bar ? r_.bar : r_.popup), 0);
  if (r_.popup && findMenu(r_.popup)) {
    notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(r_.popup), MAKELPARAM(0, r_.systemMenu ? 1 : 0));
    if (const HWND window = openPopupWindow(r_.owner, r_.popup, r_.at, RECT{r_.at.x, r_.at.y, r_.at.x, r_.at.y})) {
      popups_.push_back(OpenPopup{r_.popup, window});
      if (r_.keyboard)
        highlightPopup(0, nextSelectable(selectableItems(*findMenu(r_.popup)), -1, 1));
    }
  } else if (r_.bar && r_.barItem >= 0) {
    mouseSelect_ = !r_.keyboard;
    if (mouseSelect_) pressedTitle_ = r_.barItem;
    highlightBar(r_.barItem);
    if (r_.openBarItem) {
      if (barMenu()->items[static_cast<size_t>(r_.barItem)].isPopup()) {
        openSubmenu(r_.bar, r_.barItem, r_.keyboard);
      } else if (r_.keyboard) {
        choose(r_.bar, r_.barItem);  // Alt and the mnemonic of a plain bar item choose it at once
      }
    }
  }
  if (popups_.empty() && !barMenu()) done_ = true;

  MSG msg;
  while (!done_) {
    if (!IsWindow(r_.owner) || GetCapture() != r_.owner) break;
    GetMessageA(&msg, nullptr, 0, 0);
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the program's loop still has to see it
      break;
    }
    if (isKeyDown(msg.message)) {
      TranslateMessage(&msg);
      onKeyDown(msg.wParam);
    } else if (isCharacter(msg.message)) {
      onChar(static_cast<char>(msg.wParam));
    } else if (isMouse(msg.message)) {
      onMouse(msg.message, msg.pt);
    } else if (!isKeyUp(msg.message)) {
      DispatchMessageA(&msg);
    }
  }

  // Keys pressed in the menu were the menu's: an Alt that closed it must not reopen the bar on release.
  cancelAltAlone();
  closeFrom(0);
  if (Menu* bar = barMenu(); bar && bar->highlighted >= 0) {
    bar->highlighted = -1;
    repaintBar(r_.owner);
  }
  if (GetCapture() == r_.owner) {
    ReleaseCapture();
    if (previousCapture && IsWindow(previousCapture)) SetCapture(previousCapture);
  }
  if (passPressOn_) putBackLastInput();
  notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  notify(WM_EXITMENULOOP, r_.bar ? FALSE : TRUE, 0);
  if (!chosen_ || !IsWindow(r_.owner)) return 0;
  if (!r_.returnCommand) {
    if (r_.systemMenu) {
      POINT cursor;
      GetCursorPos(&cursor);
      PostMessageA(r_.owner, WM_SYSCOMMAND, command_, MAKELPARAM(cursor.x, cursor.y));
    } else {
      PostMessageA(r_.owner, WM_COMMAND, MAKEWPARAM(command_, 0), 0);
    }
  }
  return command_;
}

}  // namespace

UINT_PTR trackMenu(const TrackRequest& request, bool* started) {
  *started = active == nullptr && IsWindow(request.owner);
  if (!*started) return 0;
  Tracker tracker(request);
  active = &tracker;
  struct Clear {
    ~Clear() { active = nullptr; }
  } clear;
  // Presses anywhere on the screen reach the tracking; the pointer is given back however the
  // tracking ends (a throw from a handler, the owner destroyed).
  struct HeldPointer {
    HeldPointer() { presenter().holdPointer(); }
    ~HeldPointer() { presenter().releasePointer(); }
  } held;
  return tracker.run();
}

std::vector<HWND> openMenuWindows() {
  std::vector<HWND> out;
  if (active)
    for (const OpenPopup& p : active->popups()) out.push_back(p.window);
  return out;
}

}  // namespace platform

// Where menu tracking starts: DefWindowProcA's SC_KEYMENU and SC_MOUSEMENU, and TrackPopupMenu.
#include <cctype>

#include "platform/menu/menu.h"
#include "platform/menu/menu_bar.h"
#include "platform/menu/menu_geometry.h"
#include "platform/menu/menu_paint.h"
#include "platform/menu/menu_tracker.h"
#include "platform/menu/system_menu.h"
#include "platform/window/geometry.h"
#include "platform/window/hooks.h"
#include "platform/window/nonclient.h"

namespace platform {
namespace {

// Turns a system command or a TrackPopupMenu call into a TrackRequest and hands it to trackMenu,
// which returns once the menu is closed. trackMenuOf separates mouse from keyboard: the mouse
// picks a bar item by position, a key picks one by mnemonic, and both can lead to the system menu
// instead.
void trackSystemMenu(HWND window, bool keyboard) {
  const Window* w = findWindow(window);
  if (!w || !(w->style & WS_SYSMENU)) return;
  const NonClientLayout l = nonClientLayout(*w);
  const RECT outer = windowRectInScreen(*w);
  TrackRequest r;
  r.owner = window;
  const HMENU kept = keptSystemMenu(window);
  if (kept) updateSystemMenu(window, kept);
  r.popup = kept ? kept : makeSystemMenu(window);
  r.systemMenu = true;
  r.keyboard = keyboard;
  // Opens below the caption, or just inside the frame when the caption rectangle has no height.
  r.at = POINT{outer.left + l.frame, outer.top + (l.caption.bottom > l.caption.top ? l.caption.bottom : l.frame)};
  bool started = false;
  trackMenu(r, &started);
  // A kept menu outlives the tracking; one made for this call does not. The choice was posted as a
  // plain command id, so it no longer needs the menu.
  if (!kept) DestroyMenu(r.popup);
}

int firstBarItem(const Menu& bar) {
  for (size_t i = 0; i < bar.items.size(); ++i)
    if (!bar.items[i].isSeparator()) return static_cast<int>(i);
  return -1;
}

int barMnemonic(const Menu& bar, char c) {
  for (size_t i = 0; i < bar.items.size(); ++i)
    if (!bar.items[i].isSeparator() && mnemonicOf(bar.items[i].text) == c) return static_cast<int>(i);
  return -1;
}

}  // namespace

void trackMenuOf(HWND window, WPARAM command, LPARAM lParam) {
  const HMENU menu = GetMenu(window);
  const Menu* bar = findMenu(menu);
  // A menu not marked as a bar counts as none, which still leaves the system menu reachable below.
  if (bar && !bar->bar) bar = nullptr;
  TrackRequest r;
  r.owner = window;
  r.bar = bar ? menu : nullptr;
  // The low four bits carry the hit code: 0xF095 is SC_MOUSEMENU (0xF090) with HTMENU (5).
  if ((command & 0xFFF0) == SC_MOUSEMENU) {
    const int hit = static_cast<int>(command & 0x000F);
    if (hit == HTSYSMENU) return trackSystemMenu(window, false);
    if (hit != HTMENU || !bar) return;
    r.barItem = itemAt(barItemsOnScreen(window), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    r.openBarItem = true;
    if (r.barItem < 0) return;
  } else {
    const char c = static_cast<char>(std::tolower(static_cast<int>(lParam & 0xFF)));
    // Tested before the bar, so a window without one can still open its system menu by keyboard.
    if (c == ' ') return trackSystemMenu(window, true);
    if (!bar) return;
    r.keyboard = true;
    // Without a character the first title is only lit: openBarItem stays false.
    if (c == 0) {
      r.barItem = firstBarItem(*bar);
    } else {
      r.barItem = barMnemonic(*bar, c);
      r.openBarItem = true;
      if (r.barItem < 0) {
        MessageBeep(0);
        return;
      }
    }
    if (r.barItem < 0) return;
  }
  bool started = false;
  trackMenu(r, &started);
}

}  // namespace platform

using namespace platform;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  const Menu* m = findMenu(menu);
  if (!m || !IsWindow(owner)) {
    // The menu's error takes precedence when both the menu and the owner are invalid.
    SetLastError(m ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const PopupLayout layout = measurePopup(*m);
  // The layout covers only the inside, so both borders are added before aligning: a width of 200
  // centred on x = 500 starts at 400.
  const int w = layout.width + 2 * GetSystemMetrics(SM_CXBORDER), h = layout.height + 2 * GetSystemMetrics(SM_CYBORDER);
  if (flags & TPM_CENTERALIGN) x -= w / 2;
  if (flags & TPM_RIGHTALIGN) x -= w;
  if (flags & TPM_VCENTERALIGN) y -= h / 2;
  if (flags & TPM_BOTTOMALIGN) y -= h;
  TrackRequest r;
  r.owner = owner;
  r.popup = menu;
  r.at = POINT{x, y};
  r.rightButton = (flags & TPM_RIGHTBUTTON) != 0;
  r.notify = !(flags & TPM_NONOTIFY);
  r.returnCommand = (flags & TPM_RETURNCMD) != 0;
  bool started = false;
  const UINT_PTR command = trackMenu(r, &started);
  // FALSE here means that the tracking never began. Closing the menu without a choice gives TRUE,
  // or 0 with TPM_RETURNCMD.
  if (!started) return FALSE;
  return r.returnCommand ? static_cast<BOOL>(command) : TRUE;
}

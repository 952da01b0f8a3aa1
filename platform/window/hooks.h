// Extension points that the upper modules of the layer (menus, scroll bars) fill; a slot left null
// has a plain default, so the window manager works without them. The slots start filled.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// The menu module's answers (platform/menu/menu_bar.cpp), the menu slots' first values.
int menuBarHeightOf(HWND window, HMENU menu, int width);
void paintMenuBarOf(HWND window, HMENU menu, HDC windowDC, const RECT& bar);
void trackMenuOf(HWND window, WPARAM command, LPARAM lParam);
// The controls' answer (platform/controls/scroll_bars.cpp), the scroll-bar slot's first value.
void paintScrollBarsOf(HWND window, HDC windowDC, const RECT& vertical, const RECT& horizontal);
// The menu module's answer (platform/menu/system_menu.cpp), the window-freed slot's first value.
void dropSystemMenu(HWND window);

struct WindowHooks {
  // Height of the menu bar `menu` laid out over `width` pixels. Default: SM_CYMENU.
  int (*menuBarHeight)(HWND window, HMENU menu, int width) = menuBarHeightOf;
  // Paints the menu bar into a window DC within `bar` (window coordinates). Default: COLOR_MENU.
  void (*paintMenuBar)(HWND window, HMENU menu, HDC windowDC, const RECT& bar) = paintMenuBarOf;
  // DefWindowProcA's SC_KEYMENU and SC_MOUSEMENU: opens the menu bar or the system menu.
  void (*trackMenu)(HWND window, WPARAM command, LPARAM lParam) = trackMenuOf;
  // Paints the scroll bars of a window with WS_VSCROLL or WS_HSCROLL (window coordinates; an empty
  // rectangle for a bar it does not have). Default: COLOR_SCROLLBAR.
  void (*paintScrollBars)(HWND window, HDC windowDC, const RECT& vertical,
                          const RECT& horizontal) = paintScrollBarsOf;
  // Releases what other modules keep for a window as it is freed (its own system menu).
  void (*windowFreed)(HWND window) = dropSystemMenu;
};

WindowHooks& windowHooks();

}  // namespace platform

// Extension points that the upper modules of the layer (menus, scroll bars) fill; each has a plain
// default, so the window manager works without them.
#pragma once

#include "platform/win32/user.h"

namespace platform {

struct WindowHooks {
  // Height of the menu bar `menu` laid out over `width` pixels. Default: SM_CYMENU.
  int (*menuBarHeight)(HWND window, HMENU menu, int width) = nullptr;
  // Paints the menu bar into a window DC within `bar` (window coordinates). Default: COLOR_MENU.
  void (*paintMenuBar)(HWND window, HMENU menu, HDC windowDC, const RECT& bar) = nullptr;
  // DefWindowProcA's SC_KEYMENU and SC_MOUSEMENU: opens the menu bar or the system menu.
  void (*trackMenu)(HWND window, WPARAM command, LPARAM lParam) = nullptr;
  // Paints the scroll bars of a window with WS_VSCROLL or WS_HSCROLL (window coordinates; an empty
  // rectangle for a bar it does not have). Default: COLOR_SCROLLBAR.
  void (*paintScrollBars)(HWND window, HDC windowDC, const RECT& vertical, const RECT& horizontal) = nullptr;
};

WindowHooks& windowHooks();

}  // namespace platform

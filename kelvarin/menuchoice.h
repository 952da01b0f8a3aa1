// MenuChoice: how a window procedure turns the choice of a menu item into "WinWmMenuSelect" on
// the menu widget that owns the item.
#pragma once

#include "platform/win32.h"

// Remembers the last item highlighted in a menu (WM_MENUSELECT) when its number is below 100;
// the menu command that follows fires on that menu's widget. Each kind of window keeps one.
class MenuChoice {
 public:
  void menuSelect(WPARAM wParam, LPARAM lParam);
  // Fires "WinWmMenuSelect" with the item when the command is the remembered one. False when a
  // callback deleted the menu widget: the window may be gone with it.
  bool menuCommand(int item);

 private:
  int item_ = 0;
  HMENU menu_ = nullptr;
};

// MenuChoice: the remembered menu item and the callback its command fires.
#include "kelvarin/menuchoice.h"

#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/library.h"

void MenuChoice::menuSelect(WPARAM wParam, LPARAM lParam) {
  // Windows sends a WM_MENUSELECT without a menu handle when the menu closes, before the command
  // arrives. Ignoring it keeps the choice.
  if (!lParam) return;
  const int item = LOWORD(wParam);
  item_ = item < 100 ? item : 0;
  menu_ = item < 100 ? reinterpret_cast<HMENU>(lParam) : nullptr;
}

bool MenuChoice::menuCommand(int item) {
  if (item != item_ || !menu_ || item <= 0) return true;
  CppWidget* menu = menuOfHmenu(menu_);
  // Forgotten before the callbacks run, so one highlight fires once. After them this object is not
  // touched, as its window may be gone.
  item_ = 0;
  menu_ = nullptr;
  if (!menu) return true;
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(item)));
  return validObject(menu) && menu->isKindOf(class_CppWidget);
}

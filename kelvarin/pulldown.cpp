// PulldownMenu: its native popup menu, registered for the choices, and its destruction.
#include "kelvarin/pulldown.h"

#include <iostream>

#include "kelvarin/menubar.h"
#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/symbol.h"

// Builds a native popup menu for a menu bar or another menu, fills it from a list of strings and
// turns a menu selection into a MenuPressed notification. The popup's HMENU is kept in the
// widget's window handle slot, hence the casts between HWND and HMENU. A parent has to detach its
// popups before they are destroyed, because the destructor treats a parent handle that is still
// set as an error.
QOR_DEFINE_CLASS(PulldownMenu, MotifMenu, 1, QOR_READERS(PulldownMenu), nullptr)

void fillFromChoices(MotifMenu* menu, const char** choices, int count) {
  QOR_ASSERT_TEXT(count > 0, "count > 0");
  // The first entry is the title and is required, though an empty string there sets none.
  QOR_ASSERT_TEXT(choices[0] != 0, "choices[0] != 0");
  if (choices[0][0]) menu->setMenuTitle("Title", String(choices[0]));
  int items = 0;
  for (int i = 1; i < count; ++i) {
    QOR_ASSERT_TEXT(choices[i] != 0, "choices[i] != 0");
    if (!choices[i][0]) {
      menu->addSeparator();
      continue;
    }
    // Separators take no number: "File", "Open", "", "Quit" gives Button1, a separator, then
    // Button2.
    const String name = formatToString("Button%d", ++items);
    menu->appendButton(name.chars(), 0, String(choices[i]));
  }
}

// Pairs popups with children from the end backwards, so removing an item leaves the positions
// still to visit unchanged. Items without a submenu use up no child; the result is the number of
// children left unpaired.
int detachPulldowns(CppComposite* parent, const char* handleCheck) {
  const HMENU menu = reinterpret_cast<HMENU>(parent->getHWnd());
  int nChild = static_cast<int>(parent->size());
  for (int pos = GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
    const HMENU hPopup = GetSubMenu(menu, pos);
    if (!hPopup) continue;
    QOR_ASSERT_TEXT(nChild > 0, "nChild > 0");
    --nChild;
    PulldownMenu* child = QOR_CAST(PulldownMenu, parent->child(nChild));
    QOR_ASSERT_TEXT(reinterpret_cast<HMENU>(child->getHWnd()) == hPopup, handleCheck);
    QOR_ASSERT_TEXT(child->parentMenu() == menu, "child->hparentMenu == (HMENU)hWnd");
    // With the parent handle cleared, the child's destructor skips its complaint and the search
    // for its item.
    child->setParentMenu(nullptr, child->indexInParent());
    const BOOL ret = RemoveMenu(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    QOR_ASSERT_TEXT(ret, "ret");
  }
  return nChild;
}

// Ids count from 1 and indexes from 0, so id 3 gives index 2; a grayed choice gives -1.
int chosenIndex(MotifMenu* menu, Cback& cb) {
  const long id = static_cast<long>(*static_cast<CallData*>(cb.callData()));
  const int index = static_cast<int>(id) - 1;
  return menu->isChoiceGrayed(index) ? -1 : index;
}

PulldownMenu::PulldownMenu(CppWidget* parent, const char* name, const String& title) : MotifMenu(parent, name) {
  createMenu(parent);
  if (title.length() > 0) setMenuTitle("Title", title);
}

PulldownMenu::PulldownMenu(CppWidget* parent, const char* name, const char** choices, int count)
    : MotifMenu(parent, name) {
  createMenu(parent);
  fillFromChoices(this, choices, count);
}

PulldownMenu::PulldownMenu() : MotifMenu(nullptr, "PulldownMenu") { illegalMethod("creator"); }

PulldownMenu::~PulldownMenu() {
  if (hparentMenu_) {
    std::cerr << "cannot delete a pulldown alone" << std::endl;
    // The parent's cascade item would otherwise keep the destroyed menu.
    for (int pos = GetMenuItemCount(hparentMenu_) - 1; pos >= 0; --pos)
      if (GetSubMenu(hparentMenu_, pos) == hMenu()) RemoveMenu(hparentMenu_, static_cast<UINT>(pos), MF_BYPOSITION);
  }
  removeCallbackOn(this, WinWmMenuSelect, &PulldownMenu::chosen, nil);
  // DestroyMenu also destroys submenus still attached, so they are detached first.
  detachSubmenus();
  unregisterMenu();
  const BOOL ret = DestroyMenu(hMenu());
  QOR_ASSERT_TEXT(ret, "ret");
  setHWnd(nullptr);
}

void PulldownMenu::createMenu(CppWidget* parent) {
  QOR_ASSERT_TEXT(parent && (parent->isMemberOf(class_MenuBar) || parent->isKindOf(class_MotifMenu)),
                  "parent->isMemberOf( class_MenuBar ) || parent->isKindOf( class_MotifMenu )");
  hparentMenu_ = reinterpret_cast<HMENU>(parent->getHWnd());
  setHWnd(reinterpret_cast<HWND>(CreatePopupMenu()));
  registerMenu();
  addCallbackOn(this, WinWmMenuSelect, &PulldownMenu::chosen, nil);
}

int PulldownMenu::chosen(Cback& cb) {
  const int index = chosenIndex(this, cb);
  if (index < 0) return 0;
  // Set before the notification, so that MenuPressed callbacks find the new selection.
  setSelected(index);
  notifyCallbacks(MenuPressed, nullptr);
  return 0;
}

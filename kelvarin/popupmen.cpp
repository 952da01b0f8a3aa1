// PopupMenu: tracking at a point, the choice handler and the timeout after a popup.
#include "kelvarin/popupmen.h"

#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "zun/error.h"
#include "zun/symbol.h"

QOR_DEFINE_CLASS(PopupMenu, MotifMenu, 1, QOR_READERS(PopupMenu), nullptr)

namespace {

// The timeout armed by the last popup; 0 once it fired or was removed.
int popupTimer = 0;

// The last popup's timeout, when still to come, reports at once: coming while another popup is
// up, its owner would take it for that one's.
void reportPendingTimeout() {
  if (!popupTimer) return;
  Object* target = removeXTimeOut(popupTimer);
  popupTimer = 0;
  if (target != nil && validObject(target)) target->notifyCallbacks(XTimeOut, nullptr);
}

}  // namespace

PopupMenu::PopupMenu(CppWidget* parent, const char* name, const String& title) : MotifMenu(parent, name) {
  listen();
  if (title.length() > 0) setMenuTitle("Title", title);
}

PopupMenu::PopupMenu(CppWidget* parent, const char* name, const char** choices, int count)
    : MotifMenu(parent, name) {
  listen();
  fillFromChoices(this, choices, count);
}

PopupMenu::PopupMenu() : MotifMenu(nullptr, "PopupMenu") { illegalMethod("creator"); }

PopupMenu::~PopupMenu() {
  removeCallbackOn(this, WinWmMenuSelect, &PopupMenu::chosen, nil);
  removeCallbackOn(this, XTimeOut, &PopupMenu::timedOut, nil);
  detachSubmenus();
  unregisterMenu();
  const BOOL ret = DestroyMenu(hMenu());
  QOR_ASSERT_TEXT(ret, "ret");
  setHWnd(nullptr);
}

void PopupMenu::listen() {
  setHWnd(reinterpret_cast<HWND>(CreatePopupMenu()));
  registerMenu();
  addCallbackOn(this, WinWmMenuSelect, &PopupMenu::chosen, nil);
  addCallbackOn(this, XTimeOut, &PopupMenu::timedOut, nil);
}

void PopupMenu::popup(int x, int y, CppWidget* relativeTo) {
  // Before this one's button is cleared: a timeout of this same popup's last showing reports
  // nothing, the caller having set the button for this one.
  reportPendingTimeout();
  CppWidget* holder = getParent() ? getParent() : this;
  const HWND owner = holder->topLevelOf()->getHWnd();
  POINT at{x, y};
  ClientToScreen(relativeTo->getHWnd(), &at);
  const UINT flags = mouseButton_ == 1 ? TPM_LEFTALIGN : TPM_LEFTALIGN | TPM_RIGHTBUTTON;
  mouseButton_ = -1;
  // The choice, if any, waits in the owner's queue as a command, ahead of the timeout.
  TrackPopupMenu(hMenu(), flags, at.x, at.y, 0, owner, nullptr);
  popupTimer = addXTimeOut(200, this);
}

int PopupMenu::chosen(Cback& cb) {
  const int index = chosenIndex(this, cb);
  if (index < 0) return 0;
  setSelected(index);
  if (popupTimer) {
    removeXTimeOut(popupTimer);
    popupTimer = 0;
  }
  notifyCallbacks(MenuPressed, nullptr);
  return 0;
}

int PopupMenu::timedOut(Cback&) {
  popupTimer = 0;
  if (mouseButton_ < 0) notifyCallbacks(MenuDown, nullptr);
  return 0;
}

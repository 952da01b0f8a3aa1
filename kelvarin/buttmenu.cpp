// ButtonMenu: the menu opened by a press on the button or in a label's parent, and the forwarders
// to the menu.
#include "kelvarin/buttmenu.h"

#include "kelvarin/popupmen.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/symbol.h"

// Makes a push button the opener of one popup menu, which it creates and owns. Mouse presses are
// caught in handleMessage, keyboard presses arrive as the button's own CommandPress, and clicks
// for an attached label arrive as CommandPress of the label's parent. Each route picks the mouse
// button the menu tracks before it pops the menu up. A choice comes back through menuPressed,
// which fires MenuPressed on the button itself. The remaining methods pass straight to menu_
// without testing it, so they need the constructor that creates it.
QOR_DEFINE_CLASS(ButtonMenu, CppCommand, 1, QOR_READERS(ButtonMenu), nullptr)

ButtonMenu::ButtonMenu(CppWidget* parent, const char* name, int flag) : CppCommand(parent, name, flag) {
  setLabel(String());
  resize(14, 8);
  menu_ = new PopupMenu(this, "Menu", String());
  menu_->setButton3();
  addCallbackOn(menu_, MenuPressed, &ButtonMenu::menuPressed, nil);
  addCallbackOn(this, CommandPress, &ButtonMenu::commandPressed, nil);
}

ButtonMenu::ButtonMenu() : CppCommand(Unrealized{}, "ButtonMenu") { illegalMethod("creator"); }

ButtonMenu::~ButtonMenu() {
  removeCallbackOn(this, CommandPress, &ButtonMenu::commandPressed, nil);
  // The label's parent outlives a click only while it is still there.
  if (labelParent_ && validObject(labelParent_))
    removeCallbackOn(labelParent_, CommandPress, &ButtonMenu::labelParentPressed, nil);
  // The menu may be gone before the button, so the pointer is tested for null, then for a live
  // object, and only then asked for its class. The callback comes off before the delete, while
  // there is still a menu to take it from.
  if (menu_ && validObject(menu_) && menu_->isMemberOf(class_PopupMenu)) {
    removeCallbackOn(menu_, MenuPressed, &ButtonMenu::menuPressed, nil);
    delete menu_;
  }
}

void ButtonMenu::openMenu(int button) { popupAt(0, 0, button, this); }

// The mouse button has to be set before popup, which gets only the place and the widget it is
// relative to. The setting stays on the menu, so it is made anew for every opening.
void ButtonMenu::popupAt(int x, int y, int button, CppWidget* relativeTo) {
  if (button == 1) {
    menu_->setButton1();
  } else if (button == 2) {
    menu_->setButton2();
  } else {
    menu_->setButton3();
  }
  menu_->popup(x, y, relativeTo);
}

void ButtonMenu::attachToLabel(CppWidget* label, int) {
  if (!label || !label->isMemberOf(class_CppLabel)) return;
  CppWidget* parent = label->getParent();
  parent->setPressReporting(1);
  // Kept so that the destructor can take the callback off the parent again; the label itself is
  // not remembered.
  labelParent_ = parent;
  addCallbackOn(parent, CommandPress, &ButtonMenu::labelParentPressed, nil);
}

// Passes the menu's call data on unchanged, so a listener on the button gets what a listener on
// the menu would.
int ButtonMenu::menuPressed(Cback& cb) {
  notifyCallbacks(MenuPressed, cb.callData());
  return 0;
}

// Reached from the keyboard: CppCommand fires CommandPress when Space is released, while a mouse
// press is used up in handleMessage before the native button sees it.
int ButtonMenu::commandPressed(Cback&) {
  openMenu(1);
  return 0;
}

int ButtonMenu::labelParentPressed(Cback& cb) {
  const long packed = static_cast<long>(*static_cast<CallData*>(cb.callData()));
  // The low 16 bits are x and the next 16 are y: 0x0014000A gives x 10 and y 20. The casts to
  // short keep the sign, so 0xFFFB is -5 and not 65531.
  POINT at{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)};
  // The point is relative to the window that was clicked, but popup below is told that it is
  // relative to this button, so it is converted between the two first.
  MapWindowPoints(static_cast<CppWidget*>(cb.owner())->getHWnd(), getHWnd(), &at, 1);
  menu_->setButton1();
  menu_->popup(at.x, at.y, this);
  return 0;
}

String* ButtonMenu::setMenuTitle(const char* name, const String& text) { return menu_->setMenuTitle(name, text); }
String* ButtonMenu::addButton(const String& label) { return menu_->addButton(label); }
String* ButtonMenu::appendButton(const char* name, char mnemonic, const String& label) {
  return menu_->appendButton(name, mnemonic, label);
}
String* ButtonMenu::addCascade(PulldownMenu* submenu, const String& label) { return menu_->addCascade(submenu, label); }
String* ButtonMenu::appendCascade(PulldownMenu* submenu, const char* name, char mnemonic, const String& label) {
  return menu_->appendCascade(submenu, name, mnemonic, label);
}
void ButtonMenu::addSeparator() { menu_->addSeparator(); }
void ButtonMenu::replaceButtons(const SeqCltn& labels) { menu_->replaceButtons(labels); }
int ButtonMenu::hasTitle() const { return menu_->hasTitle(); }
String* ButtonMenu::getTitle() { return menu_->getTitle(); }
void ButtonMenu::modifyTitle(const String& text) { menu_->modifyTitle(text); }
int ButtonMenu::selectedIndex() const { return menu_->selectedIndex(); }
String ButtonMenu::selectedChoice() { return menu_->selectedChoice(); }
String ButtonMenu::buttonName(int index) { return menu_->buttonName(index); }
void ButtonMenu::disableChoice(int index, int disable) { menu_->disableChoice(index, disable); }
void ButtonMenu::disableChoice(const String& itemText, int disable) { menu_->disableChoice(itemText, disable); }
void ButtonMenu::enableChoice(int index) { menu_->enableChoice(index); }
void ButtonMenu::enableChoice(const String& itemText) { menu_->enableChoice(itemText); }
void ButtonMenu::addAccelerator(int index, const String& translation, const String& accelText) {
  menu_->addAccelerator(index, translation, accelText);
}
void ButtonMenu::addAccelerator(const String& itemText, const String& translation, const String& accelText) {
  menu_->addAccelerator(itemText, translation, accelText);
}

LRESULT ButtonMenu::handleMessage(const WidgetMessage& m) {
  // Returning 0 without calling the base keeps the press from the native button, so it never gets
  // the pushed state and the release fires no CommandPress that would open the menu a second time.
  if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
    openMenu(m.message == WM_LBUTTONDOWN ? 1 : 3);
    return 0;
  }
  return CppCommand::handleMessage(m);
}

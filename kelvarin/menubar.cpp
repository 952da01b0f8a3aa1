// MenuBar: the native bar on the shell's window, its pulldown items and the "Help" item.
#include "kelvarin/menubar.h"

#include <iostream>

#include "kelvarin/formdial.h"
#include "kelvarin/msgdialo.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/shell.h"
#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/symbol.h"

QOR_DEFINE_CLASS(MenuBar, CppComposite, 1, QOR_READERS(MenuBar), nullptr)

namespace {

// Kept below 100, because MenuChoice remembers no larger item number.
constexpr UINT kHelpItem = 99;

int runHelp(Cback& cb) {
  static_cast<MessageDialog*>(cb.userData())->runModal();
  return 0;
}

}  // namespace

MenuBar::MenuBar(CppWidget* parent, const char* name, int flag) : CppComposite(parent, name, flag) {
  const HMENU bar = CreateMenu();
  if (!bar) FatalExit(0);
  // The menu handle sits in the widget's window handle slot, and hMenu casts it back. It must be
  // cleared before the base destructor runs.
  setHWnd(reinterpret_cast<HWND>(bar));
  registerMenu();
  const HWND window = carryingWindow();
  if (GetMenu(window) != 0) {
    // Refused: the new bar must not outlive the refusal, nor its handle reach DestroyWindow.
    unregisterMenu();
    DestroyMenu(bar);
    setHWnd(nullptr);
    // The condition is already known to be false here; the assertion reports the refusal once the
    // cleanup is done.
    QOR_ASSERT_TEXT(GetMenu(window) == 0, "hMenu == 0");
  }
  SetMenu(window, bar);
  addCallbackOn(this, WinWmMenuSelect, &MenuBar::chosen, nil);
}

MenuBar::MenuBar() : CppComposite(nullptr, "MenuBar", 1) { illegalMethod("creator"); }

// The order matters. Pulldowns are detached first, since DestroyMenu also destroys the submenus
// still attached. The shell's window must still exist, as the bar is taken off it here.
MenuBar::~MenuBar() {
  removeCallbackOn(this, WinWmMenuSelect, &MenuBar::chosen, nil);
  detachPulldowns(this, "(HMENU)child->hWnd == hPopup");
  deleteChildren();
  unregisterMenu();
  const HWND hWndParent = carryingWindow();
  QOR_ASSERT_TEXT(GetMenu(hWndParent) == hMenu(), "GetMenu( hWndParent ) == (HMENU)hWnd");
  // SetMenu only takes the bar off the window and does not destroy it, so DestroyMenu has to
  // follow.
  BOOL ret = SetMenu(hWndParent, nullptr);
  QOR_ASSERT_TEXT(ret, "ret");
  ret = DestroyMenu(hMenu());
  QOR_ASSERT_TEXT(ret, "ret");
  setHWnd(nullptr);
}

void MenuBar::widgetRect(int& x, int& y, int& width, int& height) { x = y = width = height = 0; }

void MenuBar::addPulldown(PulldownMenu* menu, const String& label) {
  String text = label.strip();
  char mnemonic = 0;
  // The marker goes before the name is made: "Save &As" gives the text "Save As", the mnemonic 'A'
  // and the name "SaveAs".
  takeMnemonic(text, mnemonic);
  String name = text;
  name.replaceAll(String(" "), String());
  insertPulldown(menu, name.chars(), mnemonic, text);
}

void MenuBar::insertPulldown(CppWidget* menu, const char* name, char mnemonic, const String& label) {
  QOR_ASSERT_TEXT(name != 0, "name != 0");
  // The name is shown only when the label is empty.
  const String text = markMnemonic(label.length() > 0 ? label : String(name), mnemonic);
  const UINT_PTR popup = reinterpret_cast<UINT_PTR>(menu->getHWnd());
  // Looks for the "Help" item by its identifier. Pulldowns have none (GetMenuItemID answers -1 for
  // them), so they cannot be mistaken for it. Inserting at its position moves "Help" one place to
  // the right.
  int help = -1;
  for (int pos = 0; pos < GetMenuItemCount(hMenu()) && help < 0; ++pos)
    if (GetMenuItemID(hMenu(), pos) == kHelpItem) help = pos;
  if (help >= 0) {
    InsertMenuA(hMenu(), static_cast<UINT>(help), MF_BYPOSITION | MF_POPUP, popup, text.chars());
  } else {
    AppendMenuA(hMenu(), MF_POPUP, popup, text.chars());
  }
}

void MenuBar::addHelpItem() { AppendMenuA(hMenu(), MF_STRING, kHelpItem, "Help"); }

MessageDialog* MenuBar::addHelp(const String& text) {
  addHelpItem();
  MessageDialog* dialog = new MessageDialog(1, topLevelOf(), "MessageDialog");
  dialog->hideButton(CppDialog::CancelButton);
  dialog->hideButton(CppDialog::HelpButton);
  dialog->setMessage(text);
  dialog->setTitle(String("Help"));
  // The dialog travels as the callback's user data, where runHelp casts it back. It must live as
  // long as "Help" can be chosen on this bar.
  addCallback(HelpButtonPressed, runHelp, dialog);
  return dialog;
}

void MenuBar::setSensitive(int sensitive) {
  const int count = GetMenuItemCount(hMenu());
  // GetMenuItemCount answers -1 for a handle that is no menu.
  if (count == -1) {
    std::cerr << "disableChoice: bad hWnd\n";
    return;
  }
  // Pulldowns answer -1 as identifier, so they are switched along with "Help"; only items with
  // identifier 0 are passed over.
  for (int pos = 0; pos < count; ++pos)
    if (GetMenuItemID(hMenu(), pos) != 0)
      EnableMenuItem(hMenu(), static_cast<UINT>(pos), MF_BYPOSITION | (sensitive ? MF_ENABLED : MF_GRAYED));
}

// The enclosing shell's own window.
HWND MenuBar::carryingWindow() {
  // A form dialog's handle is its form's window; the bar belongs on the dialog window around it.
  CppShell* shell = shellOf();
  if (shell->isKindOf(class_FormDialog)) return static_cast<FormDialog*>(shell)->dialogWindow();
  return shell->getHWnd();
}

int MenuBar::chosen(Cback& cb) {
  // The call data is the CallData that MenuChoice::menuCommand made from the item number. Choices
  // other than "Help" are ignored here.
  if (static_cast<long>(*static_cast<CallData*>(cb.callData())) == static_cast<long>(kHelpItem))
    notifyCallbacks(HelpButtonPressed, nullptr);
  return 0;
}

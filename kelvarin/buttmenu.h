// ButtonMenu: a small push button that drops a popup menu when pressed, or when a label's
// parent is clicked, and passes on the menu's choices.
#pragma once

#include "kelvarin/command.h"

extern Class class_ButtonMenu;
class PopupMenu;
class PulldownMenu;
class SeqCltn;

class ButtonMenu : public CppCommand {
  QOR_CLASS_MEMBERS(ButtonMenu)
 public:
  // A 14 x 8 button without text; its menu is named "Menu".
  ButtonMenu(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a button needs a parent.
  ButtonMenu();
  KELVARIN_READERS(ButtonMenu, CppCommand)
  ~ButtonMenu() override;

  PopupMenu* getMenu() const { return menu_; }
  // A click in the label's parent opens the menu there; only for a plain CppLabel.
  void attachToLabel(CppWidget* label, int);
  // button 1 left, 2 middle, anything else right.
  void popupAt(int x, int y, int button, CppWidget* relativeTo);
  // Menus show their accelerators themselves.
  void setMenuAccelerator(const String&) {}

  String* setMenuTitle(const char* name, const String& text);
  String* addButton(const String& label);
  String* appendButton(const char* name, char mnemonic, const String& label);
  String* addCascade(PulldownMenu* submenu, const String& label);
  String* appendCascade(PulldownMenu* submenu, const char* name, char mnemonic, const String& label);
  void addSeparator();
  void replaceButtons(const SeqCltn& labels);
  int hasTitle() const;
  String* getTitle();
  void modifyTitle(const String& text);
  int selectedIndex() const;
  String selectedChoice();
  String buttonName(int index);
  void disableChoice(int index, int disable);
  void disableChoice(const String& itemText, int disable);
  void enableChoice(int index);
  void enableChoice(const String& itemText);
  void addAccelerator(int index, const String& translation, const String& accelText);
  void addAccelerator(const String& itemText, const String& translation, const String& accelText);

  // Opens the menu at the button's top-left corner, tracking the given mouse button.
  void openMenu(int button);

 protected:
  // Presses open the menu at once, so the native button is never pushed by the mouse.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  int menuPressed(Cback& cb);
  int commandPressed(Cback& cb);
  int labelParentPressed(Cback& cb);

  PopupMenu* menu_ = nullptr;             // owned
  CppWidget* labelParent_ = nullptr;      // whose "CommandPress" this button listens to, or null
};

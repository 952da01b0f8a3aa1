// MotifMenu: the common base of the toolkit's menus: item texts from compact labels, mnemonics,
// accelerators registered with the shell, an optional title item and the last choice.
#pragma once

#include "kelvarin/composit.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_MotifMenu;
class PulldownMenu;
class SeqCltn;

// Fired on a menu when an enabled item was chosen; the menu then answers selectedIndex.
extern const Symbol MenuPressed;
// Fired on a popup menu that went away without a choice.
extern const Symbol MenuDown;

// Native item layout kept by every menu: the plain item of buttons[i] has identifier i + 1; a
// cascade takes a slot but has no identifier; the title (identifier 0) and separators have none.
class MotifMenu : public CppComposite {
  QOR_CLASS_MEMBERS(MotifMenu)
 public:
  // No native menu: the subclasses create it.
  MotifMenu(CppWidget* parent, const char* name);
  // The class creator: a menu without parent named "Menu".
  MotifMenu();
  KELVARIN_READERS(MotifMenu, CppComposite)
  // Also unregisters this menu's accelerators from the shell.
  ~MotifMenu() override;

  int isChild() override { return 0; }

  // A plain item from "Text with &mnemonic | Accelerator"; answers the stored text.
  String* addButton(const String& label);
  String* appendButton(const char* name, char mnemonic, const String& label);
  String* addButton(const char* name, char mnemonic, const String& label, const String& translation,
                    const String& accelText);
  void addSeparator();
  // The label is parsed as addButton's, but no accelerator is registered.
  String* addCascade(PulldownMenu* submenu, const String& label);
  String* appendCascade(PulldownMenu* submenu, const char* name, char mnemonic, const String& label);
  // Every plain item is replaced by one per label (each a String); title, separators and the
  // accelerators registered before stay.
  void replaceButtons(const SeqCltn& labels);

  // Strips accelText (and a prefix up to "%") and answers the translation, as "Ctrl <Key>X".
  String toTranslation(String& accelText);
  void addAccelerator(int index, const String& translation, const String& accelText);
  void addAccelerator(const String& itemText, const String& translation, const String& accelText);
  // Registers (modifiers << 8) | virtualKey with the shell and shows accelText after a tab.
  void setAccelerator(int index, int modifiers, int virtualKey, const String& accelText);
  void setAccelerator(const String& itemText, int modifiers, int virtualKey, const String& accelText);
  // Cuts the label at its first "|" (not at position 0) and takes out the mnemonic marker;
  // answers the bar's position in the label as given, -1 without one.
  int parseMenuLabel(String& label, char& mnemonic);

  // The title item shows text, or name when text is empty.
  String* setMenuTitle(const char* name, const String& text);
  int hasTitle() const { return title_ != nullptr; }
  String* getTitle();
  // Nothing without a title.
  void modifyTitle(const String& text);

  int selectedIndex() const { return choice_selected_; }
  String selectedChoice();
  String buttonName(int index);
  String* buttonAt(int index);
  int indexOfChoice(String* text);
  // 1 for a grayed item, and for an index that no item has.
  int isChoiceGrayed(int index);
  void disableChoice(int index, int disable);
  void disableChoice(const String& itemText, int disable);
  void enableChoice(int index) { disableChoice(index, 0); }
  void enableChoice(const String& itemText) { disableChoice(itemText, 0); }
  // Changes the shown text only: selectedChoice still answers the old text.
  void modifyChoice(int index, const String& label);
  void modifyChoice(const String& itemText, const String& label);

  // Takes every cascade out of the native menu and deletes the submenus; for the destructors of
  // the menus that own a native menu, before they destroy it.
  void detachSubmenus();

 protected:
  void setSelected(int index) { choice_selected_ = index; }
  HMENU hMenu() const { return reinterpret_cast<HMENU>(getHWnd()); }

 private:
  // The index of the first stored text equal to itemText, -1 when none.
  int indexOfText(const String& itemText) const;
  // The native item's position, keeping its state and submenu, with a new identifier and text.
  void replaceItemAt(int position, UINT id, const String& text);
  void showTitle(const String& text);

  String* title_ = nullptr;  // owned
  int choice_selected_ = 0;
  OrderedCltn acceleratorKeys_{16};  // the shell's entries; removed there by the destructor
  OrderedCltn buttons_{16};          // owned Strings
};

// Helpers the menu bar shares with the menus.
// An empty label becomes "--empty--"; the first "&" is taken out and the character after it is
// the mnemonic unless it is "&" too.
void takeMnemonic(String& label, char& mnemonic);
// The item text: "&" before the first occurrence of mnemonic, or before the first character.
String markMnemonic(const String& text, char mnemonic);
// The position of the index-th item whose identifier is not 0 (plain and cascade items), or -1.
int positionOfCountedItem(HMENU menu, int index);

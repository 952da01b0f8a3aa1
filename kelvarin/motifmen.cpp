// MotifMenu: labels into native items, accelerators, the title item and the choice queries.
#include "kelvarin/motifmen.h"

#include <iostream>

#include "kelvarin/pulldown.h"
#include "kelvarin/shell.h"
#include "zun/error.h"
#include "zun/seqcltn.h"
#include "zun/symbol.h"

QOR_DEFINE_CLASS(MotifMenu, CppComposite, 1, QOR_READERS(MotifMenu), nullptr)

const Symbol MenuPressed("MenuPressed");
const Symbol MenuDown("MenuDown");

namespace {

const String blank(" ");

bool startsWith(const String& text, const char* word) { return text.indexOf(String(word)) == 0; }

// Drops the word and the run of "+" and blanks after it.
String afterWord(const String& text, unsigned wordLength) {
  // With "CTRL + X" and length 4, the blank, "+" and blank are skipped and "X" is left.
  unsigned i = wordLength;
  while (i < text.length() && (text[i] == '+' || text[i] == ' ')) ++i;
  return text.part(i);
}

// The virtual key of a translation's last character: F1 to F12, digits and letters.
int decodeKey(const String& upper) {
  const unsigned n = upper.length();
  if (n == 0) return 0;
  const char last = upper[n - 1];
  // The virtual key of a letter is its upper-case character code, which is why the caller passes
  // upper-case text.
  if (last < '0' || last > '9') return static_cast<unsigned char>(last);
  // The code of '1' is 49, so "F1" gives 49 + 63 = 112, which is VK_F1.
  if (n >= 2 && upper[n - 2] == 'F') return last + 63;
  // Two-digit function keys need 10 more: "F12" ends in '2', code 50, and gives 50 + 73 = 123,
  // which is VK_F12.
  if (n >= 3 && upper[n - 3] == 'F') return last + 73;
  return last;
}

}  // namespace

// Leaves mnemonic untouched when nothing is marked, so callers set it to 0 first. "E&xit" has its
// marker at 1: the label becomes "Exit" and the mnemonic is the character now at 1, 'x'.
void takeMnemonic(String& label, char& mnemonic) {
  if (label.length() == 0) label = "--empty--";
  const int amp = label.indexOf(String("&"));
  if (amp < 0) return;
  const unsigned at = static_cast<unsigned>(amp);
  label = label.first(at) + label.part(at + 1);
  // A trailing "&" marks nothing: the character after it lies beyond the text.
  if (at < label.length() && label[at] != '&') mnemonic = label[at];
}

// The comparison is case-sensitive: 'A' in "Save As" gives "Save &As", passing over the small 'a'.
// A mnemonic of 0, or one the text lacks, leaves pos at 0 and marks the first character.
String markMnemonic(const String& text, char mnemonic) {
  int pos = 0;
  if (mnemonic) {
    for (unsigned i = 0; i < text.length(); ++i) {
      if (text[i] == mnemonic) {
        pos = static_cast<int>(i);
        break;
      }
    }
  }
  return text.first(static_cast<unsigned>(pos)) + "&" + text.part(static_cast<unsigned>(pos));
}

// Turns an index into buttons_ into a native position. The title and separators have identifier 0
// and are skipped; a cascade answers -1 and is counted. In a menu of title, separator, "Open",
// separator and "Save", index 1 is position 4. A bad menu has count -1, so the loop does not run
// and the answer is -1.
int positionOfCountedItem(HMENU menu, int index) {
  const int count = GetMenuItemCount(menu);
  int counted = -1;
  for (int pos = 0; pos < count; ++pos) {
    if (GetMenuItemID(menu, pos) != 0 && ++counted == index) return pos;
  }
  return -1;
}

MotifMenu::MotifMenu(CppWidget* parent, const char* name) : CppComposite(parent, name, 1) {}

MotifMenu::MotifMenu() : MotifMenu(nullptr, "Menu") {}

MotifMenu::~MotifMenu() {
  // The collection holds pointers to Strings this menu owns, so each is deleted before the list is
  // emptied. Pointers handed out by addButton, appendButton or buttonAt end here.
  for (unsigned i = 0; i < buttons_.size(); ++i) delete buttons_.atIndex(static_cast<int>(i));
  buttons_.empty();
  delete title_;
  title_ = nullptr;
  // The shell is looked up only if something was registered with it, and it must then still exist.
  if (acceleratorKeys_.size() > 0) {
    CppShell* shell = shellOf();
    for (unsigned i = 0; i < acceleratorKeys_.size(); ++i) shell->removeAccelerator(acceleratorKeys_.atIndex(static_cast<int>(i)));
    acceleratorKeys_.empty();
  }
}

int MotifMenu::parseMenuLabel(String& label, char& mnemonic) {
  const int bar = label.indexOf(String("|"));
  // A bar at position 0 is no divider: the label stays whole, and addButton registers no
  // accelerator for it.
  if (bar > 0) label = label.first(static_cast<unsigned>(bar)).strip();
  takeMnemonic(label, mnemonic);
  return bar;
}

String* MotifMenu::addButton(const String& label) {
  String text = label.strip();
  char mnemonic = 0;
  // The answer is a position in the stripped label, which is why label is stripped again below
  // before it is cut. For "&Open | Ctrl+O" the bar is at 6: the text becomes "Open" with mnemonic
  // 'O', and the part from 7 on becomes the accelerator text "Ctrl+O".
  const int bar = parseMenuLabel(text, mnemonic);
  String name = text;
  name.replaceAll(blank, String());
  String* stored = appendButton(name.chars(), mnemonic, text);
  if (bar > 0) {
    const String stripped = label.strip();
    String accelText = stripped.part(static_cast<unsigned>(bar) + 1);
    const String translation = toTranslation(accelText);
    // appendButton has just added the item, so its index is the last one.
    addAccelerator(static_cast<int>(buttons_.size()) - 1, translation, accelText);
  }
  return stored;
}

String* MotifMenu::appendButton(const char* name, char mnemonic, const String& label) {
  QOR_ASSERT_TEXT(name != 0, "name != 0");
  const String text = label.length() > 0 ? label : String(name);
  String* stored = new String(text);
  buttons_.add(stored);
  // The text is stored first, so the new size is the identifier: the first slot has index 0 and
  // identifier 1. The native item receives the marked text, the stored one stays unmarked for
  // lookups by text.
  AppendMenuA(hMenu(), MF_STRING, buttons_.size(), markMnemonic(text, mnemonic).chars());
  return stored;
}

String* MotifMenu::addButton(const char* name, char mnemonic, const String& label, const String& translation,
                             const String& accelText) {
  String* stored = appendButton(name, mnemonic, label);
  // By the stored text: an item shown under its name (empty label) still gets its accelerator.
  addAccelerator(*stored, translation, accelText);
  return stored;
}

void MotifMenu::addSeparator() { AppendMenuA(hMenu(), MF_SEPARATOR, 0, nullptr); }

String* MotifMenu::addCascade(PulldownMenu* submenu, const String& label) {
  String text = label;
  char mnemonic = 0;
  parseMenuLabel(text, mnemonic);
  String name = text;
  name.replaceAll(blank, String());
  return appendCascade(submenu, name.chars(), mnemonic, text);
}

String* MotifMenu::appendCascade(PulldownMenu* submenu, const char* name, char mnemonic, const String& label) {
  QOR_ASSERT_TEXT(name != 0, "name != 0");
  const String text = label.length() > 0 ? label : String(name);
  AppendMenuA(hMenu(), MF_POPUP, reinterpret_cast<UINT_PTR>(submenu->getHWnd()), markMnemonic(text, mnemonic).chars());
  // Taken before the text is stored, the size is the cascade's own index. After two plain items it
  // is 2, and the next plain item gets identifier 4, since the cascade uses up slot 3.
  submenu->setParentMenu(hMenu(), static_cast<int>(buttons_.size()));
  String* stored = new String(text);
  buttons_.add(stored);
  return stored;
}

void MotifMenu::replaceButtons(const SeqCltn& labels) {
  // The native items go first, while the size of buttons_ still tells which identifiers exist.
  // Every slot must have a plain item: a cascade has no identifier to find, so the assertion below
  // would fail.
  for (int id = static_cast<int>(buttons_.size()); id >= 1; --id) {
    // Only this menu's own items: a search by identifier would go on into the submenus.
    int position = -1;
    for (int pos = GetMenuItemCount(hMenu()) - 1; pos >= 0 && position < 0; --pos)
      if (GetMenuItemID(hMenu(), pos) == static_cast<UINT>(id)) position = pos;
    const BOOL ret = position >= 0 && RemoveMenu(hMenu(), static_cast<UINT>(position), MF_BYPOSITION);
    QOR_ASSERT_TEXT(ret, "ret");
  }
  for (unsigned i = 0; i < buttons_.size(); ++i) delete buttons_.atIndex(static_cast<int>(i));
  // Emptied so that addButton numbers the new items from 1 again. They are appended below the
  // title and separators that stay.
  buttons_.empty();
  for (unsigned i = 0; i < labels.size(); ++i) {
    const String& label = *QOR_CAST(String, labels.atIndex(static_cast<int>(i)));
    QOR_ASSERT_TEXT(label.size() != 0, "label.size() != 0");
    addButton(label);
  }
}

// Changes accelText, which the caller then shows beside the item. "Ctrl+Shift+F5" gives "Ctrl
// Shift <Key>F5".
String MotifMenu::toTranslation(String& accelText) {
  accelText = accelText.strip();
  const int percent = accelText.indexOf(String("%"));
  if (percent >= 0) accelText = accelText.part(static_cast<unsigned>(percent) + 1).strip();
  String u = accelText.toUpper();
  String result;
  // Takes one modifier word off the front in each round, so they may come in any order. The first
  // text that is none of them is the key.
  for (;;) {
    if (startsWith(u, "ALT")) {
      result += "Meta ";
      u = afterWord(u, 3);
    } else if (startsWith(u, "CTRL")) {
      result += "Ctrl ";
      u = afterWord(u, 4);
    } else if (startsWith(u, "SHIFT")) {
      result += "Shift ";
      u = afterWord(u, 5);
    } else {
      break;
    }
  }
  return result + "<Key>" + u;
}

void MotifMenu::addAccelerator(int index, const String& translation, const String& accelText) {
  // Raised to upper case because both the word searches and decodeKey expect it. "Meta", which
  // toTranslation writes for Alt, is the word looked for here.
  const String u = translation.toUpper();
  int modifiers = 0;
  if (u.indexOf(String("META")) >= 0) modifiers = VK_MENU;
  if (u.indexOf(String("SHIFT")) >= 0) modifiers |= VK_SHIFT;
  if (u.indexOf(String("CTRL")) >= 0) modifiers |= VK_CONTROL;
  setAccelerator(index, modifiers, decodeKey(u), accelText);
}

// The item is found by its stored text, without marker or accelerator. If no item has it, nothing
// is registered and a message goes to the error stream.
void MotifMenu::addAccelerator(const String& itemText, const String& translation, const String& accelText) {
  const int index = indexOfText(itemText);
  if (index < 0) {
    std::cerr << "Button " << itemText.chars() << " not present in menu " << getName() << "\n";
    return;
  }
  addAccelerator(index, translation, accelText);
}

void MotifMenu::setAccelerator(int index, int modifiers, int virtualKey, const String& accelText) {
  QOR_ASSERT_TEXT(index >= 0 && index < static_cast<int>(buttons_.size()), "index >= 0 && index < (int)buttons.size()");
  // The identifier belongs to the slot: index 2 is identifier 3. A cascade's slot has no item with
  // that identifier, so only plain items can take an accelerator.
  const UINT id = static_cast<UINT>(index + 1);
  // The shell's entry is kept so that the destructor can remove it there.
  acceleratorKeys_.add(shellOf()->registerAccelerator(this, virtualKey, modifiers, static_cast<int>(id)));
  const int len = GetMenuItemCount(hMenu());
  int offset = 0;
  while (offset < len && GetMenuItemID(hMenu(), offset) != id) ++offset;
  QOR_ASSERT_TEXT(offset < len, "offset < len");
  char text[100] = "";
  // Reads the shown text with its marker, at most 99 characters, so the item is rebuilt with its
  // mnemonic.
  GetMenuStringA(hMenu(), static_cast<UINT>(offset), text, sizeof text, MF_BYPOSITION);
  // Windows shows the text after a tab in a column of its own.
  replaceItemAt(offset, id, String(text) + "\t" + accelText);
}

void MotifMenu::setAccelerator(const String& itemText, int modifiers, int virtualKey, const String& accelText) {
  const int index = indexOfText(itemText);
  if (index < 0) {
    std::cerr << "Button " << itemText.chars() << " not present in menu " << getName() << "\n";
    return;
  }
  setAccelerator(index, modifiers, virtualKey, accelText);
}

String* MotifMenu::setMenuTitle(const char* name, const String& text) {
  QOR_ASSERT_TEXT(name != 0, "name != 0");
  const String itemText = text.length() > 0 ? text : String(name);
  // A menu has one title: later calls change its text and answer the same String, which the menu
  // owns.
  if (title_) {
    showTitle(itemText);
    return title_;
  }
  title_ = new String(itemText);
  // The title takes position 0 and its separator position 1, moving the other items down. Both
  // have identifier 0, so the indexes and identifiers of the choices do not change.
  BOOL ret = InsertMenuA(hMenu(), 0, MF_BYPOSITION | MF_STRING | MF_DISABLED, 0, itemText.chars());
  QOR_ASSERT_TEXT(ret, "ret");
  ret = InsertMenuA(hMenu(), 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  QOR_ASSERT_TEXT(ret, "ret");
  return title_;
}

String* MotifMenu::getTitle() {
  QOR_ASSERT_TEXT(title_ != 0, "title != 0");
  return title_;
}

void MotifMenu::modifyTitle(const String& text) {
  if (title_) showTitle(text);
}

void MotifMenu::showTitle(const String& text) {
  *title_ = text;
  // Relies on the title staying at position 0, where setMenuTitle put it.
  const BOOL ret = ModifyMenuA(hMenu(), 0, MF_BYPOSITION | MF_STRING | MF_DISABLED, 0, text.chars());
  QOR_ASSERT_TEXT(ret, "ret");
}

// Before any choice the index is 0, so this answers the first item's text; an empty menu fails the
// second assertion.
String MotifMenu::selectedChoice() {
  QOR_ASSERT_TEXT(choice_selected_ >= 0, "choice_selected >= 0");
  QOR_ASSERT_TEXT(choice_selected_ < static_cast<int>(buttons_.size()), "choice_selected < (int)buttons.size()");
  return *static_cast<String*>(buttons_.atIndex(choice_selected_));
}

String MotifMenu::buttonName(int index) {
  QOR_ASSERT_TEXT(index >= 0, "index >= 0");
  QOR_ASSERT_TEXT(index < static_cast<int>(buttons_.size()), "index < buttons.size()");
  return *static_cast<String*>(buttons_.atIndex(index));
}

// The String stays owned by the menu and is deleted by replaceButtons or the destructor.
String* MotifMenu::buttonAt(int index) {
  QOR_ASSERT_TEXT(index >= 0, "index >= 0");
  QOR_ASSERT_TEXT(index < static_cast<int>(buttons_.size()), "index < (int)buttons.size()");
  return static_cast<String*>(buttons_.atIndex(index));
}

// The text is dereferenced, so it must not be null, and it must be among the stored texts.
int MotifMenu::indexOfChoice(String* text) {
  QOR_ASSERT_TEXT(buttons_.includes(*text), "buttons.includes( *choiced )");
  return buttons_.indexOf(*text);
}

int MotifMenu::isChoiceGrayed(int index) {
  const int cnt = GetMenuItemCount(hMenu());
  QOR_ASSERT_TEXT(cnt != -1, "cnt != -1");
  const int position = positionOfCountedItem(hMenu(), index);
  // No such item: the query fails with every bit set, which reads as grayed.
  const UINT state = GetMenuState(hMenu(), static_cast<UINT>(position < 0 ? cnt : position), MF_BYPOSITION);
  return (state & MF_GRAYED) ? 1 : 0;
}

void MotifMenu::disableChoice(int index, int disable) {
  if (GetMenuItemCount(hMenu()) == -1) {
    std::cerr << "disableChoice: bad hWnd\n";
    return;
  }
  // index counts as in buttons_, cascades included, title and separators not. An index that no
  // item has changes nothing.
  const int position = positionOfCountedItem(hMenu(), index);
  if (position >= 0) EnableMenuItem(hMenu(), static_cast<UINT>(position), MF_BYPOSITION | (disable ? MF_GRAYED : MF_ENABLED));
}

// The text looked up is the stored one, so an item renamed by modifyChoice is still found under
// its earlier text.
void MotifMenu::disableChoice(const String& itemText, int disable) {
  const int index = indexOfText(itemText);
  if (index < 0) {
    std::cerr << "bad choice to disable > " << itemText.chars() << "\n";
    return;
  }
  disableChoice(index, disable);
}

void MotifMenu::modifyChoice(int index, const String& label) {
  if (GetMenuItemCount(hMenu()) == -1) {
    std::cerr << "modifyChoice: bad hWnd\n";
    return;
  }
  String text = label.strip();
  char mnemonic = 0;
  // The bar's position is not used: an accelerator part in the new label is cut off and dropped.
  parseMenuLabel(text, mnemonic);
  const int position = positionOfCountedItem(hMenu(), index);
  if (position < 0) return;
  // The accelerator registered for this slot still works: its text stays shown.
  char old[100] = "";
  GetMenuStringA(hMenu(), static_cast<UINT>(position), old, sizeof old, MF_BYPOSITION);
  const String oldText(old);
  const int tab = oldText.indexOf(String("\t"));
  // The cut keeps the tab itself, so it can be joined on as it is: "&Open\tCtrl+O" changed to
  // "&Load" becomes "&Load\tCtrl+O".
  const String accelerator = tab >= 0 ? oldText.part(static_cast<unsigned>(tab)) : String();
  // The identifier is the one the slot had; for a cascade replaceItemAt uses the submenu instead.
  replaceItemAt(position, static_cast<UINT>(index + 1), markMnemonic(text, mnemonic) + accelerator);
}

void MotifMenu::modifyChoice(const String& itemText, const String& label) {
  const int index = indexOfText(itemText);
  if (index < 0) {
    std::cerr << "bad choice to modify > " << itemText.chars() << "\n";
    return;
  }
  modifyChoice(index, label);
}

void MotifMenu::detachSubmenus() {
  // Detaching comes before deleteChildren, so no submenu is deleted while this native menu still
  // holds it. The answer must be 0.
  const int nChild = detachPulldowns(this, "child->hWnd == (HWND)hPopup");
  QOR_ASSERT_TEXT(nChild == 0, "nChild == 0");
  deleteChildren();
}

int MotifMenu::indexOfText(const String& itemText) const {
  for (unsigned i = 0; i < buttons_.size(); ++i)
    if (buttons_.atIndex(static_cast<int>(i))->isEqual(itemText)) return static_cast<int>(i);
  return -1;
}

void MotifMenu::replaceItemAt(int position, UINT id, const String& text) {
  // Read before the item is removed. For a cascade GetMenuState also packs the submenu's item
  // count into its answer, so only the two state bits are kept.
  const UINT state = GetMenuState(hMenu(), static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
  // A cascade stays a cascade: replacing it by a plain item would destroy the submenu under its
  // PulldownMenu.
  const HMENU submenu = GetSubMenu(hMenu(), position);
  const UINT kind = submenu ? MF_POPUP : MF_STRING;
  const UINT_PTR item = submenu ? reinterpret_cast<UINT_PTR>(submenu) : id;
  // RemoveMenu, unlike DeleteMenu, leaves a submenu alive, so its handle can be inserted again at
  // the same position.
  RemoveMenu(hMenu(), static_cast<UINT>(position), MF_BYPOSITION);
  InsertMenuA(hMenu(), static_cast<UINT>(position), MF_BYPOSITION | kind | state, item, text.chars());
}

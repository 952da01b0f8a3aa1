// CppShell: caption texts and the accelerator table that turns keys into menu choices.
#include "kelvarin/shell.h"

#include <iostream>

#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"

// Keeps a window's two captions and maps key codes to menu items. registerAccelerator and
// processKey must build the code in the same way, modifier in the high byte and key in the low
// one, or a registered key is never found. A match leads from the table entry to its AssocInt,
// whose key is the menu to notify and whose number is the item.
QOR_DEFINE_CLASS(CppShell, CppComposite, 1, QOR_READERS(CppShell), nullptr)

namespace {

bool keyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

const char* modifierText(int modifierKey) {
  switch (modifierKey) {
    case VK_MENU:
      return "ALT+";
    case VK_SHIFT:
      return "SHIFT+";
    case VK_CONTROL:
      return "CTRL+";
    default:
      return "";
  }
}

// Deletes an entry of the table with its key and its AssocInt.
void deleteEntry(Object* entry) {
  LookupKey* assoc = static_cast<LookupKey*>(entry);
  // Both are read out first, as the entry that leads to them is deleted before them.
  Object* key = assoc->key();
  Object* value = assoc->value();
  delete entry;
  delete key;
  delete value;
}

}  // namespace

CppShell::CppShell(CppWidget* parent, const char* name) : CppComposite(parent, name, 1) {}

CppShell::CppShell(const char* title) : CppComposite(nullptr, title, 1), title_(title), iconName_(title) {}

CppShell::CppShell() : title_(getName()), iconName_(getName()) {}

CppShell::~CppShell() {
  deleteChildren();
  OrderedCltn keys;
  // The keys are gathered first so that the table is not walked while entries are being removed
  // from it.
  accelerators_.addKeysTo(keys);
  for (unsigned i = 0; i < keys.size(); ++i) removeAccelerator(accelerators_.assocAt(*keys.atIndex(static_cast<int>(i))));
}

void CppShell::setTitle(const String& title) {
  title_ = title;
  // A minimised window shows the icon name instead, so the title is then only stored; setIconName
  // does the reverse.
  if (getHWnd() && !IsIconic(getHWnd())) SetWindowTextA(getHWnd(), title_.chars());
}

void CppShell::setIconName(const String& name) {
  iconName_ = name;
  if (getHWnd() && IsIconic(getHWnd())) SetWindowTextA(getHWnd(), iconName_.chars());
}

int CppShell::isVisible() { return IsIconic(getHWnd()) || !IsWindowVisible(getHWnd()) ? 0 : 1; }

Object* CppShell::registerAccelerator(CppWidget* menu, int virtualKey, int modifierKey, int item) {
  // Ctrl+P is (0x11 << 8) | 0x50 = 0x1150; a modifier of 0 registers the key alone.
  const int code = ((modifierKey << 8) | (virtualKey & 0xFF)) & 0xFFFF;
  if (accelerators_.includesKey(Integer(code))) {
    std::cerr << "Duplicate accelerator " << modifierText(modifierKey) << static_cast<char>(virtualKey & 0xFF)
              << std::endl;
    return nil;
  }
  return accelerators_.addAssoc(new Integer(code), new AssocInt(menu, item));
}

void CppShell::removeAccelerator(Object* entry) {
  if (entry == nil || !entry) return;
  // Taken out of the table while its key still exists; only then may the entry be deleted.
  accelerators_.remove(*entry);
  deleteEntry(entry);
}

int CppShell::processKey(int virtualKey, int isKeyUp) {
  int code = virtualKey & 0xFF;
  // Only the first modifier in this order counts: Ctrl+Shift+P is looked up as Ctrl+P.
  if (keyDown(VK_CONTROL)) {
    code += VK_CONTROL << 8;
  } else if (keyDown(VK_SHIFT)) {
    code += VK_SHIFT << 8;
  } else if (keyDown(VK_MENU)) {
    code += VK_MENU << 8;
  }
  Object* entry = accelerators_.assocAt(Integer(code));
  if (entry == nil) return 0;
  // The release is consumed without firing, so the menu is not notified a second time.
  if (isKeyUp) return 1;
  AssocInt* target = static_cast<AssocInt*>(static_cast<LookupKey*>(entry)->value());
  target->key()->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(target->intValue())));
  return 1;
}

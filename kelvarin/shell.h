// CppShell: the window-level composite with a title, an icon name and the accelerator table.
#pragma once

#include "kelvarin/composit.h"
#include "zun/dictionary.h"
#include "zun/str.h"

extern Class class_CppShell;

class CppShell : public CppComposite {
  QOR_CLASS_MEMBERS(CppShell)
 public:
  CppShell(CppWidget* parent, const char* name);
  // No parent; name, title and icon name all the given title.
  explicit CppShell(const char* title);
  // Titled with the program's name.
  CppShell();
  KELVARIN_READERS(CppShell, CppComposite)
  ~CppShell() override;

  virtual void setTitle(const String& title);
  String getTitle() const { return title_; }
  void setIconName(const String& name);
  // 0 while minimised or hidden.
  int isVisible();

  // Code (modifier << 8) | key; answers the new entry, or nil when the code is taken.
  Object* registerAccelerator(CppWidget* menu, int virtualKey, int modifierKey, int item);
  void removeAccelerator(Object* entry);
  // A registered key fires "WinWmMenuSelect" on its menu when pressed; both press and release
  // are consumed.
  int processKey(int virtualKey, int isKeyUp) override;
  int isChild() override { return 0; }

 protected:
  const String& iconName() const { return iconName_; }
  // The title without touching any window.
  void storeTitle(const String& title) { title_ = title; }

 private:
  String title_;
  String iconName_;
  Dictionary accelerators_;  // Integer code -> AssocInt(menu, item); owns keys and values
};

// PopupMenu: a context menu shown at a point; a popup gone without a choice reports "MenuDown".
#pragma once

#include "kelvarin/motifmen.h"

extern Class class_PopupMenu;

class PopupMenu : public MotifMenu {
  QOR_CLASS_MEMBERS(PopupMenu)
 public:
  // Any widget may be the parent; an empty title gives no title item.
  PopupMenu(CppWidget* parent, const char* name, const String& title);
  // choices[0] is the title ("" for none); "" further on is a separator.
  PopupMenu(CppWidget* parent, const char* name, const char** choices, int count);
  // The class creator: refused, a popup needs its parent.
  PopupMenu();
  KELVARIN_READERS(PopupMenu, MotifMenu)
  // A pending timeout is left to expire: it finds no target.
  ~PopupMenu() override;

  // The mouse button the next popup tracks; callers set it before every popup.
  void setButton1() { mouseButton_ = 1; }
  void setButton2() { mouseButton_ = 2; }
  void setButton3() { mouseButton_ = 3; }
  // A pending timeout then reports nothing.
  void clearButton() { mouseButton_ = 0; }
  // Shows the menu at (x, y) in relativeTo's client coordinates and returns when it is gone. The
  // last popup's timeout, if still to come, reports first.
  void popup(int x, int y, CppWidget* relativeTo);
  // Builders call it after filling the menu; nothing is left to prepare.
  void prepare() {}

 private:
  void listen();
  int chosen(Cback& cb);
  int timedOut(Cback& cb);

  int mouseButton_ = 1;  // 1, 2, 3; -1 from a popup until the next setButton; 0 after clearButton
};

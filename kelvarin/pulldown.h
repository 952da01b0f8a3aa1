// PulldownMenu: a menu that hangs from a menu bar or cascades from another menu.
#pragma once

#include "kelvarin/motifmen.h"

extern Class class_PulldownMenu;

class PulldownMenu : public MotifMenu {
  QOR_CLASS_MEMBERS(PulldownMenu)
 public:
  // The parent is a MenuBar or a menu, which attaches the new menu afterwards (addPulldown,
  // addCascade); an empty title gives no title item.
  PulldownMenu(CppWidget* parent, const char* name, const String& title);
  // choices[0] is the title ("" for none); "" further on is a separator.
  PulldownMenu(CppWidget* parent, const char* name, const char** choices, int count);
  // The class creator: refused, a pulldown needs its bar or menu.
  PulldownMenu();
  KELVARIN_READERS(PulldownMenu, MotifMenu)
  // Deleting a pulldown that its parent did not detach first is reported, and done all the same.
  ~PulldownMenu() override;

  int indexInParent() const { return parentIndex_; }
  HMENU parentMenu() const { return hparentMenu_; }
  // Set when the parent attaches the menu, cleared (null) when it detaches it.
  void setParentMenu(HMENU parentMenu, int index) {
    hparentMenu_ = parentMenu;
    parentIndex_ = index;
  }

 private:
  void createMenu(CppWidget* parent);
  int chosen(Cback& cb);

  HMENU hparentMenu_ = nullptr;  // the native menu holding this menu's cascade item
  int parentIndex_ = 0;          // the cascade's slot in the parent menu's items
};

// Takes the cascade items out of the parent's native menu, from the last position to the first,
// each matched with the next child from the end; answers how many children were not matched.
int detachPulldowns(CppComposite* parent, const char* handleCheck);
// The choices form shared with PopupMenu: title, separators and items named "Button1", ...
void fillFromChoices(MotifMenu* menu, const char** choices, int count);
// A menu's handler of its own "WinWmMenuSelect": answers the index chosen, or -1 when the item
// is grayed or gone.
int chosenIndex(MotifMenu* menu, Cback& cb);

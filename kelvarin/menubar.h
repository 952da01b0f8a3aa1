// MenuBar: the menu bar of a shell's window, holding its pulldowns and an optional "Help" item.
#pragma once

#include "kelvarin/composit.h"

extern Class class_MenuBar;
class MessageDialog;
class PulldownMenu;
class String;

class MenuBar : public CppComposite {
  QOR_CLASS_MEMBERS(MenuBar)
 public:
  // Attaches a new native bar to the enclosing shell's window, which must have none.
  MenuBar(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a bar needs its window.
  MenuBar();
  KELVARIN_READERS(MenuBar, CppComposite)
  // Detaches and deletes the pulldowns, then takes the bar off its window.
  ~MenuBar() override;

  // The bar lives in the window's frame: no place among the children.
  void widgetRect(int& x, int& y, int& width, int& height) override;
  void moveTo(int, int) override {}
  void resize(int, int) override {}

  // "&" in the label marks the mnemonic.
  void addPulldown(PulldownMenu* menu, const String& label);
  // Before the "Help" item, which stays last.
  void insertPulldown(CppWidget* menu, const char* name, char mnemonic, const String& label);
  // From then on choosing "Help" fires "HelpButtonPressed" on the bar.
  void addHelpItem();
  // A help item whose choice shows text in a modal information box.
  MessageDialog* addHelp(const String& text);
  void setSensitive(int sensitive);

 private:
  HWND carryingWindow();
  HMENU hMenu() const { return reinterpret_cast<HMENU>(getHWnd()); }
  int chosen(Cback& cb);
};

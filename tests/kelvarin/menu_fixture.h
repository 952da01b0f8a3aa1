// A shown top level with a menu bar and a "File" pulldown, and a record of the menus' choices.
#pragma once

#include <string>
#include <vector>

#include "kelvarin/menubar.h"
#include "kelvarin/pulldown.h"
#include "kelvarin_fixture.h"

namespace kt {

struct Choice {
  std::string menu;
  int index;
  std::string text;
  bool operator==(const Choice& o) const { return menu == o.menu && index == o.index && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& out, const Choice& c) {
  return out << c.menu << "[" << c.index << "] " << c.text;
}

inline std::vector<Choice>& choices() {
  static std::vector<Choice> made;
  return made;
}

// Registered for "MenuPressed": what the firing menu answers at that moment.
inline int recordChoice(Cback& cb) {
  MotifMenu* menu = static_cast<MotifMenu*>(cb.owner());
  choices().push_back(Choice{menu->getName(), menu->selectedIndex(), menu->selectedChoice().chars()});
  return 0;
}

inline HMENU hmenuOf(CppWidget* menu) { return reinterpret_cast<HMENU>(menu->getHWnd()); }

// The native text of the item with that identifier.
inline std::string itemText(CppWidget* menu, UINT id, UINT flags = MF_BYCOMMAND) {
  char text[128] = "";
  GetMenuStringA(hmenuOf(menu), id, text, sizeof text, flags);
  return text;
}

// A menu's items as shown: "&" before the mnemonic and a tab before the accelerator; "-" for a
// separator, ">" after a cascade, " (grey)" after a greyed item that is not a popup's title.
inline std::vector<std::string> shownItems(CppWidget* menu) {
  const HMENU h = hmenuOf(menu);
  std::vector<std::string> items;
  for (int pos = 0; pos < GetMenuItemCount(h); ++pos) {
    const bool cascade = GetSubMenu(h, pos) != nullptr;
    // A cascade's state carries its item count in the high byte.
    const UINT state = GetMenuState(h, static_cast<UINT>(pos), MF_BYPOSITION) & (cascade ? 0xFFu : ~0u);
    if (state & MF_SEPARATOR) {
      items.push_back("-");
      continue;
    }
    std::string item = itemText(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    if (cascade) item += ">";
    if ((state & MF_GRAYED) && pos > 0) item += " (grey)";
    items.push_back(item);
  }
  return items;
}

inline void clickOnScreen(POINT p, wintest::Button button = wintest::Button::Left) {
  wintest::moveMouseOnScreen(p);
  wintest::mouseButtonOnScreen(p, button, true);
  wintest::mouseButtonOnScreen(p, button, false);
}

class MenuWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    choices().clear();
    pane = new Pane(top, "pane", 200, 100);
    bar = new MenuBar(top, "bar", 0);
    file = new PulldownMenu(bar, "File", String());
    bar->addPulldown(file, String("&File"));
    file->addCallback(MenuPressed, recordChoice, nil);
    focusPane();
  }
  // Anything written on the error stream brings the console window up, with the focus.
  void focusPane() {
    top->show();
    pane->setFocus();
    drain();
  }
  void TearDown() override {
    EXPECT_TRUE(wintest::openMenuWindows().empty());
    // The top level deletes its bar with its children; the bar leaving the window resizes it
    // in the middle of that deletion.
    delete top;
  }

  CppTopLevel* top = new CppTopLevel("menu tests");
  Pane* pane = nullptr;
  MenuBar* bar = nullptr;
  PulldownMenu* file = nullptr;
};

}  // namespace kt

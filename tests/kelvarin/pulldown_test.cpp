// PulldownMenu and MenuBar: choices by mouse, keyboard and accelerator; the "Help" item; cascades,
// detaching and destruction; the creators.
#include <functional>
#include <string>
#include <vector>

#include "kelvarin/dialog.h"
#include "kelvarin/msgdialo.h"
#include "menu_fixture.h"
#include "platform/dialogs/message_box.h"
#include "zun/calldata.h"
#include "zun/class.h"
#include "zun/error.h"

namespace kt {
namespace {

// Drives a menu bar and its pulldowns with simulated mouse and keyboard input, then compares what
// the menus report with what Win32 holds. SetUp() leaves "Open..." at index 0 and "Cut" at index
// 1, and the tests count on from there. Each test sends its input, calls drain(), and only then
// reads choices() or firedReasons(). Both lists accumulate within a test, so they are cleared
// before a step that has to be judged alone. The later tests cover ownership: which menus, handles
// and accelerators go when a bar or a single pulldown is deleted.
class Pulldowns : public MenuWindow {
 protected:
  void SetUp() override {
    MenuWindow::SetUp();
    file->addButton(String("Open... | F2"));
    file->addButton(String("Cu&t | Ctrl+X"));
  }
  // Clicks an item of the pulldown opened from the bar; the menu is closed with a click outside
  // when the item does not close it.
  void chooseWithMouse(HMENU menu, int barItem, int position, bool staysOpen) {
    clickOnScreen(wintest::menuItemPoint(hmenuOf(bar), barItem));
    std::vector<std::function<void()>> steps{[=] { clickOnScreen(wintest::menuItemPoint(menu, position)); }};
    if (staysOpen) steps.push_back([this] { clickOnScreen(wintest::screenPoint(pane->getHWnd(), 150, 80)); });
    // The steps are registered before drain() because Windows runs its own message loop while a
    // menu is open; a click made after drain() would come too late to choose from it.
    wintest::whenIdle(steps);
    drain();
  }
};

TEST_F(Pulldowns, EachWayOfChoosingFiresOnceAndAGrayedItemNothing) {
  struct Way {
    const char* name;
    std::function<void(bool grayed)> choose;
  };
  const std::vector<Way> ways{
      {"mouse", [this](bool grayed) { chooseWithMouse(hmenuOf(file), 0, 1, grayed); }},
      {"keyboard",
       [](bool grayed) {
         wintest::pressKey('F', wintest::kAlt);
         wintest::pressKey('T');
         // Choosing a grayed item leaves the menu open. The first Escape closes the popup, the
         // second leaves the menu bar.
         if (grayed) {
           wintest::pressKey(VK_ESCAPE);
           wintest::pressKey(VK_ESCAPE);
         }
         drain();
       }},
      {"accelerator",
       [](bool) {
         wintest::pressKey('X', wintest::kCtrl);
         drain();
       }},
  };
  // Two states times three ways gives six runs, each expecting either exactly one choice or none.
  for (const bool grayed : {false, true}) {
    file->disableChoice(1, grayed);
    for (const Way& way : ways) {
      choices().clear();
      way.choose(grayed);
      const std::vector<Choice> expected =
          grayed ? std::vector<Choice>{} : std::vector<Choice>{{"File", 1, "Cut"}};
      EXPECT_EQ(choices(), expected) << way.name << (grayed ? " grayed" : "");
      EXPECT_TRUE(wintest::openMenuWindows().empty()) << way.name;
    }
  }
}

TEST_F(Pulldowns, ItemsAfterTheTitleKeepTheirIndexAndAGoneItemIsIgnored) {
  file->setMenuTitle("Title", String("Files"));
  // The title and its separator take positions 0 and 1, so "Cut" sits at position 3 yet still
  // reports index 1.
  chooseWithMouse(hmenuOf(file), 0, 3, false);
  EXPECT_EQ(choices(), (std::vector<Choice>{{"File", 1, "Cut"}}));
  // A choice reported for an identifier no item has, as a stale accelerator would.
  choices().clear();
  file->notifyCallbacks(WinWmMenuSelect, new CallData(7L));
  EXPECT_TRUE(choices().empty());
  // The ignored identifier must not disturb the index left by the earlier choice of "Cut".
  EXPECT_EQ(file->selectedIndex(), 1);
}

int countHelp(Cback&) {
  firedReasons().push_back("HelpButtonPressed");
  return 0;
}

TEST_F(Pulldowns, HelpStaysLastOnTheBarAndReportsItself) {
  bar->addHelpItem();
  bar->addCallback(HelpButtonPressed, countHelp, nil);
  PulldownMenu* edit = new PulldownMenu(bar, "Edit", String());
  bar->addPulldown(edit, String(" E&dit "));
  // The new pulldown lands after "Edit" but before "Help", giving File, Edit, Command, Help. The
  // 'o' marks the mnemonic, hence "C&ommand" below.
  bar->insertPulldown(new PulldownMenu(bar, "Command", String()), "Command", 'o', String());
  const HMENU h = hmenuOf(bar);
  ASSERT_EQ(GetMenuItemCount(h), 4);
  EXPECT_EQ(itemText(bar, 1, MF_BYPOSITION), "E&dit");
  EXPECT_EQ(itemText(bar, 2, MF_BYPOSITION), "C&ommand");
  EXPECT_EQ(itemText(bar, 3, MF_BYPOSITION), "Help");
  EXPECT_EQ(GetMenuItemID(h, 3), 99u);

  firedReasons().clear();
  clickOnScreen(wintest::menuItemPoint(h, 3));
  drain();
  EXPECT_EQ(firedReasons(), (std::vector<std::string>{"HelpButtonPressed"}));
  // Help is reported through its own callback and must not also appear as a menu choice.
  EXPECT_TRUE(choices().empty());

  bar->setSensitive(0);
  for (int pos = 0; pos < 4; ++pos) EXPECT_TRUE(GetMenuState(h, pos, MF_BYPOSITION) & MF_GRAYED) << pos;
  bar->setSensitive(1);
  EXPECT_FALSE(GetMenuState(h, 3, MF_BYPOSITION) & MF_GRAYED);
  // Starting from ones proves that widgetRect() really writes the zeros.
  int x = 1, y = 1, w = 1, hgt = 1;
  bar->widgetRect(x, y, w, hgt);
  EXPECT_EQ(Rect({x, y, w, hgt}), Rect({0, 0, 0, 0}));
}

TEST_F(Pulldowns, AddHelpShowsItsTextInAnInformationBox) {
  MessageDialog* dialog = bar->addHelp(String("Menus of the editor"));
  EXPECT_EQ(dialog->getParent(), top);
  std::vector<std::string> shown;
  // The responder answers in place of a user and captures `shown` by reference, so it is reset
  // before that vector goes out of scope.
  platform::setMessageBoxResponder([&](const std::string& text, const std::string& caption, UINT type) {
    shown.push_back(caption + "|" + text + "|" + std::to_string(type));
    return IDOK;
  });
  clickOnScreen(wintest::menuItemPoint(hmenuOf(bar), 1));
  drain();
  platform::setMessageBoxResponder(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"Help|Menus of the editor|" + std::to_string(MB_OK | MB_ICONINFORMATION)}));
}

TEST_F(Pulldowns, CascadeItemsAreChosenInTheSubmenu) {
  PulldownMenu* recent = new PulldownMenu(file, "Recent", String());
  file->addCascade(recent, String("&Recent"));
  recent->addButton(String("a.std"));
  recent->addButton(String("b.std"));
  recent->addCallback(MenuPressed, recordChoice, nil);
  EXPECT_EQ(recent->indexInParent(), 2);
  EXPECT_EQ(recent->parentMenu(), hmenuOf(file));
  // Win32 returns -1 as the identifier of an item that opens a submenu, so the cascade has to be
  // found by position.
  EXPECT_EQ(GetMenuItemID(hmenuOf(file), 2), static_cast<UINT>(-1));
  EXPECT_EQ(file->isChoiceGrayed(2), 0) << "the cascade counts as an item";

  clickOnScreen(wintest::menuItemPoint(hmenuOf(bar), 0));
  // Hovering opens the submenu first; only then does its second item have a place on screen to
  // click.
  wintest::whenIdle({[&] { wintest::moveMouseOnScreen(wintest::menuItemPoint(hmenuOf(file), 2)); },
                     [&] { clickOnScreen(wintest::menuItemPoint(hmenuOf(recent), 1)); }});
  drain();
  EXPECT_EQ(choices(), (std::vector<Choice>{{"Recent", 1, "b.std"}}));
}

TEST_F(Pulldowns, ParentsDetachTheirMenusBeforeDeletingThem) {
  PulldownMenu* recent = new PulldownMenu(file, "Recent", String());
  file->addCascade(recent, String("Recent"));
  recent->addButton(String("Reload | F5"));
  const int menus = wintest::liveMenuCount();
  ErrCapture err;
  delete bar;
  bar = nullptr;
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(GetMenu(top->getHWnd()), nullptr);
  // The three menus gone are the bar, "File" and the nested "Recent".
  EXPECT_EQ(wintest::liveMenuCount(), menus - 3);
  EXPECT_EQ(menuOfHmenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(0))), nullptr);
  // The accelerator went with the menu, so the code is free.
  Object* entry = top->registerAccelerator(pane, VK_F5, 0, 1);
  EXPECT_NE(entry, nil);
  top->removeAccelerator(entry);
  // A window may carry a new bar once the old one is gone.
  bar = new MenuBar(top, "bar", 0);
  EXPECT_EQ(GetMenu(top->getHWnd()), hmenuOf(bar));
}

TEST_F(Pulldowns, APulldownDeletedAloneIsReportedAndLeavesItsParentWhole) {
  PulldownMenu* recent = new PulldownMenu(file, "Recent", String());
  file->addCascade(recent, String("Recent"));
  // The handle is saved now because `recent` cannot be asked for it once deleted.
  const HMENU gone = hmenuOf(recent);
  {
    ErrCapture err;
    delete recent;
    EXPECT_EQ(err.text(), "cannot delete a pulldown alone\n");
  }
  EXPECT_FALSE(IsMenu(gone));
  EXPECT_EQ(GetMenuItemCount(hmenuOf(file)), 2) << "the cascade item went with it";
  // Two buttons remain in the menu while size() is 0, so size() does not count buttons.
  EXPECT_EQ(file->size(), 0u);
}

TEST_F(Pulldowns, WrongParentsAndCreatorsAreRefused) {
  EXPECT_EQ(raisedCode([&] { new PulldownMenu(pane, "Stray", String()); }), ASSERTFLD);
  ErrCapture err;
  EXPECT_EQ(raisedCode([&] { new MenuBar(top, "second", 0); }), ASSERTFLD) << "the window has a bar";
  for (const char* name : {"PulldownMenu", "MenuBar"})
    EXPECT_EQ(raisedCode([&] { classNamed(name)->create(); }), ILLEGALMETHOD) << name;
  // Unlike the two classes above, this one can be created without a parent, and the caller deletes
  // the result.
  Object* menu = classNamed("MotifMenu")->create();
  EXPECT_STREQ(static_cast<CppWidget*>(menu)->getName(), "Menu");
  delete menu;
}

TEST_F(Pulldowns, ChoicesFormMakesTitleSeparatorsAndNumberedItems) {
  const char* list[] = {"Pick", "one", "", "two"};
  PulldownMenu* pick = new PulldownMenu(bar, "Pick", list, 4);
  bar->addPulldown(pick, String("Pick"));
  EXPECT_EQ(*pick->getTitle(), String("Pick"));
  // Five entries come from four strings: the title, the separator under it, "one", the separator
  // made from the empty string, and "two".
  EXPECT_EQ(GetMenuItemCount(hmenuOf(pick)), 5);
  // Here 2 is an identifier, not a position, where "one" would stand. Separators get no number, so
  // "two" has identifier 2 and index 1.
  EXPECT_EQ(itemText(pick, 2), "&two");
  EXPECT_EQ(std::string(pick->buttonName(1).chars()), "two");
}

}  // namespace
}  // namespace kt

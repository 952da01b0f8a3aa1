// PopupMenu: a choice reports "MenuPressed", a dismissal "MenuDown" 200 ms later, and the mouse
// button the popup tracks.
#include <string>
#include <vector>

#include "kelvarin/popupmen.h"
#include "menu_fixture.h"
#include "zun/class.h"
#include "zun/error.h"

namespace kt {
namespace {

class Popups : public MenuWindow {
 protected:
  void SetUp() override {
    MenuWindow::SetUp();
    menu = new PopupMenu(pane, "Context", String("Shape"));
    menu->addButton(String("&Copy"));
    menu->addButton(String("&Delete"));
    menu->addCallback(MenuPressed, recordChoice, nil);
    menu->addCallback(MenuDown, recordReason, nil);
    firedReasons().clear();
  }
  void TearDown() override {
    // Any timeout still pending fires now, on whatever is left.
    wintest::runFor(300);
    // The pane is no composite, so the menu is not its child: the test owns it.
    delete menu;
    MenuWindow::TearDown();
  }
  // Pops the menu up at (20, 20) of the pane and takes the steps while it is up.
  void popupWith(std::function<void()> step, std::function<void()> then = nullptr) {
    std::vector<std::function<void()>> steps{step};
    if (then) steps.push_back(then);
    wintest::whenIdle(steps);
    menu->popup(20, 20, pane);
    drain();
  }
  // Item of the popup (title and separator come first) clicked with a mouse button.
  std::function<void()> clickItem(int position, wintest::Button button = wintest::Button::Left) {
    return [=] { clickOnScreen(wintest::menuItemPoint(hmenuOf(menu), position), button); };
  }
  PopupMenu* menu = nullptr;
};

TEST_F(Popups, DismissedPopupReportsMenuDownOnce200msLater) {
  popupWith([] { wintest::pressKey(VK_ESCAPE); });
  wintest::runFor(199);
  EXPECT_TRUE(firedReasons().empty());
  wintest::runFor(1);
  EXPECT_EQ(firedReasons(), (std::vector<std::string>{"MenuDown"}));
  wintest::runFor(1000);
  EXPECT_EQ(firedReasons().size(), 1u);
  EXPECT_TRUE(choices().empty());
}

TEST_F(Popups, ClearButtonSilencesThePendingTimeout) {
  popupWith([] { wintest::pressKey(VK_ESCAPE); });
  menu->clearButton();
  wintest::runFor(300);
  EXPECT_TRUE(firedReasons().empty());
}

TEST_F(Popups, AChoiceFiresMenuPressedAndNeverMenuDown) {
  popupWith(clickItem(3));
  wintest::runFor(300);
  EXPECT_EQ(choices(), (std::vector<Choice>{{"Context", 1, "Delete"}}));
  EXPECT_TRUE(firedReasons().empty());
}

TEST_F(Popups, AfterAPopupTheRightButtonIsTrackedUntilSetButton1) {
  // The first popup left the menu at -1: a right click on an item chooses it.
  popupWith([] { wintest::pressKey(VK_ESCAPE); });
  popupWith(clickItem(2, wintest::Button::Right));
  EXPECT_EQ(choices(), (std::vector<Choice>{{"Context", 0, "Copy"}}));
  // With the left button set, a right click only dismisses the menu.
  choices().clear();
  menu->setButton1();
  popupWith(clickItem(2, wintest::Button::Right));
  EXPECT_TRUE(choices().empty());
  wintest::runFor(300);
  EXPECT_EQ(firedReasons(), (std::vector<std::string>{"MenuDown", "MenuDown"}));
}

TEST_F(Popups, AGrayedItemChoosesNothing) {
  menu->disableChoice(String("Copy"), 1);
  popupWith(clickItem(2), [this] {
    EXPECT_EQ(wintest::openMenuWindows().size(), 1u) << "the grayed item keeps the menu up";
    clickOnScreen(wintest::screenPoint(pane->getHWnd(), 190, 90));
  });
  EXPECT_TRUE(choices().empty());
}

TEST_F(Popups, ADeletedPopupLeavesItsTimeoutNothingToReport) {
  popupWith([] { wintest::pressKey(VK_ESCAPE); });
  const int menus = wintest::liveMenuCount();
  delete menu;
  menu = nullptr;
  EXPECT_EQ(wintest::liveMenuCount(), menus - 1);
  wintest::runFor(300);
  EXPECT_TRUE(firedReasons().empty());
  EXPECT_EQ(raisedCode([] { classNamed("PopupMenu")->create(); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt

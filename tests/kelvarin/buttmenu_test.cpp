// ButtonMenu: the menu opens on a press (mouse, Space, Enter on a default button) or on a click
// beside an attached label, and its choices come out of the button.
#include <string>
#include <vector>

#include "kelvarin/buttmenu.h"
#include "kelvarin/popupmen.h"
#include "menu_fixture.h"
#include "zun/cback.h"

namespace kt {
namespace {

// The cast relies on this callback being added to nothing but a ButtonMenu. It reads the choice
// back from the button itself, which shows that the button already knows its selection when it
// reports.
int recordButtonChoice(Cback& cb) {
  ButtonMenu* b = static_cast<ButtonMenu*>(cb.owner());
  choices().push_back(Choice{b->getName(), b->selectedIndex(), b->selectedChoice().chars()});
  return 0;
}

// The base's SetUp has to run first because the box is built in its window. The button gets two
// choices, with C and S as their menu keys.
class ButtonMenus : public MenuWindow {
 protected:
  void SetUp() override {
    MenuWindow::SetUp();
    box = new Box(top, "box", 180, 80);
    box->raise();
    button = new ButtonMenu(box, "Shapes", 0);
    button->moveTo(100, 10);
    button->addButton(String("&Circle"));
    button->addButton(String("&Square"));
    button->addCallback(MenuPressed, recordButtonChoice, nil);
  }
  void TearDown() override {
    // Gives pending work time to run while the button and its menu still exist, before the base
    // takes the window down.
    wintest::runFor(300);
    MenuWindow::TearDown();
  }
  HMENU menu() { return hmenuOf(button->getMenu()); }
  Box* box = nullptr;
  ButtonMenu* button = nullptr;
};

TEST_F(ButtonMenus, APressOpensTheMenuAtTheButtonAndTheChoiceComesOutOfIt) {
  // The position comes from moveTo in SetUp; no size was given there, so 14 by 8 is the button's
  // own.
  EXPECT_EQ(Rect({button->x(), button->y(), button->width(), button->height()}), Rect({100, 10, 14, 8}));
  struct Case {
    wintest::Button press;
    wintest::Button choose;
  };
  for (const Case& c : {Case{wintest::Button::Left, wintest::Button::Left}, Case{wintest::Button::Right, wintest::Button::Right}}) {
    choices().clear();
    wintest::mouseDown(button->getHWnd(), 3, 3, c.press);
    // The step has to be queued because the menu is there to look at just while it is open, and
    // the click at the step's end makes the choice. A failed ASSERT leaves the lambda alone, not
    // the test, so drain still runs and the missing choice is reported as well.
    wintest::whenIdle({[&] {
      // Opened by the press, before any release, at the button's top-left corner.
      ASSERT_EQ(wintest::openMenuWindows().size(), 1u);
      RECT r{};
      GetWindowRect(wintest::openMenuWindows()[0], &r);
      const POINT corner = wintest::screenPoint(button->getHWnd(), 0, 0);
      EXPECT_EQ(r.left, corner.x);
      EXPECT_EQ(r.top, corner.y);
      clickOnScreen(wintest::menuItemPoint(menu(), 1), c.choose);
    }});
    drain();
    // The second entry has index 1, and its text comes back without the & that marks the menu key.
    EXPECT_EQ(choices(), (std::vector<Choice>{{"Shapes", 1, "Square"}}));
    EXPECT_EQ(button->isPushed(), 0) << "the native button is never pushed by the mouse";
  }
}

// Enter is tried first, on a button that is not the default, and must leave no choice. The key
// that picks an entry is queued for Space alone, since without an open menu it would go to the
// button.
TEST_F(ButtonMenus, SpaceOpensTheMenuAndEnterOnlyOnADefaultButton) {
  button->setFocus();
  for (const BYTE key : {BYTE(VK_RETURN), BYTE(VK_SPACE)}) {
    choices().clear();
    wintest::pressKey(key);
    const bool opens = key == VK_SPACE;
    if (opens) wintest::whenIdle({[] { wintest::pressKey('C'); }});
    drain();
    const std::vector<Choice> expected = opens ? std::vector<Choice>{{"Shapes", 0, "Circle"}} : std::vector<Choice>{};
    EXPECT_EQ(choices(), expected) << int(key);
  }
  choices().clear();
  button->setFocus();
  // The same Enter that did nothing above now opens the menu, and S picks the second entry.
  button->setDefault(1);
  wintest::pressKey(VK_RETURN);
  wintest::whenIdle({[] { wintest::pressKey('S'); }});
  drain();
  EXPECT_EQ(choices(), (std::vector<Choice>{{"Shapes", 1, "Square"}}));
}

TEST_F(ButtonMenus, AClickBesideAnAttachedLabelOpensTheMenuWhereItWas) {
  CppLabel* label = new CppLabel(box, "Shape:", 0);
  button->attachToLabel(label, 0);
  button->attachToLabel(button, 0);  // not a plain label: nothing happens
  // The point (60, 50) lies in the box but outside the button, which covers x 100 to 114 and y 10
  // to 18. The menu must open at the clicked point and not at the button's corner.
  wintest::mouseDown(box->getHWnd(), 60, 50);
  wintest::whenIdle({[&] {
    ASSERT_EQ(wintest::openMenuWindows().size(), 1u);
    RECT r{};
    GetWindowRect(wintest::openMenuWindows()[0], &r);
    const POINT at = wintest::screenPoint(box->getHWnd(), 60, 50);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    clickOnScreen(wintest::menuItemPoint(menu(), 0));
  }});
  drain();
  EXPECT_EQ(choices(), (std::vector<Choice>{{"Shapes", 0, "Circle"}}));
  // Deleted first, the button stops listening to the box's clicks.
  const int menus = wintest::liveMenuCount();
  // Deleting the button must also free its menu, hence one live menu fewer.
  delete button;
  EXPECT_EQ(wintest::liveMenuCount(), menus - 1);
  wintest::click(box->getHWnd(), 60, 50);
  drain();
  EXPECT_TRUE(wintest::openMenuWindows().empty());
}

// The exception is thrown as a pointer, so the handler has to delete it after reading its code and
// text.
TEST(ButtonMenuClass, TheCreatorRefusesInItsOwnName) {
  try {
    classNamed("ButtonMenu")->create();
    FAIL() << "the creator made a button menu without a parent";
  } catch (QorException* e) {
    EXPECT_EQ(e->code(), ILLEGALMETHOD);
    EXPECT_NE(std::string(e->text()).find("ButtonMenu::creator"), std::string::npos) << e->text();
    delete e;
  }
}

}  // namespace
}  // namespace kt

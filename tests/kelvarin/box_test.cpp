// CppBox, ButtonBox and RadioBox: stacking, re-stacking, forwarded presses and the one set toggle.
#include <string>
#include <utility>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/togglebt.h"
#include "kelvarin_fixture.h"
#include "zun/cback.h"
#include "zun/symbol.h"

namespace kt {
namespace {

using Firing = std::pair<std::string, Object*>;  // reason, call data

// Holds the firings in one function-local list shared by the callback below and by the tests. It
// outlives each test, so the fixture has to clear it, or one test's firings would show up in the
// next.
std::vector<Firing>& fired() {
  static std::vector<Firing> firings;
  return firings;
}

// Keeps the call data as a bare pointer that the tests compare by identity. A widget passed as
// call data is therefore recognised as itself, and a callback without call data leaves a null
// pointer.
int record(Cback& cb) {
  fired().push_back({cb.reason().chars(), cb.callData()});
  return 0;
}

// gtest builds a new fixture for each test, so each starts with its own top-level window and an
// empty firing list.
class Boxes : public ::testing::Test {
 protected:
  void SetUp() override { fired().clear(); }
  void TearDown() override { delete top_; }
  // Shown and large enough that clicks reach the box's buttons.
  void show() {
    top_->show();
    wintest::resizeWindow(top_->getHWnd(), 400, 300);
  }
  CppTopLevel* top_ = new CppTopLevel("box tests");
};

TEST_F(Boxes, StackingAtTheFirstLayoutAndAfterAResize) {
  // The sizes are what the panes ask for, managed holds their places after the first layout and
  // resized those after the box is resized.
  struct Case {
    const char* name;
    int horizontal;
    std::vector<std::pair<int, int>> sizes;
    std::vector<Rect> managed;
    int boxWidth, boxHeight;
    int resizeWidth, resizeHeight;
    std::vector<Rect> resized;
  };
  // In the column of two, each pane takes its height plus 4 below a margin of 2: the second starts
  // at 2 + 20 + 4 = 26 and the box is 2 + 24 + 24 = 50 high and 80 + 6 = 86 wide. Resized to 100,
  // the panes widen to 100 - 6 = 94, keep their height and close up to a gap of 2, so the second
  // moves to 24. The row does the same with the axes exchanged.
  const Case cases[] = {
      {"empty column", 0, {}, {}, 6, 2, 50, 50, {}},
      {"column of one", 0, {{50, 20}}, {{2, 2, 50, 20}}, 56, 26, 100, 40, {{2, 2, 94, 20}}},
      {"column takes the widest", 0, {{60, 20}, {80, 20}}, {{2, 2, 80, 20}, {2, 26, 80, 20}}, 86, 50, 100, 60,
       {{2, 2, 94, 20}, {2, 24, 94, 20}}},
      {"row takes the tallest", 1, {{60, 20}, {80, 30}}, {{2, 2, 60, 30}, {66, 2, 80, 30}}, 150, 36, 200, 50,
       {{2, 2, 60, 44}, {64, 2, 80, 44}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CppBox* box = new CppBox(top_, "box", 0);
    box->setOrientation(c.horizontal);
    std::vector<CppWidget*> children;
    for (const auto& s : c.sizes) children.push_back(new Pane(box, "child", s.first, s.second));
    box->manage();
    EXPECT_EQ(box->width(), c.boxWidth);
    EXPECT_EQ(box->height(), c.boxHeight);
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(rectOf(children[i]), c.managed[i]) << i;
    box->resize(c.resizeWidth, c.resizeHeight);
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(rectOf(children[i]), c.resized[i]) << i;
    delete box;
  }
}

// Without manage() there is no layout: the child stays at (7, 9) in its own size although the box
// grows around it.
TEST_F(Boxes, AnUnmanagedBoxJustTakesTheSize) {
  CppBox* box = new CppBox(top_, "box", 0);
  Pane* child = new Pane(box, "child", 50, 20);
  child->moveTo(7, 9);
  box->resize(120, 80);
  EXPECT_EQ(rectOf(child), (Rect{7, 9, 50, 20}));
  EXPECT_EQ(box->width(), 120);
}

TEST_F(Boxes, ButtonBoxReportsEveryButtonWithItselfAsCallData) {
  ButtonBox* box = new ButtonBox(top_, "buttons", 0);
  CppCommand* ok = box->addButton(String("OK"));
  CppLabel* label = box->addLabel(String("Style"));
  ToggleButton* bold = box->addToggle(String("Bold"), "bold");
  box->manage();
  show();
  box->addCallback(ButtonBoxPressed, record, nil);
  wintest::click(ok->getHWnd(), 3, 3);
  wintest::click(bold->getHWnd(), 3, 3);
  drain();
  EXPECT_EQ(fired(), (std::vector<Firing>{{"ButtonBoxPressed", ok}, {"ButtonBoxPressed", bold}}));
  // A label takes no index among the buttons. It was added between the two, yet Bold has index 1
  // and a request for index 2 is out of range.
  EXPECT_EQ(box->indexOf(label), -1);
  EXPECT_EQ(box->indexOf(bold), 1);
  EXPECT_STREQ(box->buttonLabel(1).chars(), "Bold");
  EXPECT_STREQ(bold->getName(), "bold");
  // Without a second argument the button's name is its label, while Bold was given a name of its
  // own.
  EXPECT_STREQ(ok->getName(), "OK");
  EXPECT_EQ(raisedCode([&] { box->button(2); }), ASSERTFLD);
  EXPECT_EQ(raisedCode([&] { box->buttonLabel(-1); }), ASSERTFLD);
}

TEST_F(Boxes, RadioBoxKeepsTheLastChosenToggleSet) {
  RadioBox* radio = new RadioBox(top_, "radio", 0);
  ToggleButton* t[3] = {radio->addToggle(String("One")), radio->addToggle(String("Two")),
                        radio->addToggle(String("Three"))};
  radio->manage();
  show();
  // Index 0 is the answer both for no selection and for the first toggle; the empty label tells
  // the two apart.
  EXPECT_EQ(radio->selectedIndex(), 0) << "nothing selected";
  EXPECT_STREQ(radio->selectedLabel().chars(), "");
  radio->addCallback(RadioBoxToggleSet, record, nil);
  radio->addCallback(ButtonBoxPressed, record, nil);
  for (ToggleButton* b : t)
    for (const Symbol* s : {&ToggleButtonChanged, &ToggleButtonSet, &ToggleButtonReset}) b->addCallback(*s, record, nil);
  // Selecting from code changes the toggle without a report, so the list must still be empty
  // before the clicks.
  radio->select(2);
  EXPECT_TRUE(fired().empty());
  EXPECT_EQ(radio->selectedIndex(), 2);

  wintest::click(t[0]->getHWnd(), 3, 3);
  drain();
  // The box listened to the change first, so its report comes from within it, before the Set.
  EXPECT_EQ(fired(), (std::vector<Firing>{{"RadioBoxToggleSet", t[0]},
                                          {"ToggleButtonChanged", nullptr},
                                          {"ToggleButtonSet", nullptr}}));
  EXPECT_EQ((std::vector<int>{t[0]->isSet(), t[1]->isSet(), t[2]->isSet()}), (std::vector<int>{1, 0, 0}));

  // The second click resets the toggle, which reports the Reset, and yet it ends up set: the box
  // does not let a click leave it without a selection.
  fired().clear();
  wintest::click(t[0]->getHWnd(), 3, 3);
  drain();
  EXPECT_EQ(fired(), (std::vector<Firing>{{"RadioBoxToggleSet", t[0]},
                                          {"ToggleButtonChanged", nullptr},
                                          {"ToggleButtonReset", nullptr}}));
  EXPECT_EQ(t[0]->isSet(), 1) << "the toggle already set stays set";
  EXPECT_EQ(radio->selectedIndex(), 0);
  EXPECT_STREQ(radio->selectedLabel().chars(), "One");
  radio->clearSelection();
  EXPECT_EQ(t[0]->isSet(), 0);
}

// Regression: a selected toggle deleted on its own stayed the selection and among the buttons.
TEST_F(Boxes, DeletingASelectedToggleClearsTheSelection) {
  RadioBox* radio = new RadioBox(top_, "radio", 0);
  radio->addToggle(String("One"));
  ToggleButton* two = radio->addToggle(String("Two"));
  radio->select(1);
  // With the selected toggle gone, the box falls back to index 0 with an empty label, and index 1
  // is out of range because One is the sole button left.
  delete two;
  EXPECT_EQ(radio->selectedIndex(), 0);
  EXPECT_STREQ(radio->selectedLabel().chars(), "");
  EXPECT_EQ(raisedCode([&] { radio->button(1); }), ASSERTFLD);
}

}  // namespace
}  // namespace kt

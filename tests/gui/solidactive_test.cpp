// State indicators: the state from a value, applying a state by the kind of drawing, the blink
// colours following the shared phase (drawn in a view), the settings lists of the indicator and
// the text indicator, and their stored forms and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/istogramma.h"
#include "gui/labelicon.h"
#include "gui/solidactive.h"
#include "kelvarin/drawer.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"

namespace {

TEST(Indicator, StateIsTheValueTruncatedAndAnUnchangedStateDoesNothing) {
  // The indicator takes over position and size of the drawing, and the drawing is moved to (0, 0)
  // since it is now placed relative to the indicator.
  SolidActive indicator(new class FillRect(5, 6, 20, 10));
  panelt::expectBox(indicator, 5, 6, 20, 10, "takes the drawing's box");
  panelt::expectBox(*indicator.icon(), 0, 0, 20, 10, "the drawing at the origin");
  // Pair 2 is set before pair 0, and each is found again under its own number.
  indicator.setColours(2, "red", "");
  indicator.setColours(0, "green", "");
  indicator.setValue(2.9);
  EXPECT_EQ(indicator.state(), 2);
  EXPECT_STREQ(indicator.icon()->foreground().chars(), "red");
  // Putting the drawing back to its default colour by hand makes a repeated application visible:
  // 2.0 is still state 2, so the red must not return.
  indicator.icon()->unhighLight();
  indicator.setValue(2.0);
  EXPECT_STREQ(indicator.icon()->foreground().chars(), "defaultIconForeground") << "the same state applies nothing";
  // Truncation goes towards zero, so -0.5 is state 0 and not -1.
  indicator.setValue(-0.5);
  EXPECT_EQ(indicator.state(), 0);
  EXPECT_DOUBLE_EQ(indicator.getValue(), 0);
  EXPECT_STREQ(indicator.icon()->foreground().chars(), "green");
  indicator.setValue(7);
  EXPECT_STREQ(indicator.icon()->foreground().chars(), "green") << "beyond the lists: no colour";
  SolidActive empty(3, 4, nullptr);
  empty.setValue(1);  // ignored: no icon
  EXPECT_EQ(empty.state(), -1);
}

TEST(Indicator, StatesAppliedByTheKindOfDrawing) {
  // The four members cover the kinds treated differently: a box, a plain line drawing, a value
  // icon and a nested indicator whose drawing has the colour "background".
  auto* group = new DynamicIcon(0, 0);
  auto* box = new BoxIcon(0, 0, 20, 20);
  auto* rect = new class DrawRect(30, 0, 10, 10);
  auto* bar = new Istogramma(50, 0, 20, 100, 0);
  auto* behind = new SolidActive(new class FillRect(0, 30, 10, 10));
  behind->icon()->foreground("background");
  group->add(box);
  group->add(rect);
  group->add(bar);
  group->add(behind);
  SolidActive indicator(group);
  indicator.setColours(3, "red", "");
  indicator.setColours(1, "restore", "");
  // The state is 3, but the bar gets the untruncated 3.5. The plain rectangle is highlighted,
  // which saves its former colour for a later restore.
  indicator.setValue(3.5);
  EXPECT_STREQ(box->foreground().chars(), "red");
  EXPECT_STREQ(rect->foreground().chars(), "red");
  EXPECT_STREQ(rect->savedForeground().chars(), "defaultIconForeground") << "highlighted";
  EXPECT_DOUBLE_EQ(bar->getValue(), 3.5) << "a value icon gets the value";
  EXPECT_EQ(group->atIndex(0), behind) << "an indicator in \"background\" goes to the front";
  // The name "restore" ends the highlighting of a plain drawing and brings its saved colour back,
  // whereas a box takes it literally as a colour name.
  indicator.setValue(1);
  EXPECT_STREQ(rect->foreground().chars(), "defaultIconForeground") << "restored";
  EXPECT_STREQ(box->foreground().chars(), "restore") << "boxes take any name given";
}

TEST(Indicator, SettingsListedAndAPairBeyondTheListsAppended) {
  SolidActive indicator(new class FillRect(0, 0, 20, 10));
  indicator.setName("p::s");
  indicator.addColours("green", "");
  indicator.addColours("red", "yellow");
  panelt::Settings got;
  indicator.getParameters(got.list);
  // Twelve entries are four general ones followed by eight colour pairs. Pairs without a colour
  // are listed as a bare comma, and the initial value is empty as long as no state was applied.
  ASSERT_EQ(got.texts().size(), 12u);
  EXPECT_EQ(got.texts()[3], "InitValue:");
  EXPECT_EQ(got.texts()[4], "Fore,Blink 0:green,");
  EXPECT_EQ(got.texts()[5], "Fore,Blink 1:red,yellow");
  EXPECT_EQ(got.texts()[11], "Fore,Blink 7:,");
  String type;
  EXPECT_STREQ(indicator.typeName(type).chars(), "Activated Icon");
  // Colour pairs start at place 4, so place 9 is pair 5. The lists hold two pairs, so this one is
  // appended directly behind them as number 2 and not at its listed number. Blanks around both
  // names are dropped.
  panelt::Settings edited({"p::s", "20", "10", "1", " , ", "", "", "", "", " red , blue ", "", ""});
  indicator.setParameters(edited.list);
  EXPECT_STREQ(indicator.foreColour(0).chars(), "green") << "an empty pair changes nothing";
  EXPECT_STREQ(indicator.foreColour(2).chars(), "red") << "state 5 appended as 2";
  EXPECT_STREQ(indicator.blinkColour(2).chars(), "blue");
  EXPECT_EQ(indicator.state(), 1);
  FixedBox box(0, 0, 20, 20);
  EXPECT_STREQ(box.typeName(type).chars(), "Box");
  EXPECT_TRUE(box.icon()->isMemberOf(class_BoxIcon));
}

TEST(TextIndicator, ShowsTheTextOfItsStateAndListsItsSettings) {
  StringIcon text(0, 0, 100, 20, 6);
  panelt::Settings none;
  text.getParameters(none.list);
  // The text indicator lists 0 before it has been given a value, where the plain indicator lists
  // nothing.
  EXPECT_EQ(none.texts()[4], "InitValue:0");
  text.addState("OFF", "grey", "");
  text.addState("ON", "green", "");
  text.setValue(1);
  EXPECT_STREQ(text.labelText().chars(), "ON");
  // A state beyond the lists empties the text, so the one of the former state does not stay on
  // show.
  text.setValue(7);
  EXPECT_STREQ(text.labelText().chars(), "");
  panelt::Settings got;
  text.getParameters(got.list);
  EXPECT_EQ(got.texts()[3], "CharWidth:6");
  EXPECT_EQ(got.texts()[4], "InitValue:7");
  EXPECT_EQ(got.texts()[6], "String,Fore,Blink 0:OFF,grey,");
  // Six general entries, the background colour last, come before the eight states. "HIGH" stands
  // in the place of state 4 and is appended as 2. The initial value 0 is applied to the edited
  // lists, so the text changes from the empty one of state 7 to "OFF".
  panelt::Settings edited(
      {"t", "100", "20", "8", "0", "yellow", "OFF , red , blue", "", "", "", "HIGH,red,", "", "", ""});
  text.setParameters(edited.list);
  EXPECT_STREQ(text.textAt(2).chars(), "HIGH");
  EXPECT_STREQ(text.foreColour(0).chars(), "red");
  EXPECT_STREQ(text.blinkColour(0).chars(), "blue");
  EXPECT_STREQ(text.labelText().chars(), "OFF") << "the initial value applied again";
  EXPECT_DOUBLE_EQ(text.charWidth(), 8);
  EXPECT_STREQ(text.icon()->background().chars(), "yellow");
}

TEST(IndicatorStoredForms, ListsReadAsTheirOwnAndCopiesIndependent) {
  StringIcon text(3, 4, 100, 20, 6);
  text.addState("OFF", "grey", "");
  text.addState("ON", "green", "yellow");
  text.setValue(1);
  for (auto& read : {kt::readBackText(kt::storedText(text)), kt::readBackBytes(kt::storedBytes(text))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_StringIcon));
    auto& back = static_cast<StringIcon&>(*read);
    // The texts and colours are stored but the state is not: a read indicator has none until it is
    // given a value, even though it was saved in state 1.
    EXPECT_EQ(back.state(), -1);
    EXPECT_STREQ(back.textAt(1).chars(), "ON");
    EXPECT_STREQ(back.blinkColour(1).chars(), "yellow");
    back.setValue(0);
    EXPECT_STREQ(back.labelText().chars(), "OFF");
  }
  std::unique_ptr<StringIcon> copy(static_cast<StringIcon*>(text.copyShallow()));
  // Changing the copy's lists and applying the state shows that neither the lists nor the shown
  // label are shared with the original.
  copy->setText(1, "AN");
  copy->setForeColor(1, "blue");
  copy->setValue(1);
  EXPECT_STREQ(text.textAt(1).chars(), "ON");
  EXPECT_STREQ(text.foreColour(1).chars(), "green");
  EXPECT_STREQ(text.labelText().chars(), "ON");
  EXPECT_STREQ(copy->labelText().chars(), "AN");
}

// An indicator of a red state 0 that blinks yellow, alone in a view of its own: a panel's view
// when it animates.
class ViewWithIndicator {
 public:
  // The indicator is given colours but no value, so it enters the view in state -1. The flag set
  // on the drawer is what separates a panel's view from others.
  explicit ViewWithIndicator(bool animates) {
    view_->drawer()->setAnimates(animates);
    view_->resize(200, 100);
    view_->manage();
    view_->world(0, 0, 100, 50);
    indicator_->addColours("red", "yellow");
    view_->icons()->add(indicator_);
  }
  // The indicator is taken out of the view before it is deleted, so the view holds no pointer to
  // it. The top level window goes last and takes the view with it.
  ~ViewWithIndicator() {
    view_->removeAllIcons();
    delete indicator_;
    delete top_;
  }
  // The raw pointers are owned, so a copy would delete them a second time.
  ViewWithIndicator(const ViewWithIndicator&) = delete;
  ViewWithIndicator& operator=(const ViewWithIndicator&) = delete;

  const SolidActive& indicator() const { return *indicator_; }
  // The colour is applied while drawing, so it has to be read after the redraw.
  std::string colourAfterDraw() {
    view_->redraw(0, nullptr);
    return indicator_->icon()->foreground().chars();
  }

 private:
  // Members are initialized in the order they are declared, and the view needs its window, so top_
  // must stay in front of view_.
  CppTopLevel* top_ = new CppTopLevel("blink");
  CppGraphic* view_ = new CppGraphic(top_, "view", 0, 1, 1);
  SolidActive* indicator_ = new SolidActive(new class FillRect(0, 0, 20, 10));
};

// Drawn in a panel's view: the blink colour alternates with the shared phase, a negative state
// becomes 0, and without ticks the indicators flip the phase themselves when drawn over 700 ms apart.
TEST(IndicatorBlink, FollowsThePhaseAndFlipsItAloneWithoutTicks) {
  ViewWithIndicator panel(true);
  SolidActive::advanceBlinkPhase(0);  // in step with the panels' phase from here on
  SolidActive::advanceBlinkPhase(1);
  // Phase 1 shows the normal colour red and phase 0 the blink colour yellow. The phase reaches the
  // drawing at the next redraw, not at the tick.
  EXPECT_EQ(panel.colourAfterDraw(), "red");
  EXPECT_EQ(panel.indicator().state(), 0) << "a negative state becomes 0";
  SolidActive::advanceBlinkPhase(0);
  EXPECT_EQ(panel.colourAfterDraw(), "yellow");
  SolidActive::advanceBlinkPhase(1);
  EXPECT_EQ(panel.colourAfterDraw(), "red");
  const int phase = SolidActive::indicatorPhase();
  // The draw at 500 ms changes nothing and does not restart the wait: after 300 more, 800 ms since
  // the last tick, the next draw flips the phase. The colour of the flipping draw is left
  // unchecked, and yellow is expected from the one after it.
  wintest::advanceClock(500);
  EXPECT_EQ(panel.colourAfterDraw(), "red");
  wintest::advanceClock(300);
  panel.colourAfterDraw();
  EXPECT_NE(SolidActive::indicatorPhase(), phase) << "flipped after 700 ms without a tick";
  EXPECT_EQ(panel.colourAfterDraw(), "yellow");
}

// Drawn in any other view (an editor's), an indicator leaves its drawing, state and the shared
// phase as they are, whatever the ticks and the time between draws: what an editor shows and saves
// stays what its user made.
TEST(IndicatorBlink, DrawnOutsideAPanelItChangesNothing) {
  ViewWithIndicator still(false);
  SolidActive::advanceBlinkPhase(0);
  SolidActive::advanceBlinkPhase(1);
  const int phase = SolidActive::indicatorPhase();
  for (int draw = 0; draw < 4; ++draw) {
    // Each step of 800 ms is longer than the 700 ms after which an animating view would flip the
    // phase, so an unchanged phase here is due to the view and not to the time.
    wintest::advanceClock(800);
    EXPECT_EQ(still.colourAfterDraw(), "defaultIconForeground") << "draw " << draw;
  }
  EXPECT_EQ(still.indicator().state(), -1);
  EXPECT_EQ(SolidActive::indicatorPhase(), phase);
}

}  // namespace

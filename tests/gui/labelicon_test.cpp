// Labels and push buttons: the label layout for every alignment, resizing, values, greying, the
// settings list, the stored forms with the older image-string label, independent copies, and the
// button's pointer, double-click and key handling on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/commandicon.h"
#include "gui/frameicon.h"
#include "kelvarin/command.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"
#include "tests/zun/raised.h"
#include "zun/error.h"
#include "zun/myalloc.h"

namespace {

using panelt::expectBox;

// Member 2 of a label is its text. The static_cast is unchecked, so a change in the member order
// would make this read another part as a DrawString.
const DrawString& labelOf(const LabelIcon& icon) { return *static_cast<DrawString*>(icon.atIndex(2)); }

// The label's box as placed, also for an empty text (whose bounding box is empty).
void expectLabelBox(const LabelIcon& icon, double x, double y, double w, double h, const std::string& what) {
  const DrawString& label = labelOf(icon);
  EXPECT_NEAR(label.x(), x, 1e-4) << what;
  EXPECT_NEAR(label.y(), y, 1e-4) << what;
  EXPECT_NEAR(label.dx(), w, 1e-4) << what;
  EXPECT_NEAR(label.dy(), h, 1e-4) << what;
}

// In a 200 by 50 label the inner height is 50 - 4 = 46 and three characters are 3 * 6 = 18 wide.
// Code 1 puts the text at 8, code 17 at (200 - 18) / 2 = 91 and code 33 at 200 - 8 - 18 = 174.
// Code 0 uses a lower band instead: y = 2 + 0.2 * 46 = 11.2, height 0.6 * 46 = 27.6. An empty text
// still gets width 1, hence 99.5, and the accented text counts three characters although it has
// five bytes. A negative width mirrors x and width.
TEST(LabelLayout, BoxForEveryAlignmentAndSignOfWidth) {
  const struct {
    const char* text;
    double width;
    int alignment;
    double x, y, w, h;
  } cases[] = {
      {"abc", 200, 0, 8, 11.2, 18, 27.6},   {"abc", 200, 1, 8, 2, 18, 46},
      {"abc", 200, 17, 91, 2, 18, 46},      {"abc", 200, 33, 174, 2, 18, 46},
      {"", 200, 17, 99.5, 2, 1, 46},        {"\xc3\xa9t\xc3\xa9", 200, 1, 8, 2, 18, 46},
      {"abc", -200, 1, -8, 2, -18, 46},     {"abc", -200, 17, -91, 2, -18, 46},
      {"abc", -200, 33, -174, 2, -18, 46},  {"abc", 200, 2, 8, 11.2, 18, 27.6},
  };
  for (const auto& c : cases) {
    LabelIcon label(0, 0, c.width, 50, 6);
    label.setLabel("abc");  // laid out for alignment 0 first: an unknown code keeps that box
    auto& text = const_cast<DrawString&>(labelOf(label));
    // Setting the alignment on the part alone is followed by setLabel, whose layout is what the
    // expected boxes describe. Code 2 is the unknown one: its row repeats the box of code 0.
    text.setAlignment(c.alignment);
    label.setLabel(c.text);
    const std::string what = std::string(c.text) + " align " + std::to_string(c.alignment) + " width " +
                             std::to_string(c.width);
    expectLabelBox(label, c.x, c.y, c.w, c.h, what);
  }
}

TEST(LabelLayout, ResizingBelowSixteenByEightKeepsTheSizeAndTheWidthScalesCharacters) {
  LabelIcon label(0, 0, 200, 50, 6);
  label.setLabel("abc");
  // A size under the minimum moves the label to (1, 2) but leaves it 200 by 50, so position and
  // size are taken separately.
  label.setBoundingBox(1, 2, 10, 5);
  expectBox(label, 1, 2, 200, 50, "too small");
  label.setBoundingBox(1, 2, 400, 60);
  expectBox(label, 1, 2, 400, 60, "doubled");
  // The character width follows the ratio of the widths: 6 * 400 / 200 = 12, which makes "abc" 36
  // wide. The parts are placed relative to the label, so its new origin (1, 2) does not show in
  // their boxes.
  EXPECT_DOUBLE_EQ(label.charWidth(), 12);
  expectLabelBox(label, 8, 2 + 56 * 0.2, 36, 56 * 0.6, "label after doubling");
  expectBox(*label.atIndex(0), 2, 2, 396, 56, "inner box");
}

// A label at or below its smallest size keeps its length when flipped, but mirrored: it once kept
// its side's sign as well and so was moved its own length instead.
TEST(LabelLayout, FlippedBelowSixteenByEightMirrors) {
  LabelIcon label(0, 0, 12, 6, 6);
  label.setLabel("ab");
  // At 12 by 6 the label is already under the minimum, so the length of each side stays and just
  // the sign of the requested side is taken over.
  label.setBoundingBox(0, 6, 12, -6);
  expectBox(label, 0, 6, 12, -6, "flipped vertically");
  label.setBoundingBox(12, 6, -12, -6);
  expectBox(label, 12, 6, -12, -6, "flipped both ways");
  // Negative zero carries a sign bit but asks for no direction. Both sides must therefore stay
  // negative here, which a plain look at the sign bit would get wrong for the height.
  label.setBoundingBox(12, 6, -0.0, 0.0);
  expectBox(label, 12, 6, -12, -6, "a side of no size asked keeps the side as it is");
}

TEST(LabelValues, NumbersShownWithPercentGAndReadBack) {
  LabelIcon label(0, 0, 200, 50, 6);
  label.setValue(2.5);
  EXPECT_STREQ(label.labelText().chars(), "2.5");
  EXPECT_DOUBLE_EQ(label.getValue(), 2.5);
  label.setValue(1e-7);
  EXPECT_STREQ(label.labelText().chars(), "1e-07");
  // Text that is no number reads back as 0, so a caller of getValue cannot tell it from a label
  // showing "0".
  label.setLabel("level high");
  EXPECT_DOUBLE_EQ(label.getValue(), 0);
}

TEST(LabelLook, GreyedOnlyWhenMadeInactiveAndColoursGoToTheirParts) {
  LabelIcon label(0, 0, 200, 50, 6);
  // The greyed look is tied to the active flag through the text's foreground, so a label that
  // starts out normal has to differ from one that was explicitly made inactive.
  EXPECT_STREQ(label.foreground().chars(), "foreground") << "a new label is drawn normally";
  label.setActive(0);
  EXPECT_STREQ(label.foreground().chars(), "topShadowColor");
  label.setActive(1);
  EXPECT_STREQ(label.foreground().chars(), "foreground");
  label.foreground("red");
  label.background("yellow");
  EXPECT_STREQ(labelOf(label).foreground().chars(), "red");
  EXPECT_STREQ(labelOf(label).background().chars(), "yellow");
  EXPECT_STREQ(label.background().chars(), "yellow");
  // A flat label hides its frame by giving member 1 the label's background colour, here yellow.
  // Turning flat off again leaves the frame sunken.
  label.setFlat(1);
  EXPECT_STREQ(label.atIndex(1)->foreground().chars(), "yellow");
  label.setFlat(0);
  EXPECT_EQ(static_cast<FrameIcon*>(label.atIndex(1))->isRaised(), 0);
}

TEST(LabelSettings, ListedAndTakenBackInOrder) {
  LabelIcon label(0, 0, 200, 50, 6);
  label.setName("p::v");
  label.setLabel("on");
  panelt::Settings got;
  label.getParameters(got.list);
  // The order of this list is the contract with setParameters, which takes the values back by
  // place and without the "Name:" style prefixes.
  EXPECT_EQ(got.texts(), (std::vector<std::string>{"Name:p::v", "Width:200", "Height:50", "CharWidth:6", "Label:on",
                                                   "Background:background"}));
  String type;
  EXPECT_STREQ(label.typeName(type).chars(), "Label");
  // Halving the width from 200 to 100 would by itself scale the character width from 6 to 3. The
  // result of 8 shows that the listed character width has the last word over the resize. Blanks
  // around the colour are dropped, while those around the label text are kept as part of it.
  panelt::Settings edited({"q", "100", "40", "8", " two words ", " red "});
  label.setParameters(edited.list);
  EXPECT_STREQ(label.name().chars(), "q");
  expectBox(label, 0, 0, 100, 40, "resized");
  EXPECT_DOUBLE_EQ(label.charWidth(), 8);
  EXPECT_STREQ(label.labelText().chars(), " two words ");
  EXPECT_STREQ(label.background().chars(), "red");
  // A short list changes nothing.
  panelt::Settings tooShort({"r", "300", "60", "9"});
  // Four values are given where six are needed. The name is still "q" afterwards, so the missing
  // entry has to be noticed before the first value is applied.
  EXPECT_EQ(raisedBy([&] { label.setParameters(tooShort.list); }).code, INDEXRANGE);
  EXPECT_STREQ(label.name().chars(), "q");
  CommandIcon button(0, 0, 100, 40, 6);
  EXPECT_STREQ(button.typeName(type).chars(), "Button");
}

// A height typed beyond the floats, then fitted into the drawing as the editor does, once stored
// the label's frame as no number and the drawing could not be opened again.
TEST(LabelSettings, SizeBeyondTheFloatsIsNoneAndTheLabelReadsBack) {
  LabelIcon label(308, 0, 80, 24, 8);
  // 1e308 fits a double but not a float, so as a height it counts as not given and 24 stays. The
  // negative width is a valid mirrored one and is taken.
  panelt::Settings edited({"lbl", "-50", "1e308", "0", "Hi", "red"});
  label.setParameters(edited.list);
  expectBox(label, 308, 0, -50, 24, "the height kept");
  label.setBoundingBox(308, 0, -50, 600);
  const std::string text = kt::storedText(label);
  // Searching the text for "nan" and "inf" catches a bad number in any member of the record, also
  // in one that the box check after reading would not look at.
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  const std::unique_ptr<Object> read = kt::readBackText(text);
  ASSERT_TRUE(read && read->isMemberOf(class_LabelIcon));
  expectBox(static_cast<LabelIcon&>(*read), 308, 0, -50, 600, "read back");
}

TEST(LabelStoredForms, ReadLaidOutOnTheBaselineAndCopiesIndependent) {
  LabelIcon label(5, 6, 200, 50, 6);
  label.setLabel("abc");
  label.alignRight();
  label.background("yellow");
  // Both stored forms go through the same checks. The braced list keeps the two read objects alive
  // for the whole loop, so the reference into each stays valid.
  for (auto& read : {kt::readBackText(kt::storedText(label)), kt::readBackBytes(kt::storedBytes(label))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_LabelIcon));
    auto& back = static_cast<LabelIcon&>(*read);
    EXPECT_STREQ(back.labelText().chars(), "abc");
    EXPECT_DOUBLE_EQ(back.charWidth(), 6);
    expectLabelBox(back, 8, 11.2, 18, 27.6, "read: laid out as for alignment 0");
    // The first layout after reading ignores the stored right alignment. A new text brings it
    // back: four characters are 24 wide, so x = 200 - 8 - 24 = 168.
    back.setLabel("abcd");
    expectLabelBox(back, 200 - 8 - 24, 2, 24, 46, "then by its own alignment");
  }
  // copyShallow hands over an object the caller must delete. Despite the name, text, colours and
  // character width belong to the copy alone: doubling its width gives it 12 while the original
  // keeps 6.
  std::unique_ptr<LabelIcon> copy(static_cast<LabelIcon*>(label.copyShallow()));
  copy->setLabel("copied");
  copy->background("red");
  copy->setBoundingBox(0, 0, 400, 50);
  EXPECT_STREQ(label.labelText().chars(), "abc");
  EXPECT_STREQ(label.background().chars(), "yellow");
  EXPECT_DOUBLE_EQ(label.charWidth(), 6);
  EXPECT_STREQ(copy->labelText().chars(), "copied");
  EXPECT_DOUBLE_EQ(copy->charWidth(), 12);
}

// Older labels stored an image string: it becomes a plain string on the inner box's colour, in
// the same member place, and the old one is freed.
TEST(LabelStoredForms, OlderImageStringLabelBecomesPlain) {
  LabelIcon label(5, 6, 200, 50, 6);
  label.setLabel("old");
  label.background("yellow");
  std::string text = kt::storedText(label);
  // A record's header is what stands before its first brace. Swapping just the header turns the
  // stored plain string into an image string while the rest of the label's record stays as it was.
  const std::string plainHeader = kt::storedText(DrawString()).substr(0, kt::storedText(DrawString()).find('{'));
  const std::string imageHeader =
      kt::storedText(DrawImageString()).substr(0, kt::storedText(DrawImageString()).find('{'));
  text.replace(text.find(plainHeader), plainHeader.size(), imageHeader);
  // One read comes before the count is taken, because names interned on a first read live on and
  // would otherwise look like a leak.
  kt::textReadError(text);
  const unsigned before = totalAllocated();
  {
    // The inner block makes the label go before the count is compared. Setting a new text first
    // shows that the string put in as a replacement is a working member.
    std::unique_ptr<Object> read = kt::readBackText(text);
    ASSERT_TRUE(read && read->isMemberOf(class_LabelIcon));
    auto& back = static_cast<LabelIcon&>(*read);
    EXPECT_TRUE(back.atIndex(2)->isMemberOf(class_DrawString));
    EXPECT_STREQ(back.labelText().chars(), "old");
    EXPECT_STREQ(back.atIndex(2)->background().chars(), "yellow");
    back.setLabel("new");
  }
  EXPECT_EQ(totalAllocated(), before);
}

TEST(ButtonStoredForms, ReadActiveCentredWithItsColoursAndCopiesIndependent) {
  CommandIcon button(0, 0, 100, 40, 6);
  button.setLabel("Go");
  button.setNormalColour("green");
  button.setPressedColour("red");
  for (auto& read : {kt::readBackText(kt::storedText(button)), kt::readBackBytes(kt::storedBytes(button))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_CommandIcon));
    auto& back = static_cast<CommandIcon&>(*read);
    EXPECT_EQ(back.active(), 1);
    EXPECT_STREQ(back.normalColour().chars(), "green");
    EXPECT_STREQ(back.pressedColour().chars(), "red");
    // Unlike a plain label, a button is laid out centred as soon as it is read: "Go" is 12 wide,
    // so x = (100 - 12) / 2 = 44, and the height is 40 - 4 = 36.
    expectLabelBox(back, 44, 2, 12, 36, "centred");
  }
  std::unique_ptr<CommandIcon> copy(static_cast<CommandIcon*>(button.copyShallow()));
  copy->setNormalColour("blue");
  copy->setLabel("Stop");
  EXPECT_STREQ(button.normalColour().chars(), "green");
  EXPECT_STREQ(button.background().chars(), "green");
  EXPECT_STREQ(button.labelText().chars(), "Go");
}

// A callback is a plain function without state of its own, so the count is global and the fixture
// sets it back to 0 for each test.
int pressCount = 0;
int countPress(Cback&) {
  ++pressCount;
  return 0;
}

class Button : public testing::Test {
 protected:
  // The member initializer creates the button before this body runs, so the callback can be added
  // here.
  Button() {
    pressCount = 0;
    button->addCallback(CommandPress, countPress, nil);
  }
  ~Button() override { delete button; }
  int mouse(const Symbol& reason, double x, double y, Object* view = nullptr) {
    return panelt::mouse(*button, reason, x, y, view);
  }
  // Frame and colour are checked together, so a press that changes one and forgets the other
  // counts as neither sunken nor raised.
  bool sunken() const { return !button->isRaised() && button->background() == "armColor"; }
  bool raised() const { return button->isRaised() && button->background() == "background"; }

  CommandIcon* button = new CommandIcon(10, 10, 100, 40, 6);
};

// The button spans x 10 to 110. During a drag the result is 1 when the pointer crosses the edge
// and the look changes, and 0 while it stays on the same side.
TEST_F(Button, PressDragOffBackOnAndReleaseFiresOnce) {
  int wantsFocus = 0;
  EXPECT_EQ(panelt::mouse(*button, DownGraphic, 50, 30, nullptr, &wantsFocus), 1);
  EXPECT_EQ(wantsFocus, 1);
  EXPECT_TRUE(sunken());
  EXPECT_EQ(mouse(MoveDownGraphic, 60, 30), 0) << "still over it";
  EXPECT_EQ(mouse(MoveDownGraphic, 200, 30), 1);
  EXPECT_TRUE(raised());
  EXPECT_EQ(mouse(MoveDownGraphic, 300, 30), 0);
  EXPECT_EQ(mouse(MoveDownGraphic, 50, 30), 1);
  EXPECT_TRUE(sunken());
  EXPECT_EQ(pressCount, 0);
  EXPECT_EQ(mouse(UpGraphic, 50, 30), 1);
  EXPECT_EQ(pressCount, 1);
  EXPECT_TRUE(raised());
  EXPECT_EQ(button->pressed(), 0);
  EXPECT_EQ(mouse(UpGraphic, 50, 30), 0) << "no press under way";
  EXPECT_EQ(mouse(MoveGraphic, 50, 30), 0);
}

TEST_F(Button, ReleasedOffTheButtonFiresNothing) {
  mouse(DownGraphic, 50, 30);
  mouse(MoveDownGraphic, 200, 30);
  EXPECT_EQ(mouse(UpGraphic, 200, 30), 0);
  EXPECT_EQ(pressCount, 0);
  EXPECT_TRUE(raised());
}

TEST_F(Button, DoubleClickFiresTwiceTheSecondAHundredMillisecondsAfterTheSecondPress) {
  mouse(DownGraphic, 50, 30);
  mouse(UpGraphic, 50, 30);
  EXPECT_EQ(pressCount, 1);
  // A double click starts a timed flash instead of waiting for the release: the release returns 0
  // and fires nothing, and the callback comes from the timer at 100 ms, not at 99.
  EXPECT_EQ(mouse(DoubleClickGraphic, 50, 30), 1);
  EXPECT_TRUE(sunken());
  EXPECT_EQ(mouse(UpGraphic, 50, 30), 0);
  wintest::runFor(99);
  EXPECT_EQ(pressCount, 1);
  EXPECT_TRUE(sunken());
  wintest::runFor(1);
  EXPECT_EQ(pressCount, 2);
  EXPECT_TRUE(raised());
  EXPECT_EQ(mouse(DoubleClickGraphic, 500, 30), 1) << "off the button: handled, no flash";
  wintest::runFor(200);
  EXPECT_EQ(pressCount, 2);
}

// The flash outlives neither the button nor the view: deleting either within the 100 ms leaves
// no timer firing into freed memory (a token left behind is a leak the sanitizer build reports).
TEST_F(Button, FlashSurvivesTheButtonOrItsViewBeingDeleted) {
  auto* doomed = new CommandIcon(10, 10, 100, 40, 6);
  doomed->addCallback(CommandPress, countPress, nil);
  panelt::mouse(*doomed, DoubleClickGraphic, 50, 30);
  wintest::runFor(50);
  delete doomed;
  wintest::runFor(200);
  EXPECT_EQ(pressCount, 0);

  // The view goes with its top level window, but the button lives on, so the flash must still end:
  // one press is counted and the button is raised again.
  CppTopLevel* top = new CppTopLevel("flash");
  auto* view = new CppGraphic(top, "panel", 0, 1, 1);
  mouse(DoubleClickGraphic, 50, 30, view);
  delete top;
  wintest::runFor(200);
  EXPECT_EQ(pressCount, 1);
  EXPECT_TRUE(raised());
}

TEST_F(Button, SpaceReturnAndKeypadEnterPressAndAnyReleaseFires) {
  // The repeated key press stands for auto-repeat and is consumed without firing. The release is
  // of a different key, 'a', and still completes the press.
  for (int code : {32, 269, 525}) {
    pressCount = 0;
    EXPECT_EQ(panelt::key(*button, KeyPressGraphic, code), 1) << code;
    EXPECT_TRUE(sunken()) << code;
    EXPECT_EQ(panelt::key(*button, KeyPressGraphic, code), 1) << "held down: " << code;
    EXPECT_EQ(panelt::key(*button, KeyReleaseGraphic, 'a'), 1) << code;
    EXPECT_EQ(pressCount, 1) << code;
    EXPECT_TRUE(raised()) << code;
  }
  EXPECT_EQ(panelt::key(*button, KeyPressGraphic, 265), 0) << "Tab goes on to the panel";
  EXPECT_EQ(panelt::key(*button, KeyReleaseGraphic, 265), 0);
  EXPECT_EQ(pressCount, 1);
}

TEST_F(Button, ExitHooksLeaveTheLoopWithTheirValue) {
  button->exitLoopOnPress(7);
  button->exitLoopOnPress(9);  // replaces the first
  // The flash's timer fires once mainLoop is running, so the exit hook is called from inside the
  // loop it has to leave.
  mouse(DoubleClickGraphic, 50, 30);
  EXPECT_EQ(mainLoop(), 9);
  button->removeExitLoopOnPress();
  // Removing a hook that is already gone is allowed. The program exit hook is added and removed
  // with no press in between, so it does not run.
  button->removeExitLoopOnPress();
  button->exitProgramOnPress(3);
  button->removeExitProgramOnPress();
  EXPECT_EQ(pressCount, 1);
}

}  // namespace

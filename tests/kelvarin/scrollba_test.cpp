// CppScrollbar: clamping of position and size, steps and drags reported as callbacks.
#include "kelvarin/scrollba.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kelvarin_fixture.h"
#include "zun/cback.h"
#include "zun/float.h"
#include "zun/error.h"
#include "zun/integer.h"

namespace kt {
namespace {

// Drives a scroll bar through its setters and through simulated mouse and key input, then checks
// its values, its drawing and what it reports. Bars built by makeBar carry four recording
// callbacks, which append one text per report to this list in the order received. The input tests
// set the values, send input, call drain() and compare the whole list, so an extra, absent or
// misplaced report fails. The list outlives a test, so it has to be emptied before the reports
// that count.
std::vector<std::string> events;

// %g prints six significant digits, so a value such as 0.8 that is held inexactly still reads
// "0.8", and the events can be compared as text.
std::string entry(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %g", name, value);
  return text;
}

// JumpThumb carries an Integer, a signed count of steps; the three thumb callbacks below carry a
// Float, the position. The casts are unchecked, so a handler added for the wrong callback would
// read an object of another type.
int onJump(Cback& cb) {
  events.push_back(entry("JumpThumb", static_cast<Integer*>(cb.callData())->value()));
  return 0;
}
int onStart(Cback& cb) {
  events.push_back(entry("StartMoveThumb", static_cast<Float*>(cb.callData())->value()));
  return 0;
}
int onMove(Cback& cb) {
  events.push_back(entry("MoveThumb", static_cast<Float*>(cb.callData())->value()));
  return 0;
}
int onEnd(Cback& cb) {
  events.push_back(entry("EndMoveThumb", static_cast<Float*>(cb.callData())->value()));
  return 0;
}

using Events = std::vector<std::string>;

// A horizontal bar whose shaft is 200 pixels long between two 16-pixel arrows.
class Scrollbar : public ::testing::Test {
 protected:
  // The list is cleared last, which drops both the previous test's events and whatever building
  // the bar may have reported.
  void SetUp() override {
    top_->show();
    box_ = new Box(top_, "box", 300, 100);
    bar_ = makeBar(box_);
    events.clear();
  }
  // Deletes the top level alone and leaves bar_ untouched, since a test may already have deleted
  // the bar.
  void TearDown() override { delete top_; }
  // The width is 16 + 200 + 16 = 232 pixels, so the shaft has the length that the pixel positions
  // in the tests count on.
  static CppScrollbar* makeBar(CppWidget* parent) {
    CppScrollbar* bar = new CppScrollbar(parent, 0, "bar", 0);
    bar->resize(kArrow + kShaft + kArrow, 16);
    bar->addCallback(JumpThumb, onJump, nil);
    bar->addCallback(StartMoveThumb, onStart, nil);
    bar->addCallback(MoveThumb, onMove, nil);
    bar->addCallback(EndMoveThumb, onEnd, nil);
    return bar;
  }
  // Turns a shaft pixel into a window x: shaft pixel 20 is x 36, past the 16-pixel left arrow.
  static int shaftX(int pos) { return kArrow + pos; }
  static constexpr int kArrow = 16, kShaft = 200;
  CppTopLevel* top_ = new CppTopLevel("scroll bar tests");
  Box* box_ = nullptr;
  CppScrollbar* bar_ = nullptr;
};

TEST_F(Scrollbar, SetValuesClampsAndGetValuesReadsBack) {
  struct Case {
    double position, size;
    int scrollPos;
    double gotPosition, gotSize;
  };
  // The scroll position is position / (1 - size) on a scale of 10000: 0.5 / 0.8 gives 6250. A
  // position past 1 - size is pulled back to it, so 0.9 with size 0.5 becomes 0.5. Sizes end up
  // within 0.001 to 1, and a size that is not a number becomes 0.001. The 0.0003 case comes to 6
  // on paper; expecting 5 rules out rounding to the nearest.
  for (const Case& c : {Case{0.5, 0.2, 6250, 0.5, 0.2}, Case{0.9, 0.5, 10000, 0.5, 0.5},
                        Case{0.3, 1, 0, 0, 1}, Case{0.3, 7, 0, 0, 1}, Case{0, 0, 0, 0, 0.001},
                        Case{-0.4, 0.25, 0, 0, 0.25}, Case{0.0003, 0.5, 5, 0, 0.5},
                        Case{0.2, std::nan(""), 2002, 0.2, 0.001}}) {
    bar_->setValues(c.position, c.size);
    EXPECT_EQ(GetScrollPos(bar_->getHWnd(), SB_CTL), c.scrollPos) << c.position << " " << c.size;
    double position, size;
    bar_->getValues(position, size);
    EXPECT_NEAR(position, c.gotPosition, 1e-6) << c.position << " " << c.size;
    EXPECT_NEAR(size, c.gotSize, 1e-6) << c.position << " " << c.size;
  }
}

TEST_F(Scrollbar, APositionThatIsNotANumberBecomesTheStart) {
  // Starts away from 0, so that the 0 expected below shows a change and not a call that was
  // ignored.
  bar_->setValues(0.5, 0.2);
  bar_->setValues(std::nan(""), 0.2);
  EXPECT_EQ(GetScrollPos(bar_->getHWnd(), SB_CTL), 0);
  EXPECT_EQ(bar_->position(), 0);
}

TEST_F(Scrollbar, SetPositionKeepsTheSizeAndSetThumbSizeTheScrollPosition) {
  bar_->setValues(0, 0.2);
  bar_->setPosition(0.95);
  // With size 0.2 the position can reach 1 - 0.2 = 0.8 at most; here the position gives way and
  // the size stays.
  EXPECT_NEAR(bar_->position(), 0.8, 1e-6);
  EXPECT_NEAR(bar_->thumbSize(), 0.2, 1e-6);
  bar_->setPosition(-3);
  EXPECT_EQ(bar_->position(), 0);
  bar_->setValues(0.3, 0.4);  // scroll position 5000
  // The scroll position's fraction becomes the position.
  bar_->setThumbSize(0.1);
  EXPECT_NEAR(bar_->position(), 0.5, 1e-4);
  EXPECT_NEAR(bar_->thumbSize(), 0.1, 1e-6);
  bar_->setThumbSize(0.8);  // 0.5555 + 0.8 passes the end: the size gives way
  EXPECT_NEAR(bar_->position(), 0.5555, 1e-4);
  EXPECT_NEAR(bar_->thumbSize(), 0.4445, 1e-4);
}

TEST_F(Scrollbar, StepsAreFractionsLimitedToTheBar) {
  EXPECT_DOUBLE_EQ(bar_->lineStep(), 0.01);
  EXPECT_DOUBLE_EQ(bar_->pageStep(), 0.1);
  bar_->setSteps(0.05, 2);
  EXPECT_DOUBLE_EQ(bar_->lineStep(), 0.05);
  // A step of 2 is cut to the whole bar, 1, and a negative one below is raised to 0.
  EXPECT_DOUBLE_EQ(bar_->pageStep(), 1);
  bar_->setLineStep(-1);
  EXPECT_DOUBLE_EQ(bar_->lineStep(), 0);
}

// The thumb of (0.5, 0.2) covers shaft pixels 100 to 140.
TEST_F(Scrollbar, PressesReportJumpsAndMoveTheBarOnlyWithJumpHandling) {
  struct Case {
    int x;
    int handling;
    Events events;
    double position;
  };
  // A press beside the thumb reports 10 steps, the page step 0.1 over the line step 0.01; an arrow
  // reports one. With jump handling on, the bar moves by that many line steps, 0.5 - 10 * 0.01 =
  // 0.4; with it off, the position stays and the callback is the sole effect.
  for (const Case& c : {Case{shaftX(20), 0, {"JumpThumb -10"}, 0.5}, Case{shaftX(180), 0, {"JumpThumb 10"}, 0.5},
                        Case{5, 0, {"JumpThumb -1"}, 0.5}, Case{shaftX(kShaft) + 5, 0, {"JumpThumb 1"}, 0.5},
                        Case{shaftX(20), 1, {"JumpThumb -10"}, 0.4}, Case{shaftX(180), 1, {"JumpThumb 10"}, 0.6},
                        Case{5, 1, {"JumpThumb -1"}, 0.49}, Case{shaftX(kShaft) + 5, 1, {"JumpThumb 1"}, 0.51}}) {
    bar_->setJumpHandling(c.handling);
    // Handled presses move the bar, so each case starts again from the same values.
    bar_->setValues(0.5, 0.2);
    events.clear();
    wintest::click(bar_->getHWnd(), c.x, 8);
    drain();
    EXPECT_EQ(events, c.events) << c.x << " handling " << c.handling;
    EXPECT_NEAR(bar_->position(), c.position, 1e-4) << c.x << " handling " << c.handling;
  }
}

TEST_F(Scrollbar, ArrowKeysStepAndOtherKeysGoToTheTraversal) {
  // A second bar in the same box gives the Tab key somewhere to take the focus.
  CppScrollbar* other = makeBar(box_);
  bar_->setValues(0.5, 0.2);
  bar_->setFocus();
  drain();
  wintest::pressKey(VK_RIGHT);
  wintest::pressKey(VK_LEFT);
  wintest::pressKey(VK_NEXT);  // pages jump only on presses beside the thumb
  wintest::pressKey(VK_HOME);  // the ends report nothing
  drain();
  EXPECT_EQ(events, (Events{"JumpThumb 1", "JumpThumb -1"}));
  wintest::pressKey(VK_TAB);
  drain();
  EXPECT_EQ(GetFocus(), other->getHWnd());
}

// Pressed 10 pixels into the thumb: the thumb may travel 160 pixels. A move that leaves the
// position as it was reports nothing.
TEST_F(Scrollbar, DragsReportPositionsClampedToTheTravel) {
  struct Case {
    std::vector<int> moves;
    Events reported;
    double position;
  };
  // The thumb's start is the pointer less the 10 pixels of the grip, held within 0 to 160, over
  // 200. Pixel 90 gives 80 / 200 = 0.4; pixel 200 gives 190, held at 160, so 0.8. In the last case
  // pixels 204 and 5 clamp to the positions already reported and add no event.
  for (const Case& c : {Case{{shaftX(kShaft)}, {"MoveThumb 0.8"}, 0.8}, Case{{shaftX(1)}, {"MoveThumb 0"}, 0},
                        Case{{shaftX(90)}, {"MoveThumb 0.4"}, 0.4},
                        Case{{shaftX(kShaft), shaftX(kShaft) + 4, shaftX(1), shaftX(5)},
                             {"MoveThumb 0.8", "MoveThumb 0"},
                             0}}) {
    bar_->setValues(0.5, 0.2);
    events.clear();
    wintest::mouseDown(bar_->getHWnd(), shaftX(110), 8);
    for (int x : c.moves) wintest::moveMouse(bar_->getHWnd(), x, 8);
    wintest::mouseUp(bar_->getHWnd(), c.moves.back(), 8);
    drain();
    Events expected{"StartMoveThumb 0.5"};
    expected.insert(expected.end(), c.reported.begin(), c.reported.end());
    expected.push_back(entry("EndMoveThumb", c.position));
    EXPECT_EQ(events, expected) << c.moves.front();
    EXPECT_NEAR(bar_->position(), c.position, 1e-4) << c.moves.front();
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// The control draws the thumb, whose top edge is lit: (0.5, 0.2) gives a thumb over shaft pixels
// 100 to 140, and a bar made whole fills its shaft.
TEST_F(Scrollbar, TheControlShowsTheThumbOfTheValues) {
  const HWND w = bar_->getHWnd();
  const COLORREF shaft = GetSysColor(COLOR_SCROLLBAR), lit = GetSysColor(COLOR_BTNHIGHLIGHT);
  // If both colours were the same, the pixel checks below could not tell thumb from shaft.
  ASSERT_NE(shaft, lit);
  struct Case {
    double position, size;
    int thumbFrom, thumbTo;  // shaft pixels
  };
  for (const Case& c : {Case{0.5, 0.2, 100, 140}, Case{0, 1, 0, kShaft}, Case{0.8, 0.2, 160, kShaft}}) {
    bar_->setValues(c.position, c.size);
    drain();
    for (int x = 2; x < kShaft - 2; x += 2) {
      // Pixels within 2 of either thumb edge are left unchecked, so a small difference in rounding
      // does not fail the test: for 100 to 140 the thumb is checked from 104 to 136.
      const bool inThumb = x > c.thumbFrom + 2 && x < c.thumbTo - 2;
      const bool inShaft = x < c.thumbFrom - 2 || x > c.thumbTo + 2;
      if (inThumb) {
        EXPECT_EQ(wintest::pixel(w, shaftX(x), 0), lit) << c.position << " at " << x;
      } else if (inShaft) {
        EXPECT_EQ(wintest::pixel(w, shaftX(x), 0), shaft) << c.position << " at " << x;
      }
    }
  }
}

// Pressed 10 pixels into the thumb; the MoveThumb handler deletes the bar.
TEST_F(Scrollbar, ABarDeletedDuringItsDragReportsNothingMore) {
  bar_->setValues(0.5, 0.2);
  bar_->addCallback(MoveThumb, [](Cback& cb) {
    delete static_cast<CppScrollbar*>(cb.owner());
    return 0;
  }, nil);
  // The window handle is taken beforehand because bar_ dangles once the handler has run. The first
  // move puts the thumb at (150 - 10) / 200 = 0.7; the later move and release go to the destroyed
  // window.
  const HWND w = bar_->getHWnd();
  wintest::mouseDown(w, shaftX(110), 8);
  wintest::moveMouse(w, shaftX(150), 8);
  wintest::moveMouse(w, shaftX(160), 8);
  wintest::mouseUp(w, shaftX(160), 8);
  drain();
  EXPECT_EQ(events, (Events{"StartMoveThumb 0.5", "MoveThumb 0.7"}));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The delete disposes of the result should create() ever return one instead of raising.
TEST(ScrollbarClass, TheCreatorIsRefused) {
  EXPECT_EQ(raisedCode([] { delete class_CppScrollbar.create(); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt

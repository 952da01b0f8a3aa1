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

std::vector<std::string> events;

std::string entry(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %g", name, value);
  return text;
}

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
  void SetUp() override {
    top_->show();
    box_ = new Box(top_, "box", 300, 100);
    bar_ = makeBar(box_);
    events.clear();
  }
  void TearDown() override { delete top_; }
  static CppScrollbar* makeBar(CppWidget* parent) {
    CppScrollbar* bar = new CppScrollbar(parent, 0, "bar", 0);
    bar->resize(kArrow + kShaft + kArrow + 1, 16);
    bar->addCallback(JumpThumb, onJump, nil);
    bar->addCallback(StartMoveThumb, onStart, nil);
    bar->addCallback(MoveThumb, onMove, nil);
    bar->addCallback(EndMoveThumb, onEnd, nil);
    return bar;
  }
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
  bar_->setValues(0.5, 0.2);
  bar_->setValues(std::nan(""), 0.2);
  EXPECT_EQ(GetScrollPos(bar_->getHWnd(), SB_CTL), 0);
  EXPECT_EQ(bar_->position(), 0);
}

TEST_F(Scrollbar, SetPositionKeepsTheSizeAndSetThumbSizeTheScrollPosition) {
  bar_->setValues(0, 0.2);
  bar_->setPosition(0.95);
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
  for (const Case& c : {Case{shaftX(20), 0, {"JumpThumb -10"}, 0.5}, Case{shaftX(180), 0, {"JumpThumb 10"}, 0.5},
                        Case{5, 0, {"JumpThumb -1"}, 0.5}, Case{shaftX(kShaft) + 5, 0, {"JumpThumb 1"}, 0.5},
                        Case{shaftX(20), 1, {"JumpThumb -10"}, 0.4}, Case{shaftX(180), 1, {"JumpThumb 10"}, 0.6},
                        Case{5, 1, {"JumpThumb -1"}, 0.49}, Case{shaftX(kShaft) + 5, 1, {"JumpThumb 1"}, 0.51}}) {
    bar_->setJumpHandling(c.handling);
    bar_->setValues(0.5, 0.2);
    events.clear();
    wintest::click(bar_->getHWnd(), c.x, 8);
    drain();
    EXPECT_EQ(events, c.events) << c.x << " handling " << c.handling;
    EXPECT_NEAR(bar_->position(), c.position, 1e-4) << c.x << " handling " << c.handling;
  }
}

TEST_F(Scrollbar, ArrowKeysStepAndOtherKeysGoToTheTraversal) {
  CppScrollbar* other = makeBar(box_);
  bar_->setValues(0.5, 0.2);
  bar_->setFocus();
  drain();
  wintest::pressKey(VK_RIGHT);
  wintest::pressKey(VK_LEFT);
  wintest::pressKey(VK_NEXT);  // pages are the control's business only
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

// The thumb of (0.5, 0.2) spans x 116 to 156: a highlight edge, a window-coloured inside, a
// shadow edge; the control's own painting does not cover it.
TEST_F(Scrollbar, TheThumbIsPaintedFromTheValues) {
  bar_->setValues(0.5, 0.2);
  bar_->redraw(1);
  drain();
  const HWND w = bar_->getHWnd();
  EXPECT_EQ(wintest::pixel(w, 117, 8), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(wintest::pixel(w, 136, 8), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(wintest::pixel(w, 156, 8), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(wintest::pixel(w, 155, 8), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(Scrollbar, DeletingTheBarDuringItsDragEndsTheDrag) {
  bar_->setValues(0.5, 0.2);
  wintest::mouseDown(bar_->getHWnd(), shaftX(110), 8);
  drain();
  delete bar_;
  CppScrollbar* next = makeBar(box_);
  events.clear();
  wintest::moveMouse(next->getHWnd(), shaftX(150), 8);
  wintest::mouseUp(next->getHWnd(), shaftX(150), 8);
  drain();
  EXPECT_EQ(events, Events{});
}

TEST(ScrollbarDrag, PositionFollowsThePointerWithinTheTravel) {
  struct Case {
    double d, travel, size, position;
  };
  for (const Case& c : {Case{-5, 100, 0.5, 0}, Case{0, 100, 0.5, 0}, Case{50, 100, 0.5, 0.25},
                        Case{101, 100, 0.5, 0.5}, Case{10, 0, 1, 0}}) {
    EXPECT_DOUBLE_EQ(dragPosition(c.d, c.travel, c.size), c.position) << c.d << " " << c.travel;
  }
}

TEST(ScrollbarClass, TheCreatorIsRefused) {
  EXPECT_EQ(raisedCode([] { delete class_CppScrollbar.create(); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt

// DrawArea: events from scripted native input, the primitives at the pixels they fix, the pen and
// font caches, and the passes on the off-screen bitmap.
#include "kelvarin/drawarea.h"

#include <string>
#include <vector>

#include "drawarea_fixture.h"
#include "zun/floatpoint.h"
#include "zun/orderedc.h"
#include "zun/translcoord.h"

namespace kt {
namespace {

// ---- events ----

struct Event {
  std::string name;
  int button;
  int modifiers;
  bool operator==(const Event& o) const { return name == o.name && button == o.button && modifiers == o.modifiers; }
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.name << " " << e.button << " (" << e.modifiers << ")";
}

std::vector<Event>& events() {
  static std::vector<Event> recorded;
  return recorded;
}

int recordEvent(Cback& cb) {
  const auto* data = static_cast<const DrawAreaEventData*>(cb.callData());
  events().push_back({cb.reason().chars(), data ? data->button : -1, data ? data->modifiers : -1});
  return 0;
}

class DrawAreaEvents : public AreaFixture<DrawArea> {
 protected:
  void SetUp() override {
    events().clear();
    for (const Symbol* name : {&DrawButtonDown, &DrawButtonUp, &DrawButtonDblClk, &DrawMoveDown, &DrawMouseMove,
                               &DrawKeyDown, &DrawKeyUp})
      area->addCallback(*name, recordEvent, nil);
  }
  HWND window() const { return area->getHWnd(); }
};

TEST_F(DrawAreaEvents, ButtonsPressedTogetherAreReleasedInReleaseOrderWithTheirHeldSets) {
  using wintest::Button;
  wintest::mouseDown(window(), 5, 5, Button::Left);
  wintest::moveMouse(window(), 6, 5);
  wintest::mouseDown(window(), 6, 5, Button::Right);
  wintest::moveMouse(window(), 7, 6);
  wintest::mouseUp(window(), 7, 6, Button::Left);
  wintest::mouseUp(window(), 7, 6, Button::Right);
  wintest::moveMouse(window(), 8, 6);
  drain();
  const std::vector<Event> expected = {
      {"DrawButtonDown", 1, 0}, {"DrawMoveDown", 1, 0}, {"DrawMouseMove", 1, 0}, {"DrawButtonDown", 3, 0},
      {"DrawMoveDown", 5, 0},   {"DrawMouseMove", 5, 0}, {"DrawButtonUp", 1, 0}, {"DrawButtonUp", 3, 0},
      {"DrawMouseMove", 0, 0},
  };
  EXPECT_EQ(events(), expected);
  EXPECT_EQ(DrawArea::eventData()->x, 8);
  EXPECT_EQ(DrawArea::eventData()->y, 6);
  EXPECT_EQ(GetFocus(), window()) << "a press gives the area the focus";
}

TEST_F(DrawAreaEvents, DoubleClickReadsDownUpDoubleClickAndItsReleaseIsSilent) {
  wintest::doubleClick(window(), 4, 4);
  wintest::moveMouse(window(), 5, 4);
  drain();
  const std::vector<Event> expected = {
      {"DrawButtonDown", 1, 0}, {"DrawButtonUp", 1, 0}, {"DrawButtonDblClk", 1, 0}, {"DrawMouseMove", 0, 0}};
  EXPECT_EQ(events(), expected);
  events().clear();
  wintest::click(window(), 5, 4, wintest::Button::Right);
  drain();
  EXPECT_EQ(events(), (std::vector<Event>{{"DrawButtonDown", 3, 0}, {"DrawButtonUp", 3, 0}}))
      << "the report of the double click has ended";
}

TEST_F(DrawAreaEvents, AButtonReleasedOutsideIsReportedOnTheFirstMoveBackIn) {
  wintest::mouseDown(window(), 5, 5);
  // The release lands on the top level beside the area.
  wintest::mouseUp(top->getHWnd(), kAreaWidth + 20, 10);
  drain();
  events().clear();
  wintest::moveMouse(window(), 6, 6);
  drain();
  EXPECT_EQ(events(), (std::vector<Event>{{"DrawButtonUp", 1, 0}, {"DrawMouseMove", 0, 0}}));
}

TEST_F(DrawAreaEvents, KeysReportTheirCodesAndPendingKeysTheirReleases) {
  struct Case {
    const char* name;
    std::function<void()> type;
    std::vector<Event> expected;
  };
  auto down = [](int code, int modifiers = 0) { return Event{"DrawKeyDown", code, modifiers}; };
  auto up = [](int code, int modifiers = 0) { return Event{"DrawKeyUp", code, modifiers}; };
  const Case cases[] = {
      {"letter", [] { wintest::pressKey('A'); }, {down(97), up(97)}},
      {"shifted letter", [] { wintest::pressKey('A', wintest::kShift); },
       {down(272, 4), up(272, 4), down(65, 4), up(65, 4), up(65, 4)}},
      {"repeated right arrow",
       [] {
         wintest::keyDown(VK_RIGHT);
         wintest::keyDown(VK_RIGHT);
         wintest::keyUp(VK_RIGHT);
       },
       {down(551), up(551), down(551), up(551)}},
      {"enter", [] { wintest::pressKey(VK_RETURN); }, {down(269), up(269)}},
      {"escape", [] { wintest::pressKey(VK_ESCAPE); }, {down(283), up(283)}},
      {"delete", [] { wintest::pressKey(VK_DELETE); }, {down(558), up(558)}},
      {"F1", [] { wintest::pressKey(VK_F1); }, {down(368), up(368)}},
      {"left arrow", [] { wintest::pressKey(VK_LEFT); }, {down(549), up(549)}},
      {"control letter", [] { wintest::pressKey('B', wintest::kCtrl); },
       {down(273, 8), up(273, 8), down(2, 8), up(2, 8), up(2, 8)}},
  };
  SetFocus(window());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events().clear();
    c.type();
    drain();
    EXPECT_EQ(events(), c.expected);
  }
}

TEST_F(DrawAreaEvents, KeypadArrowWithoutTheExtendedFlagIsAPlainKeyCode) {
  SetFocus(window());
  wintest::keyDown(VK_LEFT, 0);
  wintest::keyUp(VK_LEFT, 0);
  drain();
  EXPECT_EQ(events(), (std::vector<Event>{{"DrawKeyDown", 293, 0}, {"DrawKeyUp", 293, 0}}));
}

// ---- primitives ----

class DrawAreaDrawing : public AreaFixture<DrawArea> {
 protected:
  void SetUp() override { area->beginDraw(nullptr, 1); }
  void TearDown() override { area->endDraw(0); }
  // The off-screen bitmap is what the primitives draw into; endDraw shows it.
  std::vector<std::string> shown() {
    area->endDraw(0);
    return picture(area->getHWnd(), 0, 0, 24, 16);
  }
};

TEST_F(DrawAreaDrawing, LinesIncludeBothEnds) {
  CppGC* gc = context("black");
  area->drawLine(&gc, 2, 2, 5, 3);
  area->drawLine(&gc, 20, 12, -4, 0);
  area->drawLine(&gc, 1, 14, 0, 0);
  const std::vector<std::string> expected = {
      "........................",
      "........................",
      "..#.....................",
      "...##...................",
      ".....##.................",
      ".......#................",
      "........................",
      "........................",
      "........................",
      "........................",
      "........................",
      "........................",
      "................#####...",
      "........................",
      ".#......................",
      "........................",
  };
  EXPECT_EQ(shown(), expected);
}

TEST_F(DrawAreaDrawing, RectanglesWidenByOnePixelAndNegativeSizesAreNormalised) {
  CppGC* gc = context("black");
  area->drawRect(&gc, 1, 1, 4, 3, 0);
  area->drawRect(&gc, 12, 4, -4, -3, 1);
  const std::vector<std::string> expected = {
      "........................",
      ".#####..#####...........",
      ".#...#..#####...........",
      ".#...#..#####...........",
      ".#####..#####...........",
      "........................",
  };
  auto rows = shown();
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected);
}

TEST_F(DrawAreaDrawing, ExclusiveOrLinesDrawnTwiceLeaveNoDotsBehind) {
  CppGC* gc = context("black");
  area->drawRect(&gc, 0, 0, 23, 15, 1);
  const std::vector<std::string> before = shown();
  area->beginDraw(nullptr, 1);
  area->drawRect(&gc, 0, 0, 23, 15, 1);
  CppGC* feedback = context("white", 6);
  for (int pass = 0; pass < 2; ++pass) {
    area->drawLine(&feedback, 2, 2, 9, 4);
    area->drawLine(&feedback, 12, 12, 0, 0);
    area->drawLine(&feedback, 20, 3, 0, 8);
  }
  EXPECT_EQ(shown(), before);
}

}  // namespace
}  // namespace kt

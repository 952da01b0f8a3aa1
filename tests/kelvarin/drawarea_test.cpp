// DrawArea: events from scripted native input, the primitives at the pixels they fix, the pen and
// font caches, and the passes on the off-screen bitmap.
#include "kelvarin/drawarea.h"

#include <cmath>
#include <functional>
#include <limits>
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
  // A press or release carries the button's number, 1 left and 3 right; a move carries the held
  // set, where button n counts 2^(n-1), so left and right together are 1 + 4 = 5; a key event
  // carries its key code.
  int button;
  // 4 is Shift and 8 is Control, as the key cases below have them.
  int modifiers;
  bool operator==(const Event& o) const { return name == o.name && button == o.button && modifiers == o.modifiers; }
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.name << " " << e.button << " (" << e.modifiers << ")";
}

// One list for all tests, because the callback is a plain function with no test object to write
// to; SetUp empties it.
std::vector<Event>& events() {
  static std::vector<Event> recorded;
  return recorded;
}

int recordEvent(Cback& cb) {
  const auto* data = static_cast<const DrawAreaEventData*>(cb.callData());
  // The values are copied at once, since DrawArea::eventData() shows the latest event alone; -1
  // marks a callback without data.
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
  // With a button held one move gives two events, DrawMoveDown and then DrawMouseMove; with none
  // held just the second, with an empty set.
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
  // The second press reads DrawButtonDblClk and its release reports nothing, yet the move after it
  // carries 0, so the area does know the button is up.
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

// A drag keeps the pointer: its moves and its release beside the area, and beyond its window,
// come to the area at once with their points, where a rubber band let go there stayed drawn until
// the pointer came back.
TEST_F(DrawAreaEvents, ADragIsReportedOutsideTheAreaAndItsWindowUntilItsRelease) {
  struct Case {
    const char* name;
    POINT release;  // on the screen
  };
  // Taking this away turns a screen point into the area's own: the first case ends at (40 + 20,
  // 10) = (60, 10), the second at (400, 300).
  const POINT origin = wintest::screenPoint(window(), 0, 0);
  const Case cases[] = {
      {"beside the area, on its window", {origin.x + kAreaWidth + 20, origin.y + 10}},
      {"beyond the window", {origin.x + 400, origin.y + 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events().clear();
    // Each press a click of its own, not the second of a double click.
    wintest::advanceClock(1000);
    wintest::mouseDown(window(), 5, 5);
    wintest::moveMouseOnScreen(c.release);
    wintest::mouseButtonOnScreen(c.release, wintest::Button::Left, false);
    drain();
    EXPECT_EQ(events(), (std::vector<Event>{{"DrawButtonDown", 1, 0},
                                            {"DrawMoveDown", 1, 0},
                                            {"DrawMouseMove", 1, 0},
                                            {"DrawButtonUp", 1, 0}}));
    EXPECT_EQ(DrawArea::eventData()->x, c.release.x - origin.x);
    EXPECT_EQ(DrawArea::eventData()->y, c.release.y - origin.y);
    EXPECT_EQ(GetCapture(), nullptr) << "the pointer is free once no button is held";
  }
}

// Where another window took the pointer meanwhile (a menu, a box disabling the window), its
// release is reported on the first move back in.
TEST_F(DrawAreaEvents, AButtonReleasedWhileTheAreaLostThePointerIsReportedOnTheFirstMoveBackIn) {
  const std::vector<std::pair<const char*, std::function<void()>>> takers = {
      {"another window's capture", [this] { SetCapture(top->getHWnd()); }},
      {"its window disabled for a box", [this] { EnableWindow(top->getHWnd(), FALSE); }},
  };
  for (const auto& taker : takers) {
    SCOPED_TRACE(taker.first);
    wintest::advanceClock(1000);
    wintest::mouseDown(window(), 5, 5);
    drain();
    taker.second();
    EXPECT_NE(GetCapture(), window());
    // Both takers are undone in every round, whichever ran, so that the parent is enabled and no
    // capture diverts the release below.
    ReleaseCapture();
    EnableWindow(top->getHWnd(), TRUE);
    // The release goes to the parent at x = 60, beside the 40 wide area, so the area's own window
    // gets no message of it.
    wintest::mouseUp(top->getHWnd(), kAreaWidth + 20, 10);
    drain();
    // Leaves just what the next move brings: the late release first, then the move with no button
    // held.
    events().clear();
    wintest::moveMouse(window(), 6, 6);
    drain();
    EXPECT_EQ(events(), (std::vector<Event>{{"DrawButtonUp", 1, 0}, {"DrawMouseMove", 0, 0}}));
  }
}

TEST_F(DrawAreaEvents, KeysReportTheirCodesAndPendingKeysTheirReleases) {
  struct Case {
    const char* name;
    std::function<void()> type;
    std::vector<Event> expected;
  };
  auto down = [](int code, int modifiers = 0) { return Event{"DrawKeyDown", code, modifiers}; };
  auto up = [](int code, int modifiers = 0) { return Event{"DrawKeyUp", code, modifiers}; };
  // Letters report their character: 97 for a, 65 with Shift, 2 for Control and B. The other keys
  // report the virtual key plus 256, or plus 512 with the extended flag: Enter 13 + 256 = 269, F1
  // 112 + 256 = 368, left arrow 37 + 512 = 549.
  const Case cases[] = {
      {"letter", [] { wintest::pressKey('A'); }, {down(97), up(97)}},
      {"shifted letter", [] { wintest::pressKey('A', wintest::kShift); },
       {down(272, 4), up(272, 4), down(65, 4), up(65, 4), up(65, 4)}},
      {"repeated right arrow",
       [] {
         wintest::keyDown(VK_RIGHT);
         // The second press, with no release between, first reports the release of the pending
         // one, so two presses and one release give four events.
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
  // The 0 leaves the extended flag out: 37 + 256 = 293, where the arrow key above gives 37 + 512 =
  // 549.
  wintest::keyDown(VK_LEFT, 0);
  wintest::keyUp(VK_LEFT, 0);
  drain();
  EXPECT_EQ(events(), (std::vector<Event>{{"DrawKeyDown", 293, 0}, {"DrawKeyUp", 293, 0}}));
}

// ---- primitives ----

class DrawAreaDrawing : public AreaFixture<DrawArea> {
 protected:
  // Each test starts inside an open pass; one that calls shown has ended it and must open another
  // before it draws again.
  void SetUp() override { area->beginDraw(nullptr, 1); }
  // A second endDraw without an open pass does nothing, so tests that already ended theirs may
  // come here too.
  void TearDown() override { area->endDraw(0); }
  // The off-screen bitmap is what the primitives draw into; endDraw shows it.
  std::vector<std::string> shown() {
    area->endDraw(0);
    return picture(area->getHWnd(), 0, 0, 24, 16);
  }
};

TEST_F(DrawAreaDrawing, LinesIncludeBothEnds) {
  CppGC* gc = context("black");
  // The ends are (2, 2) and (2 + 5, 2 + 3) = (7, 5), both set.
  area->drawLine(&gc, 2, 2, 5, 3);
  // Sizes are signed: from (20, 12) back to x = 16, five pixels for a width of 4.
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
  // Normalised this is the rectangle at (8, 1) of 4 x 3; with the extra pixel it fills columns 8
  // to 12 and rows 1 to 4.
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

// A stored drawing may hold any finite coordinate; such shapes are clipped to the area, quickly.
TEST_F(DrawAreaDrawing, HugeCoordinatesAreClippedToTheArea) {
  CppGC* gc = context("black");
  area->drawLine(&gc, -1e30, 3, 2e30, 0);
  area->drawRect(&gc, -1e30, -1e30, 2e30, 2e30, 0);
  // From 1e30 back by 1e30 is 0, so the normalised rectangle covers the whole visible area.
  area->drawRect(&gc, 1e30, 1e30, -1e30, -1e30, 1);
  area->drawArc(&gc, -1e30, -1e30, 2e30, 2e30, 0, 23040, 0);
  const auto rows = shown();
  EXPECT_EQ(rows[3], std::string(24, '#'));
}

TEST_F(DrawAreaDrawing, ExclusiveOrFeedbackDrawnTwiceLeavesNoDotsBehind) {
  CppGC* gc = context("black");
  // 23 x 15 widened by one pixel covers the 24 x 16 pixels that shown reads.
  area->drawRect(&gc, 0, 0, 23, 15, 1);
  const std::vector<std::string> before = shown();
  area->beginDraw(nullptr, 1);
  area->drawRect(&gc, 0, 0, 23, 15, 1);
  CppGC* feedback = context("white", 6);
  FloatPoint stay(0, 0);
  OrderedCltn still;
  for (int i = 0; i < 3; ++i) still.add(&stay);
  // Everything is drawn in the same way twice. A dot set by copying instead of inverting would
  // stay behind after the second round.
  for (int pass = 0; pass < 2; ++pass) {
    area->drawLine(&feedback, 2, 2, 9, 4);
    area->drawLine(&feedback, 12, 12, 0, 0);
    area->drawLine(&feedback, 16, 13, still, 0);
    area->drawLine(&feedback, 20, 3, 0, 8);
    area->drawRect(&feedback, 3, 8, 6, 4, 1);
    area->drawRect(&feedback, 4, 9, 6, 4, 0);
  }
  EXPECT_EQ(shown(), before);
}

// The smallest rectangle holding every pixel that is not white: left, top, right, bottom.
struct Ink {
  // Starts inside out, so the first inked pixel sets all four edges; right staying at -1 means
  // there was none.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

Ink inkOf(const std::vector<std::string>& rows) {
  Ink ink;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
      if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '.') {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

TEST_F(DrawAreaDrawing, ArcsWidenMirrorAndSkipDegenerateExtents) {
  struct Arc {
    double x, y, width, height;
    // In 64ths of a degree, counted anticlockwise from the right: 5760 is 90 degrees, 23040 the
    // full circle.
    int start, extent;
  };
  struct Case {
    const char* name;
    Arc drawn;
    // Mirroring left to right turns an angle a into 180 - a, so 0 to 90 degrees becomes 90 to 180;
    // top to bottom turns it into -a; both together add 180 degrees, 11520. An extent past 23040
    // is cut to one full circle.
    Arc same;  // drawn with positive sizes
  };
  // A 10 x 8 box at (2, 2); drawn from its opposite corner the arc is mirrored.
  const Case cases[] = {
      {"left to right", {12, 2, -10, 8, 0, 5760}, {2, 2, 10, 8, 5760, 5760}},
      {"top to bottom", {2, 10, 10, -8, 0, 5760}, {2, 2, 10, 8, -5760, 5760}},
      {"both ways", {12, 10, -10, -8, 1000, 3000}, {2, 2, 10, 8, 11520 + 1000, 3000}},
      {"clockwise", {2, 2, 10, 8, 5760, -5760}, {2, 2, 10, 8, 0, 5760}},
      {"beyond a full circle", {2, 2, 10, 8, 300, 30000}, {2, 2, 10, 8, 0, 23040}},
  };
  CppGC* gc = context("black");
  auto drawn = [&](const Arc& a) {
    area->beginDraw(nullptr, 1);
    area->drawArc(&gc, a.x, a.y, a.width, a.height, a.start, a.extent, 0);
    return shown();
  };
  // Ends the pass SetUp opened: beginDraw raises on an open pass, and the lambda opens its own.
  area->endDraw(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto same = drawn(c.same);
    EXPECT_FALSE(inkOf(same).empty());
    EXPECT_EQ(drawn(c.drawn), same);
  }
  // The whole ellipse reaches one pixel past the box's right and bottom edges' device points.
  const Ink full = inkOf(drawn({2, 2, 10, 8, 0, 23040}));
  EXPECT_EQ(full.left, 2);
  EXPECT_EQ(full.top, 2);
  EXPECT_EQ(full.right, 12);
  EXPECT_EQ(full.bottom, 10);
  // Less than one degree, 64 units, draws nothing in either direction.
  for (int extent : {0, 60, -60})
    EXPECT_TRUE(inkOf(drawn({2, 2, 10, 8, 100, extent})).empty()) << "extent " << extent;
  area->beginDraw(nullptr, 1);
}

TEST_F(DrawAreaDrawing, ThickArcLeavesTheObjectHoldingTheContextOfItsPenWidth) {
  CppGC* held = context("black", 3, 0);
  // The first number is the pen width, the box follows. The call replaces the pointer it is given,
  // so held afterwards names the context of width 2, not the one passed in.
  area->drawThickArc(&held, 2, 2, 2, 12, 10, 0, 11520);
  EXPECT_EQ(held->lineWidth(), 2);
  // Compares pointers: contexts with equal attributes are one shared object, and so no second
  // context of width 2 was made.
  EXPECT_EQ(held, context("black", 3, 2)) << "the shared context of width 2";
  const Ink ring = inkOf(shown());
  EXPECT_EQ(ring.left, 2);
  EXPECT_EQ(ring.right, 14);
}

TEST_F(DrawAreaDrawing, PointListsOpenClosedAndFilled) {
  CppGC* gc = context("black");
  // Each point is a step from the one before: from (2, 2) to (8, 2), (8, 7) and (5, 9).
  FloatPoint right(6, 0), down(0, 5), back(-3, 2);
  OrderedCltn steps;
  for (FloatPoint* p : {&right, &down, &back}) steps.add(p);
  // The last argument picks open (0), closed (1) or filled (2). An open list leaves out its last
  // point: (5, 9) stays white, while the closed list sets (15, 9).
  area->drawLine(&gc, 2, 2, steps, 0);
  area->drawLine(&gc, 12, 2, steps, 1);
  const std::vector<std::string> outlines = {
      "..#######...#######.....",
      "........#...#.....#.....",
      "........#....#....#.....",
      "........#....#....#.....",
      "........#.....#...#.....",
      "........#.....#...#.....",
      "......##.......###......",
      "...............#........",
  };
  auto rows = shown();
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.begin() + 10), outlines);
  area->beginDraw(nullptr, 1);
  area->drawLine(&gc, 2, 2, steps, 2);
  const std::vector<std::string> filled = {
      "..#######...............", "..#######...............", "...######...............",
      "...######...............", "....#####...............", "....#####...............",
      ".....###................", ".....#..................",
  };
  rows = shown();
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.begin() + 10), filled);
  area->beginDraw(nullptr, 1);
  OrderedCltn none;
  // No steps means no drawing at all, not even a dot at the start.
  area->drawLine(&gc, 2, 2, none, 2);
  EXPECT_TRUE(inkOf(shown()).empty());
  area->beginDraw(nullptr, 1);
}

// An open list of one point repeated, as a DXF drawing keeps a mark, lost its only pixel with the
// list's last and showed nothing; it shows the dot a line of no length shows at its pen.
TEST_F(DrawAreaDrawing, AnOpenListOfOnePointRepeatedShowsTheDotOfALineOfNoLength) {
  struct Row {
    int width, style, steps;
  };
  const Row rows[] = {{0, 0, 1}, {1, 1, 3}, {3, 0, 2}, {4, 0, 1}};
  FloatPoint stay(0, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE("pen " + std::to_string(row.width) + " style " + std::to_string(row.style));
    CppGC* gc = context("black", 3, row.width)->setLineStyle(row.style);
    OrderedCltn still;
    for (int i = 0; i < row.steps; ++i) still.add(&stay);
    area->drawLine(&gc, 7, 6, 0, 0);
    const std::vector<std::string> line = shown();
    area->beginDraw(nullptr, 1);
    area->drawLine(&gc, 7, 6, still, 0);
    EXPECT_FALSE(inkOf(line).empty());
    EXPECT_EQ(shown(), line);
    area->beginDraw(nullptr, 1);
  }
}

TEST_F(DrawAreaDrawing, LongPointListsGrowTheBuffer) {
  CppGC* gc = context("black");
  std::vector<FloatPoint> zigzag;
  // The y step goes -1, +1, -1 and so on while x stays, so 300 steps from (5, 5) touch rows 4 and
  // 5 alone. Points lost or misread as the buffer grows could show elsewhere.
  for (int i = 0; i < 300; ++i) zigzag.emplace_back(i % 2 ? 0.0 : 0.0, i % 2 ? 1.0 : -1.0);
  OrderedCltn steps;
  // The addresses are taken after the vector is complete, since growing it would move the points.
  for (FloatPoint& p : zigzag) steps.add(&p);
  area->drawLine(&gc, 5, 5, steps, 0);
  const Ink ink = inkOf(shown());
  EXPECT_EQ(ink.top, 4);
  EXPECT_EQ(ink.bottom, 5);
  area->beginDraw(nullptr, 1);
}

class DrawAreaText : public DrawAreaDrawing {
 protected:
  // drawnAt opens its own pass and passes do not nest, so none is opened here.
  void SetUp() override {}
  // "Hello!" in a 30 x 20 box at (4, 4): characters 5 pixels wide, the anchor at (4, 24).
  Ink drawnAt(int alignment, int image = 0, CppGC* gc = context("black")) {
    area->beginDraw(nullptr, 1);
    // The high digit of the alignment is across (0 left, 1 centred, 2 right), the low one down (0
    // baseline, 1 middle, 2 top, 3 bottom).
    area->drawString(&gc, String("Hello!"), String(), 4, 4, 30, 20, image, alignment);
    area->endDraw(0);
    return inkOf(picture(area->getHWnd(), 0, 0, kAreaWidth, kAreaHeight));
  }
};

TEST_F(DrawAreaText, EachAlignmentPlacesTheTextInItsBox) {
  const Ink left = drawnAt(0x02), centred = drawnAt(0x12), right = drawnAt(0x22);
  EXPECT_NEAR(left.left, 4, 1);
  EXPECT_NEAR(right.right, 33, 1);
  // The box's middle is 4 + 30 / 2 = 19; below, 4 + 20 / 2 = 14 is its middle row.
  EXPECT_NEAR((centred.left + centred.right) / 2.0, 19, 1.5);
  EXPECT_EQ(centred.right - centred.left, left.right - left.left);
  const Ink top = drawnAt(0x02), middle = drawnAt(0x01), bottom = drawnAt(0x03), baseline = drawnAt(0x00);
  EXPECT_NEAR(top.top, 4, 3) << "the top of the cell on the box's top; the letters start below its leading";
  EXPECT_EQ(baseline.bottom, 23) << "letters without descenders rest on the anchor's row";
  EXPECT_LT(bottom.bottom, baseline.bottom) << "the cell's bottom, descent included, on the anchor";
  EXPECT_GE(bottom.bottom, 20);
  EXPECT_NEAR((middle.top + middle.bottom) / 2.0, 14, 2.5);
}

TEST_F(DrawAreaText, ImageTextPaintsItsBackgroundAndEmptyTextNothing) {
  CppGC* onRed = context("black")->setBackground(Symbol("red"));
  EXPECT_TRUE(drawnAt(0x02, 0, onRed).right > 0);
  auto redPixels = [&] {
    int count = 0;
    for (int y = 0; y < kAreaHeight; ++y)
      for (int x = 0; x < kAreaWidth; ++x) count += wintest::pixel(area->getHWnd(), x, y) == RGB(255, 0, 0);
    return count;
  };
  EXPECT_EQ(redPixels(), 0) << "transparent text leaves the background";
  drawnAt(0x02, 1, onRed);
  EXPECT_GT(redPixels(), 20) << "image text fills its cell";
  // Opening with 1 clears what the image text left, or the last check would see its red.
  area->beginDraw(nullptr, 1);
  CppGC* gc = onRed;
  area->drawString(&gc, String(""), String(), 4, 4, 30, 20, 1, 0);
  area->drawString(&gc, String("Hi"), String(), 4, 4, 0, 20, 1, 0);
  EXPECT_TRUE(inkOf(shown()).empty());
}

TEST_F(DrawAreaText, ExtentsAreMeasuredInAndOutsideAPass) {
  CppGC* gc = context("black");
  area->beginDraw(nullptr, 1);
  const FloatPoint inside = area->textExtent(&gc, String("Hello!"), String(), 30, 20);
  area->endDraw(0);
  const FloatPoint outside = area->textExtent(&gc, String("Hello!"), String(), 30, 20);
  EXPECT_GT(inside.x(), 10);
  EXPECT_GT(inside.y(), 5);
  EXPECT_EQ(inside, outside);
  // Nothing to draw measures no width but keeps the height asked for, 20 here and 7 below.
  EXPECT_EQ(area->textExtent(&gc, String(""), String(), 30, 20), FloatPoint(0.0, 20.0));
  EXPECT_EQ(area->textExtent(&gc, String("Hi"), String(), 0, 7), FloatPoint(0.0, 7.0));
}

// Exposes the pass's record, to see which GDI objects a pass made.
class ProbedArea : public DrawArea {
 public:
  using DrawArea::DrawArea;
  using DrawArea::wdc;
};

class DrawAreaCaches : public AreaFixture<ProbedArea> {};

TEST_F(DrawAreaCaches, PensBrushesAndFontsAreRebuiltOnlyWhenTheContextChanges) {
  // A reference into the area, so w shows the handles as they are after each call.
  const DrawContextRecord& w = area->wdc();
  CppGC* black = context("black");
  CppGC* red = context("red");
  area->beginDraw(nullptr, 1);
  area->drawLine(&black, 1, 1, 5, 0);
  const HPEN blackPen = w.hPen;
  const HBRUSH blackBrush = w.hBrush;
  ASSERT_NE(blackPen, nullptr);
  area->drawRect(&black, 1, 3, 5, 2, 1);
  EXPECT_EQ(w.hPen, blackPen) << "the same context keeps its pen";
  EXPECT_EQ(w.hBrush, blackBrush);
  area->drawLine(&red, 1, 6, 5, 0);
  const HPEN redPen = w.hPen;
  EXPECT_NE(redPen, blackPen);
  // A new pen is made while the old one lives, so equal handles mean the pen was kept.
  COLORREF savedRgb = 0;
  int savedIndex = 0;
  // Recolours the same context object in place, so a cache that compared just the context pointer
  // would keep the old pen. The context is shared, so its colour is put back below.
  red->useBackgroundAsForeground(savedRgb, savedIndex);
  area->drawLine(&red, 1, 7, 5, 0);
  EXPECT_NE(w.hPen, redPen) << "a recoloured context gets a pen of its new colour";
  red->restoreForeground(savedRgb, savedIndex);

  area->drawString(&black, String("ab"), String(), 1, 10, 10, 8, 0, 0);
  const HFONT font = w.hFont;
  area->drawString(&black, String("cd"), String(), 15, 10, 10, 8, 0, 0);
  EXPECT_EQ(w.hFont, font) << "same size and face";
  area->drawString(&black, String("cd"), String(kFixedFontType), 15, 10, 10, 8, 0, 0);
  const HFONT fixed = w.hFont;
  EXPECT_NE(fixed, font);
  // Four characters in a width of 10 are 2.5 each, where two were 5, so another font size is
  // needed.
  area->drawString(&black, String("cdef"), String(kFixedFontType), 15, 10, 10, 8, 0, 0);
  EXPECT_NE(w.hFont, fixed) << "narrower characters";
  area->endDraw(0);
  EXPECT_EQ(w.hPen, nullptr);
  EXPECT_EQ(w.hFont, nullptr);
  EXPECT_NE(GetObjectType(fixed), 0u) << "the pass's font is kept for the next";
}

// A page printed from a view measures each of its texts: a face and size is made once, for
// measures and passes alike; the fonts kept are bounded, and deleted with the area.
TEST_F(DrawAreaCaches, FontsAreMadeOncePerFaceAndSizeWithinABoundAndGoWithTheArea) {
  const DrawContextRecord& w = area->wdc();
  CppGC* black = context("black");
  for (int i = 0; i < 3; ++i) {
    area->textExtent(&black, String("ab"), String(), 10, 8);
    area->textExtent(&black, String("abcd"), String(kFixedFontType), 20, 8);
  }
  // Six measures, two fonts: 10 / 2 and 20 / 4 both give characters 5 wide, and the two faces
  // differ.
  ASSERT_EQ(w.fonts.size(), 2u);
  const HFONT measured = w.fonts[0].font;
  area->beginDraw(nullptr, 1);
  area->drawString(&black, String("cd"), String(), 1, 10, 10, 8, 0, 0);
  EXPECT_EQ(w.hFont, measured) << "the pass draws in the font the measure made";
  // One character in 40 different widths asks for more sizes than the bound of 16 holds, which
  // forces fonts out.
  for (int width = 1; width <= 40; ++width) area->drawString(&black, String("x"), String(), 1, 10, width, 8, 0, 0);
  EXPECT_LE(w.fonts.size(), 16u);
  EXPECT_NE(GetObjectType(w.hFont), 0u) << "the font the DC holds stays";
  area->endDraw(0);
  EXPECT_EQ(GetObjectType(measured), 0u) << "the least recently used font was given up";
  // The handles are copied out first, because w refers into the area and dies with it when top is
  // deleted.
  std::vector<HFONT> kept;
  for (const CachedFont& font : w.fonts) kept.push_back(font.font);
  delete top;
  // The fixture's destructor deletes top as well; null makes that do nothing.
  top = nullptr;
  for (HFONT font : kept) EXPECT_EQ(GetObjectType(font), 0u);
}

class DrawAreaPasses : public AreaFixture<DrawArea> {};

TEST_F(DrawAreaPasses, APassShowsWhenItEndsAtTheOriginOfTheAreasOwnWindow) {
  // Away from its parent's corner, so the area's (2, 2) is the parent's (32, 22) and a mix-up of
  // the two origins shows.
  area->moveTo(30, 20);
  drain();
  CppGC* black = context("black");
  area->beginDraw(nullptr, 1);
  area->drawRect(&black, 0, 0, 5, 5, 1);
  const HWND window = area->getHWnd();
  EXPECT_EQ(wintest::pixel(window, 2, 2), RGB(255, 255, 255)) << "nothing shows before the pass ends";
  area->endDraw(0);
  EXPECT_EQ(wintest::pixel(window, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(wintest::pixel(window, 32, 22), RGB(255, 255, 255)) << "not offset by the area's place in its parent";
  EXPECT_EQ(wintest::pixel(top->getHWnd(), 32, 22), RGB(0, 0, 0));
}

TEST_F(DrawAreaPasses, PrimitivesNeedAnOpenPassAndPassesDoNotNest) {
  CppGC* gc = context("black");
  EXPECT_EQ(raisedCode([&] { area->drawLine(&gc, 0, 0, 1, 1); }), ASSERTFLD);
  area->beginDraw(nullptr, 1);
  EXPECT_EQ(raisedCode([&] { area->beginDraw(nullptr, 1); }), ASSERTFLD);
  area->endDraw(0);
  area->endDraw(0);
  EXPECT_EQ(raisedCode([&] { area->drawRect(&gc, 0, 0, 1, 1, 1); }), ASSERTFLD);
}

TEST_F(DrawAreaPasses, ThePassBitmapFollowsTheWindowsSize) {
  CppGC* black = context("black");
  // An empty pass first, at 40 x 30: a bitmap kept from it would cut off the rectangle at (100,
  // 80) after the resize.
  area->beginDraw(nullptr, 1);
  area->endDraw(0);
  area->resize(120, 90);
  drain();
  area->beginDraw(nullptr, 1);
  area->drawRect(&black, 100, 80, 5, 5, 1);
  area->endDraw(0);
  EXPECT_EQ(wintest::pixel(area->getHWnd(), 102, 82), RGB(0, 0, 0));
}

TEST_F(DrawAreaDrawing, HugeAndNonFiniteWorldValuesStayWithinTheDevice) {
  CppGC* gc = context("black");
  const double huge = 1e30, inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values a crafted file may hold: each primitive draws without overflowing its arithmetic.
  area->drawLine(&gc, -huge, -huge, 2 * huge, inf);
  area->drawArc(&gc, -huge, 0, 2 * huge, huge, 0, 5000, 1);
  area->drawThickArc(&gc, huge, -huge, 0, 2 * huge, huge, 0, 5000);
  area->drawString(&gc, String("Hi"), String(), nan, 0, huge, huge, 1, 0x11);
  FloatPoint far(1e30, -1e30);
  OrderedCltn steps;
  steps.add(&far);
  area->drawLine(&gc, 0, 0, steps, 2);
  // A width that is not a number still has to give a finite measure.
  EXPECT_TRUE(std::isfinite(area->textExtent(&gc, String("Hi"), String(), nan, 10).x()));
  // Drawn last, this covers the area from before its corner to beyond its end, so the ink fills
  // all of 24 x 16: columns 0 to 23, rows 0 to 15.
  area->drawRect(&gc, -huge, -huge, inf, 2 * huge, 1);
  const Ink covered = inkOf(shown());
  EXPECT_EQ(covered.left, 0);
  EXPECT_EQ(covered.top, 0);
  EXPECT_EQ(covered.right, 23);
  EXPECT_EQ(covered.bottom, 15);
}

}  // namespace
}  // namespace kt

// DrawEditor: the status machine worked by scripted pointer sequences on the virtual clock, the
// drag delay and distance, hit boxes, rubber-band selection, moves kept in the world, handles
// over bodies, hover cursors and zoom centring.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/guiEdt/drawedt_support.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/label.h"
#include "kelvarin/zoommenu.h"
#include "zun/error.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawEdtTest;
using drawedttest::DrawingObject;

// The table is indexed by the status value, so its order has to follow the numbering of the
// statuses: a status added or moved there needs the same change here. The thirteen names fill 0 to
// 12, LastStatus included, which makes -1 and 13 the nearest values outside the range on either
// side.
TEST(DrawEditorStatus, NamesAreTheSystemsOwnAndUnknownOutsideTheRange) {
  const std::vector<std::string> names = {"Ready",          "ReadyToResize", "ReadyToMoveCtrlPnt", "SelectingIcons",
                                          "PopupMenuUp",    "MovePrepare",   "MoveOrDeselect",     "MovingIcons",
                                          "PastingIcons",   "InsertingIcon", "ResizingIcon",       "MovingControlPoint",
                                          "LastStatus"};
  for (int s = 0; s < static_cast<int>(names.size()); ++s) EXPECT_EQ(DrawEditor::statusName(s), names[s]) << s;
  EXPECT_STREQ(DrawEditor::statusName(-1), "Unknown");
  EXPECT_STREQ(DrawEditor::statusName(13), "Unknown");
}

// One row per transition: the drawing is one rectangle at (100, 100, 80, 60) and one polyline
// through (300, 300), (400, 340), (500, 300); the script runs from Ready and the status, and its
// name in the status bar, are read at its end.
class TransitionRun : public DrawEdtTest {
 public:
  // An empty body makes the fixture a concrete class, so that the table below can construct one
  // for each row and call SetUp and TearDown itself.
  void TestBody() override {}
};

// Each row pairs a label with a script and the status expected at its end. A label starting with
// dots continues the row above it, but its script starts on a new editor and so repeats the
// earlier steps.
TEST(DrawEditorStatus, TransitionTable) {
  using T = TransitionRun;
  const std::vector<std::pair<const char*, std::pair<std::function<void(T&)>, int>>> rows = {
      {"left press on empty space", {[](T& t) { t.press(400, 400); }, DrawEditor::SelectingIcons}},
      {"... and its release", {[](T& t) { t.press(400, 400), t.release(400, 400); }, DrawEditor::Ready}},
      {"left press on an object", {[](T& t) { t.press(140, 130); }, DrawEditor::MovePrepare}},
      {"... released without a drag", {[](T& t) { t.press(140, 130), t.release(140, 130); }, DrawEditor::Ready}},
      {"... dragged after the delay",
       {[](T& t) { t.press(140, 130), t.wait(), t.dragTo(160, 150); }, DrawEditor::MovingIcons}},
      {"... and released",
       {[](T& t) { t.press(140, 130), t.wait(), t.dragTo(160, 150), t.release(160, 150); }, DrawEditor::Ready}},
      {"press with Shift on a selected object",
       {[](T& t) { t.press(140, 130), t.release(140, 130), t.press(140, 130, 4); }, DrawEditor::MoveOrDeselect}},
      {"press with Control, dragged",
       {[](T& t) { t.press(140, 130), t.release(140, 130), t.press(140, 130, 8), t.wait(), t.dragTo(160, 150); },
        DrawEditor::MovingIcons}},
      {"press on a resize handle",
       {[](T& t) { t.press(140, 130), t.release(140, 130), t.press(180, 160); }, DrawEditor::ReadyToResize}},
      {"... dragged",
       {[](T& t) { t.press(140, 130), t.release(140, 130), t.press(180, 160), t.wait(), t.dragTo(200, 200); },
        DrawEditor::ResizingIcon}},
      {"... released",
       {[](T& t) {
          // The first click selects the rectangle, which gives it a frame with handles; only then
          // does a press at (180, 160), its bottom right corner (100 + 80, 100 + 60), find a
          // handle and not the body.
          t.press(140, 130), t.release(140, 130), t.press(180, 160), t.wait(), t.dragTo(200, 200);
          t.release(200, 200);
        },
        DrawEditor::Ready}},
      {"press on a control point",
       {[](T& t) { t.press(400, 320), t.release(400, 320), t.doubleClick(400, 320), t.press(300, 300); },
        DrawEditor::ReadyToMoveCtrlPnt}},
      {"... dragged",
       {[](T& t) {
          // The click and the double click fall on (400, 320), the middle of the polyline's box,
          // though the line itself passes x = 400 at y = 340. Without the double click the
          // vertices are not offered as control points, and (300, 300) would be just a corner of
          // the frame.
          t.press(400, 320), t.release(400, 320), t.doubleClick(400, 320), t.press(300, 300), t.wait();
          t.dragTo(320, 320);
        },
        DrawEditor::MovingControlPoint}},
      {"... released",
       {[](T& t) {
          t.press(400, 320), t.release(400, 320), t.doubleClick(400, 320), t.press(300, 300), t.wait();
          t.dragTo(320, 320), t.release(320, 320);
        },
        DrawEditor::Ready}},
      {"hover over a handle ends in Ready",
       {[](T& t) { t.press(140, 130), t.release(140, 130), t.hover(180, 160); }, DrawEditor::Ready}},
      {"Paste with something to paste",
       {[](T& t) { t.press(140, 130), t.release(140, 130), t.editor_->copyIcons(), t.editor_->pasteIcons(); },
        DrawEditor::PastingIcons}},
      {"... and the left release placing it",
       {[](T& t) {
          // Pasting needs no press: the pasted objects wait for the pointer, and a left release
          // alone puts them down.
          t.press(140, 130), t.release(140, 130), t.editor_->copyIcons(), t.editor_->pasteIcons();
          t.release(600, 500);
        },
        DrawEditor::Ready}},
      {"start of an insertion", {[](T& t) { t.editor_->startInsert(String("Rectangle")); }, DrawEditor::InsertingIcon}},
      {"an arc placed and sized, waiting for its angles",
       {[](T& t) {
          // The first click places the arc and the second, after the hover, sizes it. The
          // insertion is still open then, because the angles are to come.
          t.editor_->startInsert(String("Arc"));
          t.press(600, 500), t.release(600, 500), t.hover(640, 540), t.press(640, 540), t.release(640, 540);
        },
        DrawEditor::InsertingIcon}},
      {"... finished by a tool-bar command",
       {[](T& t) {
          t.editor_->startInsert(String("Rectangle"));
          String rotate("Rotate");
          t.editor_->gui()->notifyCallbacks(CommandEvent, &rotate);
        },
        DrawEditor::Ready}},
      {"a right press shows a popup",
       {[](T& t) {
          // The Escape is arranged before the press, so that it is already waiting when the popup
          // comes up. The status is read without running the clock further, while it still says
          // PopupMenuUp.
          wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
          t.fire(DownGraphic, 140, 130, 3, 0);
        },
        DrawEditor::PopupMenuUp}},
      {"... which goes away without a choice",
       {[](T& t) {
          wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
          t.fire(DownGraphic, 140, 130, 3, 0);
          // Ready comes back only once the messages after the popup's closing have been handled,
          // so the script runs on for 200 ms before the status is read.
          wintest::runFor(200);
        },
        DrawEditor::Ready}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    // A new fixture for each row brings its own window, editor and drawing, so no selection, undo
    // record or half-finished gesture reaches the next row. TearDown has to be called at the end
    // of the row, since it is what deletes the editor and the window.
    T t;
    t.SetUp();
    t.rect(100, 100, 80, 60);
    t.polyline(300, 300, 400, 340, 500, 300);
    row.second.first(t);
    // Comparing the names instead of the numbers makes a failure print both statuses in words.
    EXPECT_STREQ(DrawEditor::statusName(t.editor_->status()), DrawEditor::statusName(row.second.second));
    EXPECT_STREQ(t.editor_->gui()->statusLabel()->getLabel().chars(), DrawEditor::statusName(row.second.second))
        << "the status bar names the status";
    t.TearDown();
  }
}

// The drag needs both the delay and the distance; a squared distance equal to the threshold is
// enough.
TEST_F(DrawEdtTest, ADragStartsOnlyAfterTheDelayAndAtTheSquaredThreshold) {
  // The moves field is a flag: 1 when the drag must start. The rows sit on both limits: 299 ms is
  // too short even for 40 units, and 300 ms is enough for 2 units (2 * 2 = 4) but not for 1.99
  // (about 3.96).
  struct Case {
    int waitMs;
    double dx;
    int moves;
  };
  // The threshold is 4: a move of 2 has a squared distance of exactly 4.
  const Case cases[] = {{0, 40, 0}, {299, 40, 0}, {300, 1.99, 0}, {300, 2, 1}, {1000, 2, 1}};
  DrawRect* r = rect(100, 100, 80, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waitMs << " ms, " << c.dx);
    press(140, 130);
    wintest::advanceClock(c.waitMs);
    dragTo(140 + c.dx, 130);
    EXPECT_EQ(editor_->status() == DrawEditor::MovingIcons, c.moves == 1);
    release(140 + c.dx, 130);
    if (!c.moves) {
      EXPECT_EQ(r->x(), 100);
    }
    // A drag that did start has shifted the rectangle by 2, so it is put back for the next row to
    // press and measure from the same place.
    r->moveTo(100, 100);
    EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  }
}

// The distance is counted from the press, not from where the drag was recognised: (200 - 140, 172
// - 132) is (60, 40), which takes the rectangle from (100, 100) to (160, 140). The drawn object
// keeps index 0 in the graphic's list, and its frame must still be in that list after the move.
TEST_F(DrawEdtTest, AMoveFollowsThePointerFromThePressAndKeepsTheFramesListed) {
  DrawRect* r = rect(100, 100, 80, 60);
  pressDragRelease(140, 132, 200, 172);
  EXPECT_EQ(r->x(), 160);
  EXPECT_EQ(r->y(), 140);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(frame(0)->target(), r);
  EXPECT_GE(graphic()->icons()->indexOf(*frame(0)), 0);
  EXPECT_EQ(graphic()->icons()->atIndex(0), r);
}

TEST_F(DrawEdtTest, AShiftClickOnASelectedObjectDeselectsIt) {
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  // Shift on an object already selected decides nothing at the press, as a drag could still
  // follow; the release without a drag is what deselects. The frame then leaves the graphic too,
  // and the rectangle is the one icon left.
  press(140, 130, 4), release(140, 130);
  EXPECT_EQ(editor_->selectedIcons().size(), 0u);
  EXPECT_EQ(graphic()->icons()->size(), 1u);
}

TEST_F(DrawEdtTest, AThinLineIsHitWithinAThresholdSizedBox) {
  // The line has no height, yet it is hit up to 2 units to either side, half the threshold of 4:
  // 201.9 and 198.1 are inside, 202.1 is not. The same margin applies past its end at x = 300, so
  // 302.1 misses.
  DrawLine* l = line(100, 200, 200, 0);
  EXPECT_EQ(editor_->findIcon(150, 201.9, 1), l);
  EXPECT_EQ(editor_->findIcon(150, 198.1, 1), l);
  EXPECT_EQ(editor_->findIcon(150, 202.1, 1), nullptr);
  EXPECT_EQ(editor_->findIcon(302.1, 200, 1), nullptr);
}

TEST_F(DrawEdtTest, TheRubberBandSelectsOnlyObjectsWhollyInsideWhicheverWayItIsDrawn) {
  DrawRect* inside = rect(100, 100, 50, 50);
  rect(180, 100, 50, 50);                        // crosses the band's right edge
  DrawLine* thin = line(110, 180, 40, 0);         // its hit box is 4 high, inside
  line(110, 199, 40, 0);                          // its hit box passes the bottom edge
  // The four diagonals of one band, from 90 to 200 both ways. Each starts on empty space, because
  // a press on an object would begin a move instead.
  const double corners[][4] = {{90, 90, 200, 200}, {200, 200, 90, 90}, {200, 90, 90, 200}, {90, 200, 200, 90}};
  for (const auto& c : corners) {
    SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " to " << c[2] << "," << c[3]);
    // No waiting here: the drag delay holds back moves of objects, not the band. The plain press
    // also drops the selection of the round before, so the count stays at two.
    press(c[0], c[1]);
    dragTo(c[2], c[3]);
    release(c[2], c[3]);
    ASSERT_EQ(editor_->selectedIcons().size(), 2u);
    EXPECT_EQ(frame(0)->target(), inside);
    EXPECT_EQ(frame(1)->target(), thin);
    EXPECT_EQ(graphic()->icons()->size(), 4u + 2u);  // the drawing and two frames, no band
  }
}

// A band let go past the window's edge ends there, as the user's pointer plays it: it stayed drawn,
// the editor kept selecting, and the next click ended it at that click's place.
TEST_F(DrawEdtTest, ARubberBandLetGoOutsideTheWindowEndsThere) {
  DrawRect* inside = rect(100, 100, 50, 50);
  rect(20, 20, 30, 30);  // above and left of the press
  // Real mouse input is used here, not the callbacks that press and release fire, so the starting
  // point must first be turned from world to device coordinates.
  const Point press = graphic()->worldToDevice(FloatPoint(90, 90));
  RECT window;
  GetWindowRect(top_->getHWnd(), &window);
  const POINT beyond{window.right + 30, window.bottom + 30};
  wintest::mouseDown(graphic()->view()->getHWnd(), press.x(), press.y());
  wintest::moveMouseOnScreen(beyond);
  wintest::mouseButtonOnScreen(beyond, wintest::Button::Left, false);
  // The mouse input arrives as window messages, and the status and selection are settled only
  // after these have been handled.
  wintest::runUntilIdle();
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(frame(0)->target(), inside);
  EXPECT_EQ(graphic()->icons()->size(), 2u + 1u);  // the drawing and a frame, no band
}

// Shift adds to the selection, by a click on an object or by the rubber band; Control, like no
// modifier, makes a new selection.
TEST_F(DrawEdtTest, ShiftAddsToTheSelectionAndControlDoesNot) {
  DrawRect* a = rect(100, 100, 50, 50);
  DrawRect* b = rect(300, 100, 50, 50);
  const struct {
    int modifiers;
    unsigned selected;
  } rows[] = {{4, 2}, {8, 1}, {0, 1}};
  for (const auto& row : rows) {
    for (bool band : {false, true}) {
      SCOPED_TRACE(testing::Message() << "modifiers " << row.modifiers << (band ? ", rubber band" : ", click"));
      // A click on empty space clears what the last round selected, and the next click leaves just
      // the first rectangle selected, so every combination starts alike.
      press(600, 600), release(600, 600);  // nothing selected
      press(125, 125), release(125, 125);
      if (band)
        press(290, 90, row.modifiers), dragTo(360, 160), release(360, 160);
      else
        press(325, 125, row.modifiers), release(325, 125);
      ASSERT_EQ(editor_->selectedIcons().size(), row.selected);
      // With two selected, the first rectangle keeps frame 0 and the added one comes last. With
      // one, frame 0 is the second rectangle, the old selection being gone.
      EXPECT_EQ(frame(0)->target(), row.selected == 2 ? a : b);
      EXPECT_EQ(frame(static_cast<int>(row.selected) - 1)->target(), b);
    }
  }
}

TEST_F(DrawEdtTest, AMoveIsClampedToTheWorld) {
  DrawRect* r = rect(100, 100, 80, 60);
  DrawRect* s = rect(300, 300, 40, 40);
  press(140, 132), release(140, 132);
  press(320, 320, 4), release(320, 320);
  ASSERT_EQ(editor_->selectedIcons().size(), 2u);
  // A plain press on an object already selected keeps the whole selection, so both rectangles
  // move. The first has only 100 units of room to the left and above, and that limits the shift
  // for both: the second goes from 300 to 200.
  pressDragRelease(140, 132, -500, -500);
  EXPECT_EQ(boxOf(r).origin().x(), 0);
  EXPECT_EQ(boxOf(r).origin().y(), 0);
  EXPECT_EQ(s->x(), 200);  // the group keeps its shape
  // Now the second rectangle, spanning 200 to 240, sets the limit: 960 - 240 leaves 720 across and
  // 720 - 240 leaves 480 down, so the first ends at x = 720.
  pressDragRelease(40, 32, 5000, 5000);
  EXPECT_EQ(boxOf(s).corner().x(), 960);
  EXPECT_EQ(boxOf(s).corner().y(), 720);
  EXPECT_EQ(r->x(), 960 - 40 - 200);  // s reaches the edge first
}

TEST_F(DrawEdtTest, HandlesWinOverBodies) {
  DrawRect* lower = rect(100, 100, 80, 60);
  DrawRect* upper = rect(150, 120, 100, 100);
  press(110, 110), release(110, 110);
  press(200, 200, 4), release(200, 200);
  ASSERT_EQ(editor_->selectedIcons().size(), 2u);
  // The lower frame's bottom right handle lies on the upper object's body.
  pressDragRelease(180, 160, 200, 180);
  // The drag of (20, 20) went to the handle: 80 + 20 wide and 60 + 20 high. Had the upper body
  // taken the press, its origin would have moved instead.
  EXPECT_EQ(boxOf(lower).width(), 100);
  EXPECT_EQ(boxOf(lower).height(), 80);
  EXPECT_EQ(boxOf(upper).origin().x(), 150);
  EXPECT_EQ(boxOf(upper).width(), 100);
}

TEST_F(DrawEdtTest, AControlPointFollowsThePointer) {
  PolyLine* p = polyline(300, 300, 400, 340, 500, 300);
  press(400, 320), release(400, 320);
  doubleClick(400, 320);
  // The middle vertex, index 1, is dragged by (20, 40). The polyline's own x must stay at 300,
  // which shows that the vertex moved and not the whole object.
  pressDragRelease(400, 340, 420, 380);
  double x, y;
  p->vertexPosition(1, x, y);
  EXPECT_EQ(FloatPoint(x, y), FloatPoint(420, 380));
  EXPECT_EQ(p->x(), 300);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
}

// Gives the handle that a cursor name stands for, by setting it on a scratch window. Comparing it
// with the editor's window relies on one name giving the same handle in both.
HCURSOR cursorNamed(const char* name) {
  CppTopLevel scratch("cursor");
  scratch.setCursorByName(String(name));
  return scratch.cursor();
}

TEST_F(DrawEdtTest, HoverCursorsShowWhatAPressWouldDo) {
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  // A cursor that no hover in the table shows is set first, so that the last check can tell a
  // restored cursor from one merely left over.
  top_->setCursorByName(String("crosshair"));
  const HCURSOR before = top_->cursor();
  struct Case {
    double x, y;
    int modifiers;
    const char* cursor;
  };
  // Corners and side middles carry the handles, (140, 100) being half of the width 80 along the
  // top. The last row repeats a corner with Shift held: a press there would act on the object and
  // not resize it, so the move cursor shows.
  const Case cases[] = {{140, 130, 0, "fleur"},       {100, 100, 0, "top_left_corner"},
                        {180, 100, 0, "top_right_corner"}, {100, 160, 0, "bottom_left_corner"},
                        {180, 160, 0, "bottom_right_corner"}, {140, 100, 0, "top_side"},
                        {100, 130, 0, "left_side"},   {180, 130, 0, "right_side"},
                        {140, 160, 0, "bottom_side"}, {180, 160, 4, "fleur"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    hover(c.x, c.y, c.modifiers);
    EXPECT_EQ(top_->cursor(), cursorNamed(c.cursor));
    EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  }
  hover(400, 400);
  EXPECT_EQ(top_->cursor(), before);
}

TEST_F(DrawEdtTest, HoverOverAControlPointShowsAHand) {
  polyline(300, 300, 400, 340, 500, 300);
  press(400, 320), release(400, 320);
  doubleClick(400, 320);
  hover(300, 300);
  EXPECT_EQ(top_->cursor(), cursorNamed("hand2"));
}

TEST_F(DrawEdtTest, ZoomCentresTheLastSelectedObjectAndResizesTheHandles) {
  rect(100, 100, 80, 60);
  rect(500, 400, 60, 40);
  press(140, 130), release(140, 130);
  press(530, 420, 4), release(530, 420);
  graphic()->setHorizontalScroll(0, 0.5, 0);
  graphic()->setVerticalScroll(0, 0.5, 0);
  editor_->gui()->zoomMenu()->notifyCallbacks(Zoomed, nullptr);
  double hPos, hFraction, vPos, vFraction;
  graphic()->horizontalScroll(hPos, hFraction);
  graphic()->verticalScroll(vPos, vFraction);
  // The object selected last has its centre at (530, 420). Half of the world is in view, so the
  // scroll position is the centre's fraction less half of that view: 530 / 960 - 0.25 is about
  // 0.302.
  EXPECT_NEAR(hPos, 530.0 / 960 - 0.25, 1e-4);  // the bars keep steps of 1/100000
  EXPECT_NEAR(vPos, 420.0 / 720 - 0.25, 1e-4);
  // A handle is 1/120 of the visible width: 960 * 0.5 / 120 = 4 world units, so it keeps its size
  // on the screen at other zooms.
  EXPECT_DOUBLE_EQ(static_cast<DrawingObject*>(frame(0)->atIndex(0))->width(), 960 * 0.5 / 120);
}

TEST_F(DrawEdtTest, AFailedPreconditionRaisesAndLeavesTheEditorReady) {
  // The rectangle is never added to the drawing, which is the precondition that fails. It lives on
  // the stack, and the editor must not come to hold it.
  DrawRect outside(10, 10, 10, 10, String("black"));
  EXPECT_EQ(kt::raisedCode([&] { editor_->selectIcon(&outside, 0, 1); }), ASSERTFLD);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  EXPECT_EQ(editor_->selectedIcons().size(), 0u);
  rect(100, 100, 80, 60);
  // An ordinary move afterwards shows that the editor still works after the raised error.
  pressDragRelease(140, 132, 200, 172);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
}

TEST(DrawEditorStoring, IsRefused) {
  CppTopLevel top("drawing");
  // Declared after the window it sits in, the editor is destroyed before it, the same order as in
  // the fixture's TearDown.
  DrawEditor editor(&top, String(""), 0);
  EXPECT_EQ(kt::raisedCode([&] {
              std::ostringstream out;
              editor.storer(out);
            }),
            ILLEGALMETHOD);
}

}  // namespace

// Grid and snap of the drawing editor window: snapped and clamped positions, the grid drawing
// shown, hidden and rebuilt, and the settings dialog with the values it refuses.
#include <cmath>
#include <limits>

#include "gui/dynicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "tests/guiEdt/drawgui_support.h"
#include "zun/error.h"

namespace {

using drawguitest::DrawGuiTest;

TEST_F(DrawGuiTest, SnapPointKeepsPositionsInTheWorldAndOnTheLattice) {
  make();
  struct Case {
    double worldX, worldY, x, y, wantX, wantY;
  };
  // Each row gives the world's origin, the position and the wanted result, with snap on and a step
  // of 4. Lattice points are multiples of 4 whatever the origin, and halves round away from zero:
  // 10 / 4 = 2.5 gives 12, -6 / 4 = -1.5 gives -8. A result outside the world moves back in: 798
  // would round to 800, but that world ends at 798, so 796 is wanted.
  const Case snapped[] = {
      {0, 0, 10, 10, 12, 12},       {0, 0, 9.9, 6, 8, 8},        {0, 0, -3, 700, 0, 600},
      {-10, -10, -6, 0, -8, 0},     {-2, 0, 798, 10, 796, 12},    {0, 0, 2, 2, 4, 4},
      {-10, -10, -2, -2, -4, -4},
  };
  for (const Case& c : snapped) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    window_->graphic()->world(c.worldX, c.worldY, 800, 600);
    EXPECT_EQ(window_->snapPoint(c.x, c.y), FloatPoint(c.wantX, c.wantY));
  }
  // Without snap the position keeps its fraction but is still held inside the world.
  window_->toggleSnap();
  window_->graphic()->world(0, 0, 800, 600);
  EXPECT_EQ(window_->snapPoint(9.9, 6), FloatPoint(9.9, 6));
  EXPECT_EQ(window_->snapPoint(-3, 700), FloatPoint(0, 600));
}

TEST_F(DrawGuiTest, TheGridIsBuiltOnceAndShownAgainWithoutRebuilding) {
  make();
  CppGraphic* graphic = window_->graphic();
  // The count is taken first because the drawing may hold icons of its own; the whole grid adds
  // just one to it.
  const unsigned before = graphic->icons()->size();
  window_->toggleGrid();
  DynamicIcon* grid = window_->gridSnapConfig().gridIcon;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(graphic->icons()->size(), before + 1);
  // 800 x 600 with steps of 20: 39 vertical and 29 horizontal lines, none on the world's edges.
  ASSERT_EQ(grid->size(), 39u + 29u);
  double x, y, w, h;
  // The vertical lines come first, at indexes 0 to 38, so index 39 is the first horizontal one.
  // Each line spans the whole world in its direction.
  grid->atIndex(0)->getBoundingBox(x, y, w, h);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(h, 600);
  EXPECT_STREQ(grid->atIndex(0)->foreground().chars(), "drawEditorColor15");
  grid->atIndex(39)->getBoundingBox(x, y, w, h);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 800);
  // Hiding takes the grid out of the display list but keeps the pointer in the configuration, so
  // the next toggle can put the same object back.
  window_->toggleGrid();
  EXPECT_EQ(graphic->icons()->size(), before);
  EXPECT_EQ(window_->gridSnapConfig().gridIcon, grid) << "hidden, not deleted";
  window_->toggleGrid();
  EXPECT_EQ(window_->gridSnapConfig().gridIcon, grid);
  EXPECT_EQ(graphic->icons()->size(), before + 1);
}

// A grid shown and hidden again is in no display list when the window goes: closing the editor
// then ended in "[OBNOTFOUND] Object not found", a fatal box at Quit.
TEST_F(DrawGuiTest, AWindowWhoseGridIsHiddenClosesWithoutAnError) {
  make();
  window_->toggleGrid();
  window_->toggleGrid();
  try {
    // The library throws its exceptions as pointers, so the handler catches a pointer and deletes
    // it after reading the message.
    delete window_;
  } catch (QorException* e) {
    ADD_FAILURE() << e->message().chars();
    delete e;
  }
  // TearDown deletes window_ too, so it must be null once the test has deleted the window itself.
  window_ = nullptr;
}

TEST_F(DrawGuiTest, NewOffsetsRebuildAShownGridAndWaitWhileItIsHidden) {
  make();
  // The order is grid X, grid Y, snap X, snap Y. With a snap step of 5, 12 / 5 = 2.4 rounds to 10;
  // the old step of 4 would have left 12 as it is.
  const double wider[4] = {100, 100, 5, 5};
  EXPECT_EQ(window_->applyGridSnapValues(wider), 1);
  EXPECT_EQ(window_->snapPoint(12, 12), FloatPoint(10, 10));
  window_->toggleGrid();
  // Lines lie only inside the world: 800 / 100 - 1 = 7 vertical and 600 / 100 - 1 = 5 horizontal.
  // A spacing of 50 gives 15 and 11.
  EXPECT_EQ(window_->gridSnapConfig().gridIcon->size(), 7u + 5u) << "no grid built before: the new spacing";
  const double finer[4] = {50, 50, 5, 5};
  window_->applyGridSnapValues(finer);
  EXPECT_EQ(window_->gridSnapConfig().gridIcon->size(), 15u + 11u) << "shown: rebuilt";
  window_->toggleGrid();
  // A spacing of 25 would need 31 + 23 lines. The hidden grid is not rebuilt, so showing it again
  // brings back the lines for 50.
  const double finest[4] = {25, 25, 5, 5};
  window_->applyGridSnapValues(finest);
  window_->toggleGrid();
  EXPECT_EQ(window_->gridSnapConfig().gridIcon->size(), 15u + 11u) << "hidden: the old spacing";
}

TEST_F(DrawGuiTest, StepsAndOffsetsThatAreNoPositiveNumbersAreRefused) {
  make();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row has one bad value among good ones, and none of the four may be taken over. NaN needs
  // care because every ordered comparison with it is false. 1e-30 is above zero but refused as
  // well: a world 800 wide would need about 8e32 lines.
  const double refused[][4] = {{0, 20, 4, 4},   {20, -5, 4, 4},  {20, 20, 0, 4}, {20, 20, 4, -1},
                               {nan, 20, 4, 4}, {20, 20, 4, nan}, {1e-30, 20, 4, 4}, {20, 20, 1e-50, 4}};
  for (const auto& values : refused) {
    boxes_.clear();
    EXPECT_EQ(window_->applyGridSnapValues(values), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("must be a positive number"), std::string::npos) << boxes_[0];
    const GridSnapConfig& cfg = window_->gridSnapConfig();
    EXPECT_EQ(cfg.gridOffsetX, 20);
    EXPECT_EQ(cfg.gridOffsetY, 20);
    EXPECT_EQ(cfg.snapOffsetX, 4);
    EXPECT_EQ(cfg.snapOffsetY, 4);
  }
  // Pointer events stay usable.
  EXPECT_EQ(window_->snapPoint(10, 10), FloatPoint(12, 12));
}

TEST_F(DrawGuiTest, TheDialogShowsTheValuesAndTakesThemOnOk) {
  make();
  show();
  std::string title;
  // The step is queued before the dialog is opened because gridSnapDialog() is expected to return
  // only when the dialog has closed. It types into whichever field has the focus at the start,
  // which also proves which one is first.
  wintest::whenIdle({[&] {
    HWND dialog = GetActiveWindow();
    char text[128] = "";
    GetWindowTextA(dialog, text, sizeof text);
    title = text;
    HWND field = GetFocus();
    SetWindowTextA(field, "40");
    wintest::pressKey(VK_RETURN);
  }});
  window_->gridSnapDialog();
  EXPECT_EQ(title, "Snap & Grid Configuration");
  EXPECT_EQ(window_->gridSnapConfig().gridOffsetX, 40) << "the first field is the X grid offset";
  EXPECT_EQ(window_->gridSnapConfig().snapOffsetX, 4);

  // The refusal shows a message box, which the fixture's responder answers with OK and records;
  // the value of 40 taken before must survive.
  wintest::whenIdle({[&] {
    SetWindowTextA(GetFocus(), "0");
    wintest::pressKey(VK_RETURN);
  }});
  window_->gridSnapDialog();
  EXPECT_EQ(window_->gridSnapConfig().gridOffsetX, 40) << "0 refused";
  ASSERT_FALSE(boxes_.empty());

  // 60 would be a valid offset, so only the Escape key can be the reason that it is not taken.
  wintest::whenIdle({[&] {
    SetWindowTextA(GetFocus(), "60");
    wintest::pressKey(VK_ESCAPE);
  }});
  window_->gridSnapDialog();
  EXPECT_EQ(window_->gridSnapConfig().gridOffsetX, 40) << "Cancel changes nothing";
}

}  // namespace

// The built-in tool sketches: one for every tool, of the kinds the tool's picture shows, inside
// the box it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guiEdt/toolsketch.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/polyline.h"

namespace {

// The sketch's members by class name, in order.
std::vector<std::string> kindsOf(const CompositeIcon& picture) {
  // Class names in member order, so comparing two lists checks the number of strokes and their
  // order as well as their kinds.
  std::vector<std::string> kinds;
  for (unsigned i = 0; i < picture.size(); ++i) kinds.push_back(picture.atIndex(static_cast<int>(i))->isA()->name());
  return kinds;
}

TEST(ToolSketches, EveryToolHasItsStrokesInsideTheInnerBox) {
  using K = std::vector<std::string>;
  // Count and value: six holds "DrawLine" six times, five holds it five times.
  const K six(6, "DrawLine"), five(5, "DrawLine");
  const struct {
    const char* tool;
    K kinds;
  } cases[] = {
      {"Line", {"DrawLine"}},
      {"Arc", {"DrawArc"}},
      {"Polyline", {"PolyLine"}},
      {"Rectangle", {"DrawRect"}},
      {"Ellipse", {"DrawArc"}},
      {"Polygon", {"Polygon"}},
      {"Filled Rectangle", {"FillRect"}},
      {"Filled Ellipse", {"FillArc"}},
      {"Filled Polygon", {"FillPoly"}},
      {"Filled Arc", {"FillArc"}},
      {"Text", {"DrawLine", "DrawLine", "DrawLine", "DrawLine", "DrawArc", "DrawArc"}},
      {"Active Icons", {"DrawRect", "DrawArc"}},
      {"Flip Horizontal", six},
      {"Flip Vertical", six},
      {"Rotate", {"DrawArc", "DrawLine", "DrawLine"}},
      {"Bubble Up", five},
      {"Bubble Down", five},
      {"Unrotate", {"DrawArc", "DrawLine", "DrawLine"}},
      {"Undo", {"DrawArc", "DrawLine", "DrawLine", "DrawLine", "DrawLine", "DrawLine"}},
      {"Redo", {"DrawArc", "DrawLine", "DrawLine", "DrawLine", "DrawLine", "DrawLine"}},
  };
  for (const auto& c : cases) {
    // The cases share the same checks, so the trace puts the tool's name in a failure message.
    SCOPED_TRACE(c.tool);
    CompositeIcon picture(0, 0);
    // The box starts at 6 and is 28 wide and high, so its far edges lie at 6 + 28 = 34.
    ASSERT_TRUE(drawToolSketch(picture, c.tool, 6, 6, 28, 28));
    EXPECT_EQ(kindsOf(picture), c.kinds);
    double x, y, w, h;
    picture.normalizedBoundingBox(x, y, w, h);
    // The arc tool's ellipse is half as large again as the box, as the tool's picture shows.
    const double slack = std::string(c.tool) == "Arc" ? 0.5 * 28 : 0.01;
    // The near edges get only the 0.01 tolerance, even for the arc; its slack of 14 lets it reach
    // 48 on the right and at the bottom.
    EXPECT_GE(x, 6 - 0.01);
    EXPECT_GE(y, 6 - 0.01);
    EXPECT_LE(x + w, 34 + slack);
    EXPECT_LE(y + h, 34 + slack);
    picture.deleteContents();
  }
  CompositeIcon none(0, 0);
  // An unknown tool name must return false and leave the picture empty.
  EXPECT_FALSE(drawToolSketch(none, "Nothing", 0, 0, 1, 1));
  EXPECT_EQ(none.size(), 0u);
}

TEST(ToolSketches, PolygonsHaveFiveCornersAndTheFilledArcThreeQuarters) {
  CompositeIcon picture(0, 0);
  // Each call appends its one member to the same picture, so the call order fixes the indices 0, 1
  // and 2 that the unchecked casts below depend on.
  drawToolSketch(picture, "Filled Polygon", 0, 0, 10, 10);
  drawToolSketch(picture, "Filled Arc", 0, 0, 10, 10);
  drawToolSketch(picture, "Polyline", 0, 0, 10, 10);
  // pointCount() is one less than the number of corners: 4 here for five, and 3 for the polyline's
  // four.
  EXPECT_EQ(static_cast<PolyLine*>(picture.atIndex(0))->pointCount() + 1, 5);
  // Three quarters of a full turn: 0.75 * 360 = 270 degrees.
  EXPECT_EQ(static_cast<DrawArc*>(picture.atIndex(1))->extentAngle(), 270);
  EXPECT_EQ(static_cast<PolyLine*>(picture.atIndex(2))->pointCount() + 1, 4);
  picture.deleteContents();
}

}  // namespace

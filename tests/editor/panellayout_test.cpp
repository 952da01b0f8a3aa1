// The command panel's size and place from "-geometry": the default size around the button, the
// size read from the option, and positions counted from either edge.
#include "editor/panellayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GeometryCase {
  const char* option;
  int buttonWidth;
  int width, height;
  bool move;
  int x, y;
};

TEST(PanelGeometry, TheOptionGivesSizeAndPlaceByTheFormulas) {
  // Button 20 high: a = 40, default height 66; screen 1024 x 768.
  const std::vector<GeometryCase> cases = {
      {"", 200, 400, 66, false, 0, 0},
      {"", 500, 510, 66, false, 0, 0},           // the button sets the least width
      {"300x200", 200, 300, 200, false, 0, 0},   // below the 400 default, at the default place
      {"300x50", 200, 300, 66, false, 0, 0},     // never lower than the default
      {"100x100", 200, 210, 100, false, 0, 0},   // never narrower than the button
      {"500x300-0-0", 200, 500, 300, true, 1024 - 10 - 500, 768 - 40 - 6 - 300},
      {"500X300+10+20", 200, 500, 300, true, 10, 20},
      {"500x300+10-5", 200, 500, 300, true, 10, 768 - 40 - 6 - 300 - 5},
      {"500x300+10", 200, 500, 300, false, 10, 0},  // an x alone moves nothing
      {"+30+40", 200, 400, 66, true, 30, 40},        // no size: a position only
      {"450.9x250.7", 200, 450, 250, false, 0, 0},  // numbers truncated
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.option);
    const panellayout::Geometry g = panellayout::fromOption(String(c.option), c.buttonWidth, 20, 1024, 768);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.move, c.move);
    if (c.move) {
      EXPECT_EQ(g.x, c.x);
      EXPECT_EQ(g.y, c.y);
    }
  }
}

}  // namespace

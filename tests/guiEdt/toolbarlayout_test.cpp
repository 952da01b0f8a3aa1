// The tool bar's layout: the tool buttons where the palette's rows put them, the swatches in rows
// of three with their colour names, and the sample below them, all inside the tool bar's world.
#include <gtest/gtest.h>

#include <string>

#include "guiEdt/toolbarlayout.h"

namespace {

TEST(ToolbarLayout, ToolButtonsFollowTheRowsOfThePalette) {
  const struct {
    const char* label;
    double x, y;
  } expected[kToolButtonCount] = {
      {"Line", 5, 5},           {"Arc", 55, 5},           {"Polyline", 105, 5},     {"Rectangle", 5, 55},
      {"Ellipse", 55, 55},      {"Polygon", 105, 55},     {"Filled Rectangle", 5, 105}, {"Filled Ellipse", 55, 105},
      {"Filled Polygon", 105, 105}, {"Filled Arc", 5, 155}, {"Text", 55, 155},       {"Active Icons", 105, 155},
      {"Flip Horizontal", 5, 215}, {"Flip Vertical", 55, 215}, {"Rotate", 105, 215}, {"Bubble Up", 5, 265},
      {"Bubble Down", 55, 265}, {"Unrotate", 105, 265},    {"Undo", 35, 325},        {"Redo", 85, 325},
  };
  for (int i = 0; i < kToolButtonCount; ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_STREQ(toolButtonPlaces[i].label, expected[i].label);
    EXPECT_EQ(toolButtonPlaces[i].x, expected[i].x);
    EXPECT_EQ(toolButtonPlaces[i].y, expected[i].y);
  }
  EXPECT_STREQ(toolButtonPlaces[6].file, "filledRect.tvx");
  EXPECT_STREQ(toolButtonPlaces[11].file, "icon.tvx");
}

TEST(ToolbarLayout, SwatchesFillRowsOfThreeAndTheTwelfthIsColourSeventeen) {
  const std::vector<SwatchPlace> swatches = swatchPlaces();
  ASSERT_EQ(swatches.size(), static_cast<size_t>(kSwatchCount));
  EXPECT_EQ(swatches[0].x, 5);
  EXPECT_EQ(swatches[0].y, 387.5);
  EXPECT_EQ(swatches[2].x, 105);
  EXPECT_EQ(swatches[3].y, 437.5);
  EXPECT_EQ(std::string(swatches[11].name.chars()), "drawEditorColor17");
  EXPECT_EQ(std::string(swatches[16].name.chars()), "drawEditorColor12");
  EXPECT_EQ(std::string(swatches[10].name.chars()), "drawEditorColor11");
  EXPECT_EQ(std::string(swatches[12].name.chars()), "drawEditorColor13");
  // The last row of two stands centred.
  EXPECT_EQ(swatches[15].x, 30);
  EXPECT_EQ(swatches[16].x, 80);
  EXPECT_EQ(swatches[16].y, 637.5);
  EXPECT_EQ(colorSampleY(), 692.5);
  EXPECT_LE(colorSampleY() + kToolButtonSide, kToolbarHeight);
}

}  // namespace

// Three-dimensional frames: band geometry for signed sizes and thicknesses, shading, the focus
// rectangle, resizing with the inside mapped, the framed value's box, and the stored forms with the
// older rectangle form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/frameicon.h"
#include "gui/framevalue.h"
#include "gui/panelcolors.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "tests/gui/fuzz/panel_seeds.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"

namespace {

using panelt::expectBox;

// Checks frames through their members, read by index: 0 to 3 are the top, left, right and bottom
// bands, and a focus rectangle or added member follows at 4. expectBands works out the corners of
// all four bands from size and thickness and hands each to expectBand, so new, resized, copied and
// read frames are held to the same geometry. Corners are relative to the frame's origin, so its
// position does not enter into them.
struct Corner {
  double x, y;
};

void expectBand(const class DrawIcon* member, std::initializer_list<Corner> corners, const std::string& what) {
  const auto* band = static_cast<const FillPoly*>(member);
  // A band has four corners but a pointCount of 3, as the starting vertex is not counted; vertices
  // 0 to 3 are read below. A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(band->pointCount(), 3) << what;
  int i = 0;
  for (const Corner& c : corners) {
    double ax, ay;
    band->vertexPosition(i, ax, ay);
    EXPECT_DOUBLE_EQ(ax, c.x) << what << " vertex " << i;
    EXPECT_DOUBLE_EQ(ay, c.y) << what << " vertex " << i;
    ++i;
  }
}

// The table of bands, with tx and ty signed by the width and the height.
void expectBands(const FrameIcon& frame, double w, double h, double t, const std::string& what) {
  // The sign turns the thickness inwards for a mirrored frame: with w -40 and t 3, tx is -3 and
  // the inner edge lies at -37. A size of 0 would count as negative, so callers pass the size
  // expected after any minimum is applied.
  const double tx = w > 0 ? t : -t;
  const double ty = h > 0 ? t : -t;
  // Neighbouring bands meet along a slanted corner. For 40 x 20 and thickness 2 the top band is
  // (0,0), (40,0), (38,2), (2,2), and the left band shares (0,0) and (2,2) with it.
  expectBand(frame.atIndex(0), {{0, 0}, {w, 0}, {w - tx, ty}, {tx, ty}}, what + " top");
  expectBand(frame.atIndex(1), {{0, 0}, {0, h}, {tx, h - ty}, {tx, ty}}, what + " left");
  expectBand(frame.atIndex(2), {{w, 0}, {w, h}, {w - tx, h - ty}, {w - tx, ty}}, what + " right");
  expectBand(frame.atIndex(3), {{0, h}, {w, h}, {w - tx, h - ty}, {tx, h - ty}}, what + " bottom");
  EXPECT_DOUBLE_EQ(frame.thickness(), t) << what;
}

TEST(FrameIconBands, SignedSizesMirrorTheBandsAndThicknessZeroMeansThree) {
  const struct {
    double w, h, thickness, expected;
  } cases[] = {
      {40, 20, 2, 2}, {40, 20, 0, 3}, {40, 20, -4, 4}, {-40, 20, 3, 3}, {40, -20, 3, 3}, {-40, -20, 3, 3},
  };
  for (const auto& c : cases) {
    FrameIcon frame(5, 6, c.w, c.h, 1, c.thickness);
    const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h) + " t " + std::to_string(c.thickness);
    // Checked first, since expectBands reads members 0 to 3 without testing that they exist.
    ASSERT_EQ(frame.size(), 4u) << what;
    expectBands(frame, c.w, c.h, c.expected, what);
    expectBox(frame, 5, 6, c.w, c.h, what.c_str());
  }
}

TEST(FrameIconBands, ShadingRaisedSunkenAndFlat) {
  FrameIcon frame(0, 0, 40, 20, 1, 2);
  // Joins the colours in index order, so the first two words belong to the top and left bands, the
  // last two to the right and bottom ones.
  auto colours = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += std::string(frame.atIndex(i)->foreground().chars()) + " ";
    return s;
  };
  EXPECT_EQ(colours(), "topShadowColor topShadowColor bottomShadowColor bottomShadowColor ");
  EXPECT_EQ(frame.isRaised(), 1);
  frame.setSunken();
  EXPECT_EQ(colours(), "bottomShadowColor bottomShadowColor topShadowColor topShadowColor ");
  EXPECT_EQ(frame.isRaised(), 0);
  frame.setColor("red");
  EXPECT_EQ(frame.isRaised(), 0);
  // No call to setRaised is made here: the answer changes with the colour of the bands alone.
  frame.setColor(panelcolor::topShadow);
  EXPECT_EQ(frame.isRaised(), 1) << "a flat frame in the light shadow colour counts as raised";
}

TEST(FrameIconFocus, OneRectangleAroundTheFrameHoweverOftenGiven) {
  FrameIcon frame(0, 0, 40, 20, 1, 2);
  frame.setFocus(1);
  frame.setFocus(1);
  ASSERT_EQ(frame.size(), 5u);
  // The rectangle lies 2 outside the frame on each side: 40 + 2 + 2 is 44 and 20 + 2 + 2 is 24.
  expectBox(*frame.atIndex(4), -2, -2, 44, 24, "focus rectangle");
  EXPECT_STREQ(frame.atIndex(4)->foreground().chars(), "selectColor");
  // The second call finds no rectangle to remove and must not take a band instead.
  frame.setFocus(0);
  frame.setFocus(0);
  EXPECT_EQ(frame.size(), 4u);
}

// With thickness 3 the smallest extent is 9, applied to the absolute size with the sign kept: 5
// becomes 9 and -5 becomes -9. A size of 0 becomes positive 9.
TEST(FrameIconResize, AtLeastThreeThicknessesAndTheInsideMapped) {
  const struct {
    double w, h, expectedW, expectedH;
  } cases[] = {
      {5, 30, 9, 30}, {-5, 30, -9, 30}, {30, 0, 30, 9}, {80, 40, 80, 40}, {-80, -40, -80, -40},
  };
  for (const auto& c : cases) {
    FrameIcon frame(0, 0, 40, 20, 1, 3);
    frame.setBoundingBox(7, 8, c.w, c.h);
    const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
    expectBox(frame, 7, 8, c.expectedW, c.expectedH, what.c_str());
    expectBands(frame, c.expectedW, c.expectedH, 3, what);
  }
  // A further member filling the inside keeps filling it.
  FrameIcon frame(0, 0, 40, 20, 1, 2);
  frame.add(new class FillRect(2, 2, 36, 16));
  frame.setBoundingBox(0, 0, 80, 40);
  // The thickness stays 2 while the frame doubles, so the inside grows from 36 x 16 to 80 - 4 by
  // 40 - 4. Plain scaling by two would give a box at (4,4) of 72 x 32.
  expectBox(*frame.atIndex(4), 2, 2, 76, 36, "inside member");
}

TEST(FrameValueBox, InsetByTwoThenByTheThicknessAndColouredAsBackground) {
  FrameValue value(0, 0, 40, 20, 1, 4);
  ASSERT_EQ(value.size(), 2u);
  ASSERT_TRUE(value.atIndex(0)->isMemberOf(class_FillRect));
  ASSERT_TRUE(value.atIndex(1)->isMemberOf(class_FrameIcon));
  // A new box is inset by 2 whatever the thickness, here 4; only a resize moves it to one
  // thickness inside.
  expectBox(*value.atIndex(0), 2, 2, 36, 16, "new box");
  EXPECT_STREQ(value.background().chars(), "background");
  value.background("red");
  EXPECT_STREQ(value.atIndex(0)->foreground().chars(), "red");
  // The width of 10 is raised to 3 x 4 = 12, which leaves 12 - 8 = 4 for the box, and the height
  // leaves 60 - 8 = 52.
  value.setBoundingBox(3, 4, 10, 60);  // the frame's minimum is 12
  expectBox(value, 3, 4, 12, 60, "resized");
  expectBox(*value.atIndex(0), 4, 4, 4, 52, "box one thickness inside");
  EXPECT_EQ(value.isRaised(), 1);
  value.setSunken();
  EXPECT_EQ(value.isRaised(), 0);
  EXPECT_DOUBLE_EQ(value.thickness(), 4);
}

// Flipped, the box stays one thickness inside the frame, mirrored with it, as the frame's bands
// are, instead of hanging a thickness out past the frame's edge.
TEST(FrameValueBox, FlippedTheBoxStaysInsideTheFrame) {
  FrameValue value(0, 0, 40, 20, 1, 4);
  value.setBoundingBox(0, 20, 40, -20);
  // A height of -20 puts the box at -4 with height -20 + 8 = -12, so it covers -4 to -16 within
  // the frame's 0 to -20.
  expectBox(*value.atIndex(0), 4, -4, 32, -12, "flipped vertically");
  value.setBoundingBox(40, 20, -40, -20);
  expectBox(*value.atIndex(0), -4, -4, -32, -12, "flipped both ways");
  value.setBoundingBox(0, 0, 40, 20);
  expectBox(*value.atIndex(0), 4, 4, 32, 12, "flipped back");
}

TEST(FrameStoredForms, TextBinaryAndCopyKeepBandsOfTheirOwn) {
  FrameIcon frame(5, 6, 40, 20, 0, 2);
  frame.setName("f");
  frame.setFocus(1);
  const std::string text = kt::storedText(frame);
  for (auto& read : {kt::readBackText(text), kt::readBackBytes(kt::storedBytes(frame))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_FrameIcon));
    auto& back = static_cast<FrameIcon&>(*read);
    expectBands(back, 40, 20, 2, "read");
    EXPECT_EQ(back.isRaised(), 0);
    // Resizing shows that the frame read back still knows which members are its bands; correct
    // corners after reading alone would not prove it.
    back.setBoundingBox(0, 0, 60, 30);
    expectBands(back, 60, 30, 2, "read, resized");
  }
  // The copy loses its focus rectangle, changes size and is raised, and the original is checked
  // afterwards. Any member shared between the two would show there as a changed band, colour or
  // count.
  std::unique_ptr<FrameIcon> copy(static_cast<FrameIcon*>(frame.copyShallow()));
  copy->setFocus(0);
  copy->setBoundingBox(0, 0, 60, 30);
  copy->setRaised(1);
  expectBands(*copy, 60, 30, 2, "copy");
  EXPECT_EQ(copy->size(), 4u);
  expectBands(frame, 40, 20, 2, "original");
  EXPECT_EQ(frame.isRaised(), 0);
  EXPECT_EQ(frame.size(), 5u);
}

// Older files hold four filled rectangles in place of the bands: they become bands as thick as
// the first is high, in their colours and places, and nothing of them is left behind.
TEST(FrameStoredForms, OlderRectangleFormBecomesBands) {
  ActiveIcon older(5, 6, 40, 20);
  const char* colours[] = {"red", "green", "blue", "yellow"};
  // All four rectangles have the same place, so only their colours tell which one became which
  // band. Their height of 4 is the thickness expected below.
  for (const char* colour : colours) older.add(new class FillRect(0, 0, 40, 4, colour));
  // A fifth member that is no part of the frame's edge; it must survive the conversion and stay at
  // index 4.
  older.add(new DrawLine(0, 0, 1, 1));
  const std::string text = olderFrameText(older);
  // Done before the count is taken, so whatever this call leaves allocated is not charged to the
  // read below.
  kt::textReadError(text);
  const unsigned before = totalAllocated();
  {
    std::unique_ptr<Object> read = kt::readBackText(text);
    ASSERT_TRUE(read && read->isMemberOf(class_FrameIcon));
    auto& frame = static_cast<FrameIcon&>(*read);
    ASSERT_EQ(frame.size(), 5u);
    expectBands(frame, 40, 20, 4, "older form");
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(frame.atIndex(i)->foreground().chars(), colours[i]);
    EXPECT_TRUE(frame.atIndex(4)->isMemberOf(class_DrawLine));
    frame.setBoundingBox(0, 0, 60, 30);
    expectBands(frame, 60, 30, 4, "older form, resized");
  }
  // The inner block has destroyed the frame by now, so a rectangle replaced by a band but never
  // freed would make the count differ.
  EXPECT_EQ(totalAllocated(), before);
}

}  // namespace

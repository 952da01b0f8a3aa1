// Lines, rectangles and arcs: boxes with their signs, the tight box of arcs and slices, hit
// tests, angle normalisation (also of stored angles), scaling, drawing calls and stored forms.
#include "kelvarin/drawline.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "kelvarin/drawarc.h"
#include "recording_drawer.h"
#include "stored_forms.h"

namespace {

using Make = std::function<DrawIcon*()>;

// Runs the line, rectangle and arc classes through tables of cases and compares what they report
// with figures worked out beforehand. An icon's box travels one path: boxOf asks the icon for it,
// and expectBox compares the four numbers within a tolerance and names the case. Widths and
// heights carry a sign, so a box may run left or up from its x and y, and the expected boxes keep
// that sign. Angles count counter-clockwise from three o'clock, with y growing downwards, and are
// held in 64ths of a degree. Each test builds its own icons.
struct Box {
  double x, y, width, height;
};

Box boxOf(const DrawIcon& icon) {
  Box b;
  icon.getBoundingBox(b.x, b.y, b.width, b.height);
  return b;
}

// The checks are EXPECTs, so a wrong box reports all its wrong numbers and the caller's table
// carries on with the next case. A tolerance of 0 asks for equal values.
void expectBox(const DrawIcon& icon, Box expected, double tolerance, const std::string& what) {
  const Box b = boxOf(icon);
  EXPECT_NEAR(b.x, expected.x, tolerance) << what;
  EXPECT_NEAR(b.y, expected.y, tolerance) << what;
  EXPECT_NEAR(b.width, expected.width, tolerance) << what;
  EXPECT_NEAR(b.height, expected.height, tolerance) << what;
}

// The quarter from -45 to 45 degrees in the box 0, 0, 100, 50 has its centre at (50, 25) and radii
// 50 and 25. Its ends lie at x = 50 + 50 * cos 45 = 85.36 and y = 25 -/+ 17.68, while three
// o'clock lies between them and pushes the right edge out to 100. That gives 85.36, 7.32, 14.64,
// 35.36; the ends alone would give a box of no width.
TEST(LinesAndArcs, BoundingBoxes) {
  // A box given from its far corner mirrors the arc: the share 0.8536 of the width -100, counted
  // from x = 100, lands at 14.64, and the tight box takes over both minus signs.
  const struct {
    const char* what;
    Make make;
    Box box;
  } cases[] = {
      {"line to the left", [] { return new DrawLine(10, 10, -5, 0); }, {10, 10, -5, 0}},
      {"rectangle from its right edge", [] { return new DrawRect(10, 0, -5, 3); }, {10, 0, -5, 3}},
      {"filled rectangle upwards", [] { return new FillRect(0, 0, 4, -2); }, {0, 0, 4, -2}},
      {"quarter around three o'clock", [] { return new DrawArc(0, 0, 100, 50, -45, 90); },
       {85.36, 7.32, 14.64, 35.36}},
      {"its slice holds the centre", [] { return new FillArc(0, 0, 100, 50, -45, 90); }, {50, 7.32, 50, 35.36}},
      {"the same quarter in a box given from its far corner",
       [] { return new DrawArc(100, 50, -100, -50, -45, 90); }, {14.64, 42.68, -14.64, -35.36}},
      {"across nine o'clock", [] { return new DrawArc(0, 0, 100, 100, 170, 20); }, {0, 41.32, 0.76, 17.36}},
      {"first quadrant", [] { return new DrawArc(0, 0, 100, 50, 0, 90); }, {50, 0, 50, 25}},
      {"first quadrant slice", [] { return new FillArc(0, 0, 100, 50, 0, 90); }, {50, 0, 50, 25}},
      {"clockwise quarter down from three o'clock", [] { return new DrawArc(0, 0, 100, 50, 0, -90); },
       {50, 25, 50, 25}},
      {"full turn", [] { return new DrawArc(0, 0, 100, 50, 30, 360); }, {0, 0, 100, 50}},
      {"full turn clockwise", [] { return new FillArc(0, 0, 100, 50, 30, -360); }, {0, 0, 100, 50}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DrawIcon> icon(c.make());
    // The table rounds to two decimals, so 85.3553 stands as 85.36; half a unit of the last
    // decimal is the slack this needs.
    expectBox(*icon, c.box, 0.005, c.what);
  }
}

// A hit is a hit on the box, edges included: (2, 8) counts for the diagonal although it is far
// from the line itself. For arcs it is the tight box, so (90, 5) misses the quarter, whose box
// starts at y = 7.32, and the centre (50, 25) belongs to the slice but not to the bare arc.
TEST(LinesAndArcs, HitTests) {
  const DrawLine leftwards(10, 10, -5, 0);
  const DrawLine diagonal(0, 0, 10, 10);
  const DrawRect upwards(0, 0, 4, -2);
  const DrawArc quarter(0, 0, 100, 50, -45, 90);
  const FillArc slice(0, 0, 100, 50, -45, 90);
  const struct {
    const DrawIcon& icon;
    double px, py;
    int hit;
  } cases[] = {
      {leftwards, 7, 10, 1},  {leftwards, 11, 10, 0}, {leftwards, 5, 10, 1},  {diagonal, 2, 8, 1},
      {diagonal, 10, 10, 1},  {diagonal, 10.5, 5, 0}, {upwards, 2, -1, 1},    {upwards, 2, 1, 0},
      {quarter, 90, 25, 1},   {quarter, 50, 25, 0},   {quarter, 90, 5, 0},    {slice, 50, 25, 1},
      {slice, 49, 25, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.icon.contains(c.px, c.py), c.hit) << c.icon.className() << " " << c.px << ", " << c.py;
}

// A start is brought into -180 to 180 and both ends stay as they are: 200 becomes -160, while 180
// and -180 are kept. An extent keeps its sign and loses whole turns, yet 720 stays one full turn
// (23040) and does not become nothing. The fraction of a 64th is cut off, not rounded: 90.99 * 64
// = 5823.36 gives 5823, and 0.01 * 64 = 0.64 gives 0. A start that is not a number becomes 0.
TEST(LinesAndArcs, AnglesAreKeptNormalised) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double start, extent;
    int start64, extent64;
  } cases[] = {
      {200, 540, -160 * 64, 180 * 64},  {540, 360, 11520, 23040},    {-190, 720, 170 * 64, 23040},
      {180, -720, 11520, -23040},       {-180, -361, -11520, -64},   {0.01, -0.01, 0, 0},
      {-45.5, 90.99, -2912, 5823},      {1e12, 1e12, -5120, 17920},  {nan, -1e300, 0, -23040},
  };
  for (const auto& c : cases) {
    const DrawArc arc(0, 0, 10, 10, c.start, c.extent);
    EXPECT_EQ(arc.startAngle64(), c.start64) << c.start;
    EXPECT_EQ(arc.extentAngle64(), c.extent64) << c.extent;
    // The setters must come to the same angles as the constructor, so a second arc starts from 0,
    // 0 and gets them one by one.
    DrawArc set(0, 0, 10, 10, 0, 0);
    set.setStartAngle(c.start);
    set.setExtentAngle(c.extent);
    EXPECT_EQ(set.startAngle64(), c.start64) << c.start;
    EXPECT_EQ(set.extentAngle64(), c.extent64) << c.extent;
  }
  const DrawArc arc(0, 0, 10, 10, 200, 540);
  EXPECT_EQ(arc.startAngle(), -160);
  EXPECT_EQ(arc.extentAngle(), 180);
}

// Stored angles go through the same normalisation: files written elsewhere may hold any int.
TEST(LinesAndArcs, StoredAnglesReadBackNormalised) {
  const DrawArc arc(1, 2, 30, 40, 0, 90);
  std::string text = kt::storedText(arc);
  // The two angles close the record, 90 degrees being 90 * 64 = 5760. The search runs from the end
  // so that it finds them and not an earlier field.
  const size_t at = text.rfind("0 5760 }");
  ASSERT_NE(at, std::string::npos) << text;
  // Six characters, "0 5760", are replaced; the closing " }" stays, so the record is still well
  // formed.
  text.replace(at, 6, "30000 -50000");
  std::unique_ptr<Object> fromText = kt::readBackText(text);
  ASSERT_TRUE(fromText);
  EXPECT_EQ(static_cast<DrawArc&>(*fromText).startAngle64(), 6960);
  EXPECT_EQ(static_cast<DrawArc&>(*fromText).extentAngle64(), -3920);

  // A full turn is 23040. 30000 - 23040 = 6960, and -50000 + 2 * 23040 = -3920. INT_MIN leaves
  // -17408 after whole turns, which as a start becomes -17408 + 23040 = 5632 and as an extent
  // stays -17408.
  const struct {
    int start, extent, start64, extent64;
  } binary[] = {{30000, -50000, 6960, -3920}, {INT_MIN, INT_MAX, 5632, 17407}, {INT_MAX, INT_MIN, -5633, -17408}};
  for (const auto& c : binary) {
    std::string bytes = kt::storedBytes(arc);
    ASSERT_GE(bytes.size(), 8u);
    // In the binary form the angles are the last two fields, four bytes each, start before extent.
    std::memcpy(&bytes[bytes.size() - 8], &c.start, 4);
    std::memcpy(&bytes[bytes.size() - 4], &c.extent, 4);
    std::unique_ptr<Object> back = kt::readBackBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<DrawArc&>(*back).startAngle64(), c.start64) << c.start;
    EXPECT_EQ(static_cast<DrawArc&>(*back).extentAngle64(), c.extent64) << c.extent;
  }
}

TEST(LinesAndArcs, ScalingToABox) {
  // Lines and rectangles take the box as it is given.
  DrawRect rect(1, 2, 3, 4);
  rect.setBoundingBox(10, 20, -30, 40);
  expectBox(rect, {10, 20, -30, 40}, 0, "rectangle");
  rect.setWidth(7);
  rect.setHeight(-8);
  expectBox(rect, {10, 20, 7, -8}, 0, "rectangle");
  DrawLine line(5, 5, 1, 1);
  // setEnd takes a point, not a size: from (5, 5) to (2, 9) is a width of -3 and a height of 4.
  line.setEnd(2, 9);
  expectBox(line, {5, 5, -3, 4}, 0, "line end");

  // Arcs scale their ellipse so that the tight box becomes the one given; the angles stay.
  const Make arcs[] = {[] { return new DrawArc(0, 0, 100, 50, -45, 90); },
                       [] { return new FillArc(0, 0, 100, 50, -45, 90); },
                       [] { return new DrawArc(100, 50, -100, -50, 170, 20); },
                       [] { return new FillArc(3, 4, 60, 80, 120, -200); }};
  for (const Make& make : arcs) {
    std::unique_ptr<DrawArc> arc(static_cast<DrawArc*>(make()));
    const int start = arc->startAngle64();
    const int extent = arc->extentAngle64();
    arc->setBoundingBox(20, 30, 50, 70);
    expectBox(*arc, {20, 30, 50, 70}, 1e-3, arc->className());
    EXPECT_EQ(arc->startAngle64(), start);
    EXPECT_EQ(arc->extentAngle64(), extent);

    // The tight box is read again here because setWidth and setHeight must leave its corner and
    // its other side alone, and not those of the ellipse.
    const Box before = boxOf(*arc);
    arc->setWidth(15);
    expectBox(*arc, {before.x, before.y, 15, before.height}, 1e-3, "setWidth keeps the rest of the tight box");
    arc->setHeight(-5);
    expectBox(*arc, {before.x, before.y, 15, -5}, 1e-3, "setHeight keeps the rest of the tight box");
    // For an arc, width() is the width of the tight box; the ellipse has its own ellipseWidth().
    EXPECT_EQ(arc->width(), boxOf(*arc).width);
  }

  // An ellipse of no width (an imported arc flattened by an insert's scale) has its height
  // scaled so that the tight box takes the height given, and takes the side of no width as given:
  // flipped either way, its segment stays the same length, where it shrank to its tight box's.
  // Its tight box is (5, 5, 0, 25) at first.
  const struct {
    const char* what;
    Box given, ellipse;
  } flats[] = {
      {"given a box", {1, 2, 3, 4}, {1, 2, 3, 8}},
      {"flipped horizontally", {5, 5, -0.0, 25}, {5, 5, 0, 50}},
      {"flipped vertically", {5, 30, 0, -25}, {5, 30, 0, -50}},
      {"halved", {5, 5, 0, 12.5}, {5, 5, 0, 25}},
  };
  for (const auto& c : flats) {
    SCOPED_TRACE(c.what);
    DrawArc flat(5, 5, 0, 50, 0, 90);
    // The quarter from 0 to 90 is half as high as its ellipse, 25 of 50, so a given height of 4
    // needs an ellipse 4 * 50 / 25 = 8 high.
    flat.setBoundingBox(c.given.x, c.given.y, c.given.width, c.given.height);
    EXPECT_EQ(flat.x(), c.ellipse.x);
    EXPECT_EQ(flat.y(), c.ellipse.y);
    EXPECT_EQ(flat.ellipseWidth(), c.ellipse.width);
    EXPECT_EQ(flat.ellipseHeight(), c.ellipse.height);
    // Once the ellipse has a width again, the tight box is narrower than the box given: the
    // ellipse 1, 2, 3, 8 has its quarter in x from 2.5 to 4. Only the rows that stay flat can be
    // compared.
    if (c.given.width == 0) expectBox(flat, c.given, 0, "the tight box is the one given");
  }
}

// The driver gets sizes with their signs, a closing 0 or 1 for outline or filled, and angles
// already normalised: 200 arrives as -160 * 64 = -10240, and an extent of -400 as -40 * 64 =
// -2560.
TEST(LinesAndArcs, EachDrawsWithOneDriverCall) {
  DrawLine line(1, 2, -3, 4);
  DrawRect rect(1, 2, 3, -4);
  FillRect filled(1, 2, 3, 4);
  DrawArc arc(0, 0, 10, 20, 200, 45);
  FillArc pie(0, 0, 10, 20, -90, -400);
  const struct {
    DrawIcon& icon;
    const char* call;
  } cases[] = {
      {line, "drawLine 1 2 -3 4"},
      {rect, "drawRect 1 2 3 -4 0"},
      {filled, "drawRect 1 2 3 4 1"},
      {arc, "drawArc 0 0 10 20 -10240 2880 0"},
      {pie, "drawArc 0 0 10 20 -5760 -2560 1"},
  };
  for (const auto& c : cases) {
    kt::RecordingDrawer drawer;
    c.icon.draw(&drawer);
    c.icon.erase(&drawer);
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[0], c.call);
    EXPECT_EQ(drawer.calls[1], "erase");
    EXPECT_EQ(drawer.erased[0], &c.icon);
  }
}

TEST(LinesAndArcs, StoredFormsReadBack) {
  DrawLine line(0.1, -2, 1234567, -0.5, "red");
  DrawRect rect(1, 2, -3, 4, 0.0, 0.5, 1.0);
  FillRect filled(5, 6, 7, 8);
  filled.highLight("yellow");
  DrawArc arc(1, 2, 30, -40, -45, 90);
  FillArc pie(3, 4, 50, 60, 170, -20);
  const struct {
    DrawLine& icon;
    const char* textEnd;  // the class's own fields at the end of the text form
  } cases[] = {
      {line, "\n1.23457e+06 -0.5 }"}, {rect, "\n-3 4 }"}, {filled, "\n7 8 }"}, {arc, "\n30 -40 -2880 5760 }"},
      {pie, "\n50 60 10880 -1280 }"},
  };
  // Each icon goes through both forms, text and binary, and both results have to pass the same
  // checks.
  for (const auto& c : cases) {
    const std::string text = kt::storedText(c.icon);
    EXPECT_NE(text.find(c.textEnd), std::string::npos) << text;
    std::unique_ptr<Object> fromText = kt::readBackText(text);
    std::unique_ptr<Object> fromBytes = kt::readBackBytes(kt::storedBytes(c.icon));
    ASSERT_TRUE(fromText && fromBytes) << c.icon.className();
    for (Object* ob : {fromText.get(), fromBytes.get()}) {
      // This has to end the test on a wrong class, since the casts below rely on it.
      ASSERT_EQ(ob->isA(), c.icon.isA());
      const DrawLine& read = static_cast<DrawLine&>(*ob);
      const Box b = boxOf(c.icon);
      // The text form writes six significant digits: 1234567 comes back as 1234570, which is 3 off
      // and within the 12.3 allowed here.
      expectBox(read, {b.x, b.y, b.width, b.height}, std::abs(b.width) * 1e-5, c.icon.className());
      if (c.icon.isKindOf(class_DrawArc)) {
        EXPECT_EQ(static_cast<const DrawArc&>(read).startAngle64(), static_cast<DrawArc&>(c.icon).startAngle64());
        EXPECT_EQ(static_cast<const DrawArc&>(read).extentAngle64(), static_cast<DrawArc&>(c.icon).extentAngle64());
      }
    }
    // Colours are compared for the text form alone. The highlighted rectangle makes the saved
    // foreground matter beside the current one.
    EXPECT_EQ(static_cast<DrawLine&>(*fromText).foreground(), c.icon.foreground());
    EXPECT_EQ(static_cast<DrawLine&>(*fromText).savedForeground(), c.icon.savedForeground());
  }
}

// A binary record is raw floats: a position or size that is not a finite number ends the read.
TEST(LinesAndArcs, StoredCoordinatesMustBeFinite) {
  const DrawRect rect(1, 2, 3, 4);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    for (size_t fromEnd : {16, 12, 8, 4}) {  // x, y, width, height
      std::string bytes = kt::storedBytes(rect);
      // The four floats close the record, so counting back from the end reaches one of them at a
      // time and leaves the rest intact.
      std::memcpy(&bytes[bytes.size() - fromEnd], &bad, 4);
      std::string error;
      EXPECT_FALSE(kt::readBackBytes(bytes, &error));
      EXPECT_NE(error.find("not a finite number"), std::string::npos) << error;
    }
  std::string text = kt::storedText(rect);
  const size_t at = text.rfind("\n3 4 }");
  ASSERT_NE(at, std::string::npos);
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it has to be refused
  // like inf.
  for (const char* bad : {"\nnan 4 }", "\ninf 4 }", "\n1e39 4 }"}) {
    std::string damaged = text;
    damaged.replace(at, 6, bad);
    EXPECT_NE(kt::textReadError(damaged), "") << bad;
  }
}

}  // namespace

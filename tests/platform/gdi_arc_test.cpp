// Ellipses, arcs and pies: which pixels the angles select, and where the outline meets the box.
#include "tests/platform/gdi_test_support.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 255);

// Every drawn pixel satisfies `allowed`, and the listed pixels are drawn.
template <class F>
void expectOnly(const SurfaceFixture& f, F allowed, std::initializer_list<POINT> required) {
  for (int y = 0; y < f.surface.height; ++y)
    for (int x = 0; x < f.surface.width; ++x) {
      if (f.at(x, y) != kWhite) {
        EXPECT_TRUE(allowed(x, y)) << "stray pixel " << x << "," << y << "\n" << f.picture();
      }
    }
  for (POINT p : required) EXPECT_NE(f.at(p.x, p.y), kWhite) << "missing " << p.x << "," << p.y << "\n" << f.picture();
}
}  // namespace

TEST(GdiArcs, ACounterClockwiseQuarterStaysInItsQuadrant) {
  SurfaceFixture f(13, 13);
  // Centre pixel (5, 5) of the box (0, 0, 11, 11); from east to north.
  Arc(f.dc, 0, 0, 11, 11, 10, 5, 5, 0);
  expectOnly(f, [](int x, int y) { return x >= 5 && y <= 5; }, {{10, 5}, {5, 0}, {9, 2}});
}

TEST(GdiArcs, ClockwiseDirectionDrawsTheOtherThreeQuarters) {
  SurfaceFixture f(13, 13);
  SetArcDirection(f.dc, AD_CLOCKWISE);
  Arc(f.dc, 0, 0, 11, 11, 10, 5, 5, 0);
  expectOnly(f, [](int x, int y) { return x <= 5 || y >= 5; }, {{0, 5}, {5, 10}, {1, 8}, {9, 8}, {2, 1}});
  EXPECT_EQ(f.at(9, 2), kWhite);
}

TEST(GdiArcs, ANegativeSweepStartsFromTheEndRadial) {
  // From north to east counter-clockwise is three quarters: everything but the north-east.
  SurfaceFixture f(13, 13);
  Arc(f.dc, 0, 0, 11, 11, 5, 0, 10, 5);
  EXPECT_EQ(f.at(9, 2), kWhite);
  EXPECT_NE(f.at(1, 8), kWhite);
}

TEST(GdiArcs, CoincidingRadialsDrawTheWholeEllipse) {
  SurfaceFixture arc(15, 11), ellipse(15, 11);
  Arc(arc.dc, 1, 1, 14, 10, 14, 5, 14, 5);
  SelectObject(ellipse.dc, GetStockObject(NULL_BRUSH));
  Ellipse(ellipse.dc, 1, 1, 14, 10);
  EXPECT_EQ(arc.picture(), ellipse.picture());
}

TEST(GdiArcs, EllipseOutlineTouchesEveryEdgeOfItsBoxAndIsSymmetric) {
  for (RECT box : {RECT{0, 0, 11, 7}, RECT{1, 2, 13, 9}, RECT{2, 0, 4, 9}, RECT{0, 3, 13, 4}}) {
    SurfaceFixture f(14, 10);
    SelectObject(f.dc, GetStockObject(NULL_BRUSH));
    Ellipse(f.dc, box.left, box.top, box.right, box.bottom);
    const auto inBox = [&](int x, int y) { return x >= box.left && x < box.right && y >= box.top && y < box.bottom; };
    expectOnly(f, inBox, {});
    bool left = false, right = false, top = false, bottom = false;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        const bool set = f.at(x, y) == kBlack;
        left |= set && x == box.left;
        right |= set && x == box.right - 1;
        top |= set && y == box.top;
        bottom |= set && y == box.bottom - 1;
        EXPECT_EQ(set, f.at(box.left + box.right - 1 - x, y) == kBlack) << "left-right " << x << "," << y;
        EXPECT_EQ(set, f.at(x, box.top + box.bottom - 1 - y) == kBlack) << "top-bottom " << x << "," << y;
      }
    EXPECT_TRUE(left && right && top && bottom) << f.picture();
  }
}

TEST(GdiPies, AQuarterPieHasRadiiAnOutlineAndAFilledSector) {
  SurfaceFixture f(13, 13);
  HBRUSH brush = CreateSolidBrush(kFill);
  SelectObject(f.dc, brush);
  Pie(f.dc, 0, 0, 11, 11, 10, 5, 5, 0);
  expectOnly(f, [](int x, int y) { return x >= 5 && y <= 5; }, {});
  EXPECT_EQ(f.at(5, 5), kBlack) << "the radii meet at the centre";
  EXPECT_EQ(f.at(8, 5), kBlack) << "east radius";
  EXPECT_EQ(f.at(5, 2), kBlack) << "north radius";
  EXPECT_EQ(f.at(10, 5), kBlack);
  EXPECT_EQ(f.at(7, 3), kFill);
  EXPECT_EQ(f.at(8, 2), kFill);
  SelectObject(f.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(GdiPies, ThreeQuarterPieLeavesTheMissingQuarterAlone) {
  SurfaceFixture f(13, 13);
  SelectObject(f.dc, GetStockObject(BLACK_BRUSH));
  Pie(f.dc, 0, 0, 11, 11, 5, 0, 10, 5);
  EXPECT_EQ(f.at(8, 2), kWhite);
  EXPECT_EQ(f.at(9, 3), kWhite);
  for (POINT p : {POINT{2, 2}, POINT{2, 8}, POINT{8, 8}, POINT{5, 5}}) EXPECT_EQ(f.at(p.x, p.y), kBlack);
}

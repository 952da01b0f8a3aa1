// Ellipses, arcs and pies: which pixels the angles select, where the outline meets the box, and
// styled pens along the curve.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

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

// An arc and the arc between the same radials the other way round make up the whole ellipse's
// curve between them: no row of an arc's curve is passed over, whatever the pen width.
TEST(GdiArcs, AnArcAndItsComplementMakeTheWholeCurve) {
  std::mt19937 random(51);
  std::uniform_int_distribution<int> corner(0, 12), size(6, 24), radial(-4, 40), width(1, 9);
  for (int round = 0; round < 200; ++round) {
    const int l = corner(random), t = corner(random), r = l + size(random), b = t + size(random);
    const POINT from{radial(random), radial(random)}, to{radial(random), radial(random)};
    const int penWidth = width(random);
    // Radials this close may end on one pixel of the curve, which makes both arcs empty.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double apart = std::remainder(std::atan2(cy - to.y, to.x - cx) - std::atan2(cy - from.y, from.x - cx), 2 * M_PI);
    if (std::fabs(apart) < 0.3) continue;
    SurfaceFixture arc(48, 48), complement(48, 48), whole(48, 48);
    for (SurfaceFixture* f : {&arc, &complement, &whole}) SelectObject(f->dc, CreatePen(PS_SOLID, penWidth, kBlack));
    Arc(arc.dc, l, t, r, b, from.x, from.y, to.x, to.y);
    Arc(complement.dc, l, t, r, b, to.x, to.y, from.x, from.y);
    Arc(whole.dc, l, t, r, b, from.x, from.y, from.x, from.y);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        ASSERT_EQ(whole.at(x, y) != kWhite, arc.at(x, y) != kWhite || complement.at(x, y) != kWhite)
            << "round " << round << " at " << x << "," << y << "\n" << arc.picture() << "\n" << whole.picture();
    for (SurfaceFixture* f : {&arc, &complement, &whole}) DeleteObject(SelectObject(f->dc, GetStockObject(BLACK_PEN)));
  }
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

namespace {
// The pixels a curve draws in `colour` with a pen of `style`, no brush, gaps in `mode`.
std::vector<bool> curvePixels(const std::function<void(HDC)>& draw, int style, int mode, COLORREF colour,
                              int* gapCount = nullptr) {
  constexpr COLORREF kGap = RGB(0, 200, 0);
  SurfaceFixture f(64, 50);
  HPEN pen = CreatePen(style, 0, kBlack);
  SelectObject(f.dc, pen);
  SelectObject(f.dc, GetStockObject(NULL_BRUSH));
  SetBkMode(f.dc, mode);
  SetBkColor(f.dc, kGap);
  draw(f.dc);
  SelectObject(f.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  std::vector<bool> set;
  if (gapCount) *gapCount = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 64; ++x) {
      set.push_back(f.at(x, y) == colour);
      if (gapCount && f.at(x, y) == kGap) ++*gapCount;
    }
  return set;
}

int count(const std::vector<bool>& set) { return int(std::count(set.begin(), set.end(), true)); }

// Pieces of `set` whose pixels touch, diagonals included.
int pieces(std::vector<bool> set) {
  int found = 0;
  for (size_t i = 0; i < set.size(); ++i) {
    if (!set[i]) continue;
    ++found;
    std::vector<size_t> todo{i};
    set[i] = false;
    while (!todo.empty()) {
      const int x = int(todo.back() % 64), y = int(todo.back() / 64);
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || nx >= 64 || ny < 0 || ny >= 50 || !set[size_t(ny * 64 + nx)]) continue;
          set[size_t(ny * 64 + nx)] = false;
          todo.push_back(size_t(ny * 64 + nx));
        }
    }
  }
  return found;
}
}  // namespace

TEST(GdiStyledCurves, PatternsRunAlongEllipsesArcsAndPies) {
  const std::vector<std::pair<const char*, std::function<void(HDC)>>> curves = {
      {"ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 62, 47); }},
      {"arc", [](HDC dc) { Arc(dc, 2, 2, 62, 47, 62, 24, 2, 2); }},
      {"clockwise arc", [](HDC dc) {
         SetArcDirection(dc, AD_CLOCKWISE);
         Arc(dc, 2, 2, 62, 47, 62, 24, 2, 2);
       }},
      {"pie", [](HDC dc) { Pie(dc, 2, 2, 62, 47, 62, 47, 2, 24); }},
  };
  struct Style {
    int style, on, period;  // pixels on in each period of the pattern
  };
  const Style styles[] = {{PS_DASH, 18, 24}, {PS_DOT, 3, 6}, {PS_DASHDOT, 12, 24}, {PS_DASHDOTDOT, 15, 24}};
  for (const auto& [name, draw] : curves) {
    const std::vector<bool> solid = curvePixels(draw, PS_SOLID, TRANSPARENT, kBlack);
    const int length = count(solid);
    for (const Style& s : styles) {
      const std::vector<bool> dashed = curvePixels(draw, s.style, TRANSPARENT, kBlack);
      for (size_t i = 0; i < solid.size(); ++i) ASSERT_TRUE(solid[i] || !dashed[i]) << name << " off the curve at " << i;
      // Along a path of `length` pixels the pattern shows between these many.
      EXPECT_GE(count(dashed), s.on * (length / s.period)) << name << " style " << s.style;
      EXPECT_LE(count(dashed), s.on * (length / s.period + 1)) << name << " style " << s.style;
      // Opaque gaps take the background colour and fill the curve up exactly.
      int gaps = 0;
      const std::vector<bool> opaque = curvePixels(draw, s.style, OPAQUE, kBlack, &gaps);
      EXPECT_EQ(opaque, dashed) << name;
      EXPECT_EQ(count(opaque) + gaps, length) << name << " style " << s.style;
    }
    // Each dash is one piece along the curve, not scattered pixels.
    const int dashes = pieces(curvePixels(draw, PS_DASH, TRANSPARENT, kBlack));
    EXPECT_GE(dashes, length / 24 - 1) << name;
    EXPECT_LE(dashes, length / 24 + 1) << name;
  }
}

TEST(GdiStyledCurves, CurvesFarLargerThanTheSurfaceDrawOnlyWhatItShows) {
  // Extreme zooms give curves millions of pixels across: the visible part costs what it shows.
  SurfaceFixture f(40, 30);
  HPEN pen = CreatePen(PS_DASH, 0, kBlack);
  SelectObject(f.dc, pen);
  SetBkMode(f.dc, TRANSPARENT);
  SelectObject(f.dc, GetStockObject(NULL_BRUSH));
  Ellipse(f.dc, -2000000000, 10, 2000000000, 2000000000);
  Pie(f.dc, -2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 0, 0, -2000000000);
  Arc(f.dc, -3000000, 20, 3000000, 900000, 0, 0, 0, 0);
  const std::string picture = f.picture();
  // The ellipse's top runs along row 10 and the arc's along row 20, both dashed.
  for (int row : {10, 20}) {
    const std::string line = picture.substr(size_t(row) * 41, 40);
    EXPECT_NE(line.find('#'), std::string::npos) << row << "\n" << picture;
    EXPECT_NE(line.find('.'), std::string::npos) << row << "\n" << picture;
  }
  SelectObject(f.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

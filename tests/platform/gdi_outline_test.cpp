// Filled shapes: where the brush meets the pen's outline.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/gdi_test_support.h"

namespace {
// Checks that fills and outlines fit together by drawing one shape with pen and brush, with the
// pen alone and with the brush alone, and comparing the three results. Each shape is a Draw
// function so that it can be replayed on a fresh surface, and labels turns that surface into text.
// A few literal pictures pin exact pixels, while the named and random shapes rely on the
// comparison, which needs no reference rasteriser.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kBrush = RGB(0, 0, 255);

using Draw = std::function<void(HDC)>;

// The surface as rows of 'P' (pen), 'B' (brush) and '.' (untouched).
std::string labels(const SurfaceFixture& f) {
  std::string s;
  for (int y = 0; y < f.surface.height; ++y) {
    // Any colour other than the two tool colours counts as untouched, so a wrongly blended pixel
    // shows up as a gap.
    for (int x = 0; x < f.surface.width; ++x) s += f.at(x, y) == kPen ? 'P' : f.at(x, y) == kBrush ? 'B' : '.';
    s += '\n';
  }
  return s;
}

// Draws with a pen and a brush of their own colours (either may be the null object) and
// answers the labels.
std::string drawn(int width, int height, const Draw& draw, bool pen, bool brush, int penWidth = 0) {
  SurfaceFixture f(width, height);
  HPEN p = CreatePen(PS_SOLID, penWidth, kPen);
  HBRUSH b = CreateSolidBrush(kBrush);
  // The cast gives both branches of the conditional the same handle type.
  SelectObject(f.dc, pen ? HGDIOBJ(p) : GetStockObject(NULL_PEN));
  SelectObject(f.dc, brush ? HGDIOBJ(b) : GetStockObject(NULL_BRUSH));
  draw(f.dc);
  // Stock objects take the place of ours, since the DC lives until the function returns and would
  // block their deletion.
  SelectObject(f.dc, GetStockObject(BLACK_PEN));
  SelectObject(f.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(p);
  DeleteObject(b);
  return labels(f);
}

// The fill meets the outline exactly: no brush pixel beside an untouched one (a gap inside the
// outline, or brush leaking out of it); the outline is the one drawn without a brush; the brush
// covers what the pen leaves of the fill drawn without a pen.
void expectFillMeetsOutline(int width, int height, const Draw& draw, const std::string& name, int penWidth = 0) {
  const std::string both = drawn(width, height, draw, true, true, penWidth);
  const std::string outline = drawn(width, height, draw, true, false, penWidth);
  const std::string fill = drawn(width, height, draw, false, true, penWidth);
  // Each row carries a newline, so index i is column i % row and line i / row: with width 24,
  // index 52 is pixel (2, 2).
  const int row = width + 1;
  for (size_t i = 0; i < both.size(); ++i) {
    if (both[i] == '\n') continue;
    EXPECT_EQ(both[i] == 'P', outline[i] == 'P') << name << ": outline moved at " << i % row << "," << i / row
                                                 << "\n" << both << "\n" << outline;
    if (both[i] != 'P') {
      // This works both ways: an untouched pixel here must be untouched in the penless fill too,
      // so a fill reaching beyond the outline fails.
      EXPECT_EQ(both[i], fill[i]) << name << ": brush differs from the penless fill at " << i % row << ","
                                  << i / row << "\n" << both << "\n" << fill;
    }
    if (both[i] != 'B') continue;
    const size_t x = i % size_t(row), y = i / size_t(row);
    // Diagonal neighbours are left out because an outline may step diagonally: in the diamond
    // below, brush pixel (4, 2) has an untouched pixel at (3, 1).
    for (size_t n : {i - 1, i + 1, i - size_t(row), i + size_t(row)}) {
      // In the first row i - row wraps around, so this must come before both[n] is read; on
      // failure ASSERT leaves the function. Shapes must therefore keep their brush pixels off the
      // surface's border.
      ASSERT_TRUE(x > 0 && x + 1 < size_t(width) && y > 0 && y + 1 < size_t(height)) << name << ": brush at the edge";
      EXPECT_NE(both[n], '.') << name << ": brush pixel " << x << "," << y << " touches an untouched pixel\n" << both;
    }
  }
}

Draw polygon(std::vector<POINT> points, int fillMode = ALTERNATE) {
  // The points are captured by value because the returned function outlives this call. The fill
  // mode is set on each drawing, as each one gets a new DC.
  return [points, fillMode](HDC dc) {
    SetPolyFillMode(dc, fillMode);
    Polygon(dc, points.data(), int(points.size()));
  };
}
}  // namespace

TEST(GdiFilledOutline, ATriangleAndADiamondAreFilledUpToTheirOutlines) {
  EXPECT_EQ(drawn(9, 8, polygon({{1, 1}, {7, 3}, {2, 6}}), true, true),
            ".........\n"
            ".PP......\n"
            ".PBPPP...\n"
            ".PBBBBPP.\n"
            "..PBBPP..\n"
            "..PPP....\n"
            "..P......\n"
            ".........\n");
  // The corners are symmetric about (4, 4), so a fill rule that favours one side would show here.
  EXPECT_EQ(drawn(9, 9, polygon({{4, 1}, {7, 4}, {4, 7}, {1, 4}}), true, true),
            ".........\n"
            "....P....\n"
            "...PBP...\n"
            "..PBBBP..\n"
            ".PBBBBBP.\n"
            "..PBBBP..\n"
            "...PBP...\n"
            "....P....\n"
            ".........\n");
}

TEST(GdiFilledOutline, WithoutAPenAPolygonKeepsItsLeftAndTopEdgesOnly) {
  // As a rectangle without a pen: the right and bottom edges stay outside.
  EXPECT_EQ(drawn(7, 6, polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}}), false, true),
            ".......\n"
            ".BBBB..\n"
            ".BBBB..\n"
            ".BBBB..\n"
            ".......\n"
            ".......\n");
  // A pen would have drawn the rectangle's right border in column 5 and its bottom in row 4, which
  // are the polygon's far edges. Without a pen both stop at column 4 and row 3.
  EXPECT_EQ(drawn(7, 6, [](HDC dc) { Rectangle(dc, 1, 1, 6, 5); }, false, true),
            drawn(7, 6, polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}}), false, true));
}

TEST(GdiFilledOutline, NamedShapesMeetTheirOutlines) {
  // The corners are visited so that the edges cross and wind twice around the middle, which
  // ALTERNATE leaves empty and WINDING fills.
  const POINT star[] = {{12, 1}, {19, 20}, {2, 8}, {22, 8}, {5, 20}};
  const std::vector<std::pair<std::string, Draw>> shapes = {
      {"triangle", polygon({{2, 1}, {21, 6}, {6, 20}})},
      {"diamond", polygon({{12, 1}, {22, 11}, {12, 21}, {2, 11}})},
      {"flat diamond", polygon({{12, 4}, {22, 8}, {12, 12}, {1, 8}})},
      {"sliver", polygon({{1, 2}, {22, 5}, {3, 6}})},
      {"concave arrow", polygon({{1, 1}, {22, 11}, {1, 21}, {9, 11}})},
      {"star, alternate", polygon(std::vector<POINT>(star, star + 5), ALTERNATE)},
      {"star, winding", polygon(std::vector<POINT>(star, star + 5), WINDING)},
      {"rectangle", [](HDC dc) { Rectangle(dc, 2, 3, 20, 15); }},
      {"ellipse", [](HDC dc) { Ellipse(dc, 1, 2, 23, 19); }},
      {"even ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 22, 22); }},
      {"pie", [](HDC dc) { Pie(dc, 1, 1, 22, 20, 22, 3, 1, 16); }},
      {"even pie", [](HDC dc) { Pie(dc, 2, 2, 22, 22, 22, 14, 3, 2); }},
  };
  for (const auto& [name, draw] : shapes) {
    expectFillMeetsOutline(24, 23, draw, name);
    expectFillMeetsOutline(24, 23, draw, name + ", 3-pixel pen", 3);
    const std::string picture = drawn(24, 23, draw, true, true);
    // With no brush pixel the neighbour checks would have nothing to test and would pass, so an
    // inside is required.
    EXPECT_NE(picture.find('B'), std::string::npos) << name << " has no inside\n" << picture;
  }
}

TEST(GdiFilledOutline, RandomPolygonsMeetTheirOutlinesInBothFillModes) {
  // A fixed seed lets a failing polygon be found again by its index.
  std::mt19937 random(2024);
  // On a 20 x 20 surface, 1 to 18 leaves the free border that expectFillMeetsOutline insists on.
  std::uniform_int_distribution<int> coordinate(1, 18), corners(3, 7);
  for (int i = 0; i < 300; ++i) {
    std::vector<POINT> points(size_t(corners(random)));
    for (POINT& p : points) p = POINT{coordinate(random), coordinate(random)};
    const std::string name = "polygon " + std::to_string(i);
    // No inside is demanded here, because random corners may fall on one line.
    expectFillMeetsOutline(20, 20, polygon(points, i % 2 ? WINDING : ALTERNATE), name);
  }
}

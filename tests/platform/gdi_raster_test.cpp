// The rasteriser's pixel rules: line ends, rectangle edges, ROP2 modes, clipping, arcs and pies.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/platform/gdi_test_support.h"

namespace {
// Pins down which pixels lines, shapes and wide pens touch, using literal pictures, a brute-force
// distance formula and comparisons between two drawings. The table from primitives feeds three
// tests: drawing twice with exclusive-or, drawing once with exclusive-or against a plain copy, and
// drawing through a clip. Those tests replay an entry on the same DC or on a second one, so an
// entry has to set the position, pen and modes it depends on itself.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Selects a new pen and brush into a fixture's DC and deletes them afterwards.
struct Tools {
  // Takes over the pen and brush, which callers create right in the argument list; nothing else
  // deletes them.
  Tools(HDC dc, HPEN pen, HBRUSH brush) : dc(dc), pen(pen), brush(brush) {
    oldPen = SelectObject(dc, pen);
    oldBrush = SelectObject(dc, brush);
  }
  ~Tools() {
    // The old objects go back first, because a selected pen or brush refuses deletion.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  HDC dc;
  HPEN pen;
  HBRUSH brush;
  HGDIOBJ oldPen, oldBrush;
};
}  // namespace

TEST(GdiLines, LineToCoversItsStartAndExcludesItsEnd) {
  struct Case {
    POINT from, to;
  };
  const Case cases[] = {{{1, 1}, {9, 1}}, {{9, 2}, {1, 2}}, {{2, 0}, {2, 8}}, {{1, 1}, {8, 8}},
                        {{8, 1}, {1, 8}}, {{1, 1}, {4, 8}}, {{10, 8}, {1, 6}}};
  for (const Case& c : cases) {
    SurfaceFixture f(12, 10);
    MoveToEx(f.dc, c.from.x, c.from.y, nullptr);
    LineTo(f.dc, c.to.x, c.to.y);
    EXPECT_EQ(f.at(c.from.x, c.from.y), kBlack);
    EXPECT_EQ(f.at(c.to.x, c.to.y), kWhite) << "end point drawn for " << c.to.x << "," << c.to.y;
    // One pixel is drawn per step along the longer axis, and the missing end point makes the count
    // equal the distance: from (1, 1) to (4, 8) it is max(3, 7) = 7.
    const int length = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    const std::string picture = f.picture();
    EXPECT_EQ(std::count(picture.begin(), picture.end(), '#'), length) << picture;
    POINT position;
    GetCurrentPositionEx(f.dc, &position);
    // The position moves to the end point although it was not drawn, so a following LineTo covers
    // it as its start.
    EXPECT_EQ(position.x, c.to.x);
  }
}

TEST(GdiLines, FrameDrawnToRightPlusOneClosesItsCorner) {
  SurfaceFixture f(6, 5);
  // Each segment paints its start and leaves its end to the next one. The last end, (1, 1), was
  // already painted as the first start.
  const POINT frame[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 1}};
  Polyline(f.dc, frame, 5);
  EXPECT_EQ(f.picture(),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
}

TEST(GdiLines, AClippedLineKeepsTheUnclippedLinesPixels) {
  // Both ends of each line lie outside the surface and the slopes are uneven, so a line restarted
  // at the clip's edge would round to other pixels.
  const POINT lines[][2] = {{{-7, 3}, {30, 17}}, {{25, -4}, {2, 19}}, {{3, 22}, {9, -9}}, {{-3, -2}, {28, 9}}};
  for (const auto& l : lines) {
    SurfaceFixture whole(24, 16), clipped(24, 16);
    // The fixture's DC is swapped for one with a narrower clip over the same surface; the
    // fixture's destructor then releases the new one.
    releaseSurfaceDC(clipped.dc);
    clipped.dc = createSurfaceDC(&clipped.surface, POINT{0, 0}, RECT{5, 4, 17, 11}, nullptr);
    for (HDC dc : {whole.dc, clipped.dc}) {
      MoveToEx(dc, l[0].x, l[0].y, nullptr);
      LineTo(dc, l[1].x, l[1].y);
    }
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= 5 && x < 17 && y >= 4 && y < 11;
        EXPECT_EQ(clipped.at(x, y), inside ? whole.at(x, y) : kWhite) << x << "," << y;
      }
  }
}

TEST(GdiRectangles, BorderAndInsideAreInclusiveExclusive) {
  SurfaceFixture f(7, 6);
  // Declared after the fixture, so it is destroyed first, while the DC still exists.
  Tools tools(f.dc, CreatePen(PS_SOLID, 0, kBlack), CreateSolidBrush(RGB(0, 0, 255)));
  // The border takes columns 1 to 5 and rows 1 to 4, leaving columns 2 to 4 and rows 2 to 3 for
  // the brush.
  Rectangle(f.dc, 1, 1, 6, 5);
  std::string rows;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 7; ++x) rows += f.at(x, y) == kBlack ? '#' : f.at(x, y) == RGB(0, 0, 255) ? 'o' : '.';
    rows += '\n';
  }
  EXPECT_EQ(rows,
            ".......\n"
            ".#####.\n"
            ".#ooo#.\n"
            ".#ooo#.\n"
            ".#####.\n"
            ".......\n");
}

TEST(GdiRectangles, WithoutAPenTheFillStopsShortOfRightAndBottom) {
  SurfaceFixture f(6, 5);
  SelectObject(f.dc, GetStockObject(NULL_PEN));
  SelectObject(f.dc, GetStockObject(BLACK_BRUSH));
  // Column 4 and row 3, where a pen would have drawn its border, stay empty.
  Rectangle(f.dc, 1, 1, 5, 4);
  EXPECT_EQ(f.picture(),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
}

TEST(GdiWidePens, ASegmentCoversTheCentresWithinHalfThePenWidth) {
  struct Case {
    POINT from, to;
  };
  // Steep, shallow, upright, level, a 3-4-5 direction whose edges pass through centres, a point,
  // and segments reaching far outside the surface.
  const Case cases[] = {{{4, 2}, {9, 25}},   {{2, 20}, {27, 12}}, {{14, 3}, {14, 24}},       {{3, 9}, {26, 9}},
                        {{5, 5}, {17, 21}},  {{12, 12}, {12, 12}}, {{-4000, -3000}, {27, 20}}, {{15, -900000}, {16, 40}},
                        {{-2000000000, 14}, {2000000000, 13}}, {{10, -2000000000}, {12, 2000000000}}};
  for (const Case& c : cases)
    for (int width : {2, 3, 4, 5, 8, 13}) {
      SurfaceFixture f(30, 28);
      HPEN pen = CreatePen(PS_SOLID, width, kBlack);
      SelectObject(f.dc, pen);
      MoveToEx(f.dc, c.from.x, c.from.y, nullptr);
      LineTo(f.dc, c.to.x, c.to.y);
      // The pen has to leave the DC before deletion, as the fixture is released at the end of the
      // round.
      SelectObject(f.dc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
      // The conversion comes before the subtraction because the longest case spans 4000000000, too
      // much for 32 bits, and its square would not fit a signed 64-bit integer either. Despite its
      // name, length holds the squared length.
      const double dx = double(c.to.x) - c.from.x, dy = double(c.to.y) - c.from.y, length = dx * dx + dy * dy;
      std::string expected;
      for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 30; ++x) {
          const double rx = double(x) - c.from.x, ry = double(y) - c.from.y;
          // The pixel centre is projected onto the segment and t is held between its ends, which
          // gives round caps. A segment of no length keeps t at 0 and becomes a disc.
          const double t = length > 0 ? std::clamp((rx * dx + ry * dy) / length, 0.0, 1.0) : 0;
          const double ex = c.from.x + t * dx - x, ey = c.from.y + t * dy - y;
          // The small allowance keeps centres that lie exactly on the edge. On the line from (5,
          // 5) to (17, 21), pixel (7, 6) is exactly 1 away, half of a pen width of 2, and rounding
          // could push it out.
          expected += std::hypot(ex, ey) <= width / 2.0 + 1e-6 ? '#' : '.';
        }
        expected += '\n';
      }
      EXPECT_EQ(f.picture(), expected) << "width " << width << " from " << c.from.x << "," << c.from.y;
    }
}

TEST(GdiRop2, EveryModeCombinesPenAndDestinationAsDocumented) {
  // The middle bytes 0x33 and 0xA0 alone contain all four pairs of pen and destination bits, so
  // each mode's full truth table is tried. The mask m removes the high byte that ~ sets.
  const uint32_t d = 0x0F3355, p = 0xF0A05A, m = 0xFFFFFF;
  struct Case {
    int mode;
    uint32_t expected;
  };
  const Case cases[] = {{R2_BLACK, 0},           {R2_NOTMERGEPEN, ~(d | p) & m}, {R2_MASKNOTPEN, d & ~p & m},
                        {R2_NOTCOPYPEN, ~p & m}, {R2_MASKPENNOT, p & ~d & m},    {R2_NOT, ~d & m},
                        {R2_XORPEN, d ^ p},      {R2_NOTMASKPEN, ~(d & p) & m},  {R2_MASKPEN, d & p},
                        {R2_NOTXORPEN, ~(d ^ p) & m}, {R2_NOP, d},               {R2_MERGENOTPEN, (d | ~p) & m},
                        {R2_COPYPEN, p},         {R2_MERGEPENNOT, (p | ~d) & m}, {R2_MERGEPEN, d | p},
                        {R2_WHITE, m}};
  for (const Case& c : cases) {
    Surface surface(4, 1, d);
    HDC dc = createSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 4, 1}, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
    SelectObject(dc, pen);
    // SetROP2 answers the previous mode, so this also checks that a new DC starts out copying.
    EXPECT_EQ(SetROP2(dc, c.mode), R2_COPYPEN);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 3, 0);
    releaseSurfaceDC(dc);
    DeleteObject(pen);
    EXPECT_EQ(surface.at(1, 0), c.expected) << "mode " << c.mode;
    // Pixel 3 is the excluded end, so it must keep its colour even in modes that ignore the
    // destination.
    EXPECT_EQ(surface.at(3, 0), d) << "mode " << c.mode;
  }
}

namespace {
// A background where every pixel differs, so that a missed or doubled pixel shows.
Surface patterned(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.at(x, y) = uint32_t(x * 0x0B1F3 + y * 0x2A0C1) & 0xFFFFFF;
  return s;
}

// A pen of its own selected into a DC for one drawing, its gaps in `bkMode`.
struct PenScope {
  // Members are initialised in the order they are declared, and old is filled by selecting pen, so
  // pen must stay declared before it.
  PenScope(HDC dc, int style, int width, int bkMode = OPAQUE)
      : dc(dc), pen(CreatePen(style, width, RGB(200, 10, 90))), old(SelectObject(dc, pen)) {
    SetBkMode(dc, bkMode);
  }
  // Selecting the old pen answers ours, which is then free to be deleted. The background mode is
  // not put back.
  ~PenScope() { DeleteObject(SelectObject(dc, old)); }
  HDC dc;
  HPEN pen;
  HGDIOBJ old;
};

using Primitive = void (*)(HDC);
// The table is built once, on first use, and shared by reference. The names appear in failure
// messages, and one test also compares against "Polyline", so renaming that entry changes which
// shapes are exempt there.
const std::vector<std::pair<const char*, Primitive>>& primitives() {
  static const std::vector<std::pair<const char*, Primitive>> all = {
      {"LineTo", [](HDC dc) { MoveToEx(dc, 2, 3, nullptr), LineTo(dc, 27, 17); }},
      {"Polyline", [](HDC dc) {
         // The last segment crosses the second one, so some pixel is met twice.
         const POINT p[] = {{1, 1}, {25, 4}, {6, 18}, {28, 18}, {1, 1}};
         Polyline(dc, p, 5);
       }},
      {"Polygon", [](HDC dc) {
         const POINT p[] = {{3, 1}, {27, 9}, {4, 18}, {14, 9}};
         Polygon(dc, p, 4);
       }},
      {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 25, 17); }},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 1, 2, 28, 19); }},
      {"Arc", [](HDC dc) { Arc(dc, 1, 1, 26, 19, 26, 10, 3, 1); }},
      {"Pie", [](HDC dc) { Pie(dc, 1, 1, 26, 19, 20, 19, 26, 4); }},
      {"thick polyline", [](HDC dc) {
         // The scope ends with the lambda, so the wide pen serves this drawing alone and the
         // caller's pen is back for the next one.
         PenScope pen(dc, PS_SOLID, 4);
         const POINT p[] = {{2, 2}, {25, 15}, {5, 17}};
         Polyline(dc, p, 3);
       }},
      {"thick LineTo", [](HDC dc) {
         PenScope pen(dc, PS_SOLID, 3);
         MoveToEx(dc, 3, 2, nullptr);
         LineTo(dc, 24, 17);
       }},
      {"thick pie", [](HDC dc) {
         PenScope pen(dc, PS_SOLID, 3);
         Pie(dc, 4, 3, 24, 18, 24, 10, 4, 3);
       }},
      {"dashed rectangle, opaque gaps", [](HDC dc) {
         PenScope pen(dc, PS_DASHDOT, 0);
         Rectangle(dc, 3, 3, 28, 16);
       }},
      {"dashed ellipse", [](HDC dc) {
         PenScope pen(dc, PS_DASH, 0, TRANSPARENT);
         Ellipse(dc, 1, 2, 28, 19);
       }},
      {"dotted pie, opaque gaps", [](HDC dc) {
         PenScope pen(dc, PS_DOT, 0);
         Pie(dc, 1, 1, 26, 19, 20, 19, 26, 4);
       }},
      {"hatched brush", [](HDC dc) {
         HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(90, 0, 40));
         HGDIOBJ old = SelectObject(dc, brush);
         SetBkMode(dc, OPAQUE);
         Rectangle(dc, 2, 1, 28, 19);
         // Selecting the previous brush answers the hatched one, which can then be deleted.
         DeleteObject(SelectObject(dc, old));
       }},
  };
  return all;
}
}  // namespace

TEST(GdiXor, DrawingAnyPrimitiveTwiceRestoresEveryPixel) {
  for (const auto& [name, draw] : primitives()) {
    const Surface original = patterned(30, 20);
    Surface surface = original;
    HDC dc = createSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 30, 20}, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(20, 200, 70));
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    // Exclusive-or with the same colour undoes itself, so a second identical drawing must restore
    // the background.
    SetROP2(dc, R2_XORPEN);
    draw(dc);
    // Guards against an entry that paints nothing, which would pass the restoring check below.
    EXPECT_NE(surface.pixels, original.pixels) << name << " drew nothing";
    draw(dc);
    // A pixel touched twice within one drawing would be restored as well; the next test catches
    // that case.
    EXPECT_EQ(surface.pixels, original.pixels) << name;
    releaseSurfaceDC(dc);
    DeleteObject(brush);
    DeleteObject(pen);
  }
}

TEST(GdiXor, APrimitiveTouchesEachPixelOnce) {
  // On black, XOR drawn once equals copy drawn once unless some pixel is touched twice.
  for (const auto& [name, draw] : primitives()) {
    Surface copied(30, 20, 0), xored(30, 20, 0);
    // A pixel touched once becomes 0 ^ p = p, the same as a copy, while a second touch turns it
    // back to 0.
    for (auto [surface, mode] : {std::pair{&copied, R2_COPYPEN}, std::pair{&xored, R2_XORPEN}}) {
      HDC dc = createSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 30, 20}, nullptr);
      HBRUSH brush = CreateSolidBrush(RGB(20, 200, 70));
      HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
      SelectObject(dc, brush);
      SelectObject(dc, pen);
      // The colour must not be black: doubled gaps of an opaque dashed pen or hatch would
      // otherwise go unnoticed on the black surface.
      SetBkColor(dc, RGB(0, 0, 255));
      SetROP2(dc, mode);
      draw(dc);
      releaseSurfaceDC(dc);
      DeleteObject(brush);
      DeleteObject(pen);
    }
    if (std::string(name) == "Polyline") continue;  // a path that crosses itself meets there twice
    EXPECT_EQ(xored.pixels, copied.pixels) << name;
  }
}

TEST(GdiWidePens, CopyingAndExclusiveOrMarkTheSamePixels) {
  // A copying wide pen paints its segments one by one over the whole fill; exclusive-or takes
  // the runs merged, each pixel once, the fill cut out of the outline. On black both must leave
  // the same picture, for polylines that cross themselves and for polygons of either fill mode.
  std::mt19937 random(46);
  // Coordinates run past the 30 x 30 surface on all sides, so clipped shapes are tried too.
  std::uniform_int_distribution<int> coordinate(-6, 36), width(2, 9), kind(0, 4);
  for (int round = 0; round < 300; ++round) {
    // Rounds use 2 to 6 points, so points[0] and points[1] exist for the shapes that need just two
    // corners, and a polygon may collapse to a line.
    std::vector<POINT> points(size_t(2 + round % 5));
    for (POINT& p : points) p = POINT{coordinate(random), coordinate(random)};
    // Both draws are made once per round, outside the inner loop, so the copying and the
    // exclusive-or drawing get the same shape and width.
    const int penWidth = width(random), shape = kind(random);
    Surface copied(30, 30, 0), xored(30, 30, 0);
    for (auto [surface, mode] : {std::pair{&copied, R2_COPYPEN}, std::pair{&xored, R2_XORPEN}}) {
      HDC dc = createSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 30, 30}, nullptr);
      Tools tools(dc, CreatePen(PS_SOLID, penWidth, RGB(255, 0, 0)), CreateSolidBrush(RGB(20, 200, 70)));
      SetROP2(dc, mode);
      SetPolyFillMode(dc, round % 2 ? WINDING : ALTERNATE);
      const POINT a = points[0], b = points[1];
      switch (shape) {
        case 0: Polyline(dc, points.data(), int(points.size())); break;
        case 1: Polygon(dc, points.data(), int(points.size())); break;
        // The corners are random, so a may lie to the right of or below b, and the rectangle may
        // come in reversed.
        case 2: Rectangle(dc, a.x, a.y, b.x, b.y); break;
        case 3: {
          // A rectangle's outline as the drawing area draws one.
          const POINT outline[] = {a, {b.x, a.y}, b, {a.x, b.y}, a};
          Polyline(dc, outline, 5);
          break;
        }
        // Mixing x and y of the two points gives the pie arbitrary start and end directions
        // without further random numbers.
        default: Pie(dc, a.x, a.y, b.x, b.y, b.y, a.x, a.y, b.x); break;
      }
      releaseSurfaceDC(dc);
    }
    // Stops at the first mismatch, and the fixed seed makes the reported round repeatable.
    ASSERT_EQ(xored.pixels, copied.pixels) << "round " << round << ", shape " << shape << ", width " << penWidth;
  }
}

TEST(GdiClip, ShapesStopAtTheClipAndKeepTheirPixelsInside) {
  for (const auto& [name, draw] : primitives()) {
    Surface whole = patterned(30, 20), clipped = patterned(30, 20);
    const RECT clip{6, 5, 21, 14};
    HDC a = createSurfaceDC(&whole, POINT{0, 0}, RECT{0, 0, 30, 20}, nullptr);
    // Both DCs share the origin, so the same drawing calls aim at the same pixels and just the
    // clip differs.
    HDC b = createSurfaceDC(&clipped, POINT{0, 0}, clip, nullptr);
    draw(a);
    draw(b);
    releaseSurfaceDC(a);
    releaseSurfaceDC(b);
    // Both surfaces have been drawn on by now, so the untouched pattern is generated again to
    // compare the outside with.
    const Surface background = patterned(30, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        ASSERT_EQ(clipped.at(x, y), inside ? whole.at(x, y) : background.at(x, y)) << name << " " << x << "," << y;
      }
  }
}

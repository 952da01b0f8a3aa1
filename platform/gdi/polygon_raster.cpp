// Scan conversion of polygons and their one-pixel outlines, by pixel centres.
#include "platform/gdi/polygon_raster.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/line_trace.h"
#include "platform/gdi/shape_mask.h"
#include "platform/win32/gdi.h"

namespace platform {

RECT boundsOf(const POINT* points, int count, int margin) {
  RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  return RECT{r.left - margin, r.top - margin, r.right + 1 + margin, r.bottom + 1 + margin};
}

void labelOutline(const POINT* points, int count, bool closed, ShapeMask& mask) {
  const int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i)
    traceLine(points[i], points[(i + 1) % count], mask.box(), [&](int x, int y, int) { mask.setPen(x, y); });
}

void labelInside(const POINT* points, int count, int fillMode, ShapeMask& mask) {
  // Where an edge crosses a row, as the first pixel at or right of the crossing.
  struct Crossing {
    int64_t x;
    int direction;
  };
  std::vector<Crossing> crossings;
  const RECT& box = mask.box();
  for (int y = box.top; y < box.bottom; ++y) {
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT a = points[i], b = points[(i + 1) % count];
      // Each edge covers its upper end and not its lower one, so a vertex is crossed once.
      if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      // Exact, and wide enough for any pair of 32-bit points.
      const int64_t dy = int64_t(b.y) - a.y;
      const __int128 num = __int128(int64_t(y) - a.y) * (int64_t(b.x) - a.x);
      int64_t step = int64_t(num / dy);
      if (num % dy != 0 && (num > 0) == (dy > 0)) ++step;
      crossings.push_back({a.x + step, dy > 0 ? 1 : -1});
    }
    // Crossings that round to one pixel bound empty spans, so their order among themselves is moot.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      const bool inside = fillMode == WINDING ? winding != 0 : (i % 2 == 0);
      // Pixel centres sit on integer coordinates, as the outline's do: a pixel is inside when its
      // centre is, a centre on a left edge counting and one on a right edge not.
      if (inside) mask.fillBrush(y, int(std::clamp<int64_t>(crossings[i].x, box.left, box.right)),
                                 int(std::clamp<int64_t>(crossings[i + 1].x, box.left, box.right)));
    }
  }
}

}  // namespace platform

// Scan conversion of polygons and their one-pixel outlines, by pixel centres.
#include "platform/gdi/polygon_raster.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/line_trace.h"
#include "platform/win32/gdi.h"

namespace platform {

namespace {
// Where an edge crosses a row, as the first pixel at or right of the crossing.
struct Crossing {
  int64_t x;
  int direction;
};

// The crossings of row y by the polygon's edges, left to right.
void crossingsOf(const POINT* points, int count, int y, std::vector<Crossing>& crossings) {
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
}

// Appends the pixels of [x0, x1) on row y that none of `holes` (that row's runs, left to right)
// covers.
void appendUncovered(int y, int x0, int x1, const Span* holes, const Span* holesEnd, std::vector<Span>& spans) {
  for (const Span* h = holes; h != holesEnd && x0 < x1 && h->x0 < x1; ++h) {
    if (h->x1 <= x0) continue;
    if (h->x0 > x0) spans.push_back(Span{y, x0, h->x0});
    x0 = h->x1;
  }
  if (x0 < x1) spans.push_back(Span{y, x0, x1});
}
}  // namespace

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

void outlineSpans(const POINT* points, int count, bool closed, const RECT& clip, std::vector<Span>& spans) {
  spans.clear();
  const int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i)
    traceLine(points[i], points[(i + 1) % count], clip, [&](int x, int y, int) { spans.push_back(Span{y, x, x + 1}); });
  mergeSpans(spans);
}

void insideSpans(const POINT* points, int count, int fillMode, const RECT& clip, const std::vector<Span>& outline,
                 std::vector<Span>& spans) {
  spans.clear();
  if (count < 1 || clip.left >= clip.right) return;
  const RECT bounds = boundsOf(points, count, 0);
  // Reused from shape to shape: a repaint fills thousands of small polygons.
  static thread_local std::vector<Crossing> crossings;
  const Span* rowHoles = outline.data();
  const Span* const holesEnd = outline.data() + outline.size();
  for (int y = std::max(bounds.top, clip.top); y < std::min(bounds.bottom, clip.bottom); ++y) {
    crossingsOf(points, count, y, crossings);
    while (rowHoles != holesEnd && rowHoles->y < y) ++rowHoles;
    const Span* rowHolesEnd = rowHoles;
    while (rowHolesEnd != holesEnd && rowHolesEnd->y == y) ++rowHolesEnd;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      const bool inside = fillMode == WINDING ? winding != 0 : (i % 2 == 0);
      // Pixel centres sit on integer coordinates, as the outline's do: a pixel is inside when its
      // centre is, a centre on a left edge counting and one on a right edge not.
      if (!inside) continue;
      const int x0 = int(std::clamp<int64_t>(crossings[i].x, clip.left, clip.right));
      const int x1 = int(std::clamp<int64_t>(crossings[i + 1].x, clip.left, clip.right));
      appendUncovered(y, x0, x1, rowHoles, rowHolesEnd, spans);
    }
  }
}

}  // namespace platform

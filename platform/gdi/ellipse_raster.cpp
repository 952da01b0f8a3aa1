// Ellipses by rows of pixel centres: the outline is the ring of inside pixels next to outside ones.
#include "platform/gdi/ellipse_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/gdi/line_trace.h"
#include "platform/gdi/shape_mask.h"
#include "platform/gdi/thick_stroke.h"

namespace platform {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// The pixels of one row inside an ellipse, [first, last]; empty when first > last.
struct Row {
  int first = 1;
  int last = 0;
  bool has(int x) const { return x >= first && x <= last; }
};

struct Geometry {
  double cx, cy, a, b;

  Row row(int y, double ra, double rb) const {
    Row r;
    const double dy = y + 0.5 - cy;
    if (ra <= 0 || rb <= 0 || std::fabs(dy) > rb) return r;
    const double half = ra * std::sqrt(std::max(0.0, 1 - (dy / rb) * (dy / rb)));
    r.first = int(std::ceil(cx - half - 0.5));
    r.last = int(std::floor(cx + half - 0.5));
    // A row that the curve crosses between two centres still gets its middle pixels, so thin
    // ellipses keep a connected outline.
    if (r.first > r.last) {
      r.first = int(std::floor(cx - 0.5));
      r.last = int(std::ceil(cx - 0.5));
    }
    return r;
  }
};

// In doubles: a box may span more than an int holds.
Geometry geometryOf(const RECT& box) {
  const double left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  return Geometry{(left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2};
}

// Angles are measured counter-clockwise from +x with y pointing up, from the centre pixel to
// pixel centres. The sector's edges are the very lines its pie's radii are traced along, so
// the fill stops where the radii are drawn.
struct Sector {
  bool whole = true;
  POINT centre{0, 0};
  double start = 0, sweep = 0;
  // The unit directions of the two edges, for the quick test of pixels away from them.
  double startX = 1, startY = 0, endX = 1, endY = 0;

  void setEdges(double from, double span) {
    start = from;
    sweep = span;
    startX = std::cos(from);
    startY = std::sin(from);
    endX = std::cos(from + span);
    endY = std::sin(from + span);
  }

  bool has(int x, int y) const {
    if (whole) return true;
    const double dx = double(x) - centre.x, dy = double(centre.y) - y;
    if (dx == 0 && dy == 0) return true;
    // The sines of the angles from the start edge to the pixel and from the pixel to the end edge
    // decide, without an arctangent, for every pixel clearly off both edges' lines; a pixel on
    // or next to one of them takes the exact angle test.
    const double fromStart = startX * dy - startY * dx, toEnd = dx * endY - dy * endX;
    const double nearLine = kEdgeTolerance * kEdgeTolerance * (dx * dx + dy * dy);
    const bool nearStart = fromStart * fromStart <= nearLine, nearEnd = toEnd * toEnd <= nearLine;
    if (!nearStart && !nearEnd) return inside(fromStart, toEnd);
    // On one edge's line beyond the centre the pixel lies half a turn from that edge, inside
    // exactly when the sweep passes half a turn: the arctangent would say the same, unless the
    // sweep is too near half a turn for its rounding.
    if (nearStart != nearEnd && std::fabs(sweep - kTwoPi / 2) > kHalfTurnMargin) {
      const double along = nearStart ? startX * dx + startY * dy : endX * dx + endY * dy;
      if (along < 0) return sweep > kTwoPi / 2;
    }
    return std::fmod(std::atan2(dy, dx) - start + 2 * kTwoPi, kTwoPi) <= sweep;
  }

  // Calls f(first, last) for the parts of the run [first, last] of row y inside the sector. Both
  // sines are monotonic along a row, even as rounded, so a run whose ends lie clearly on the same
  // sides of both edges' lines is decided by its ends; any other run is halved until its parts are
  // decided or single pixels, which take the pixel test. A wide pen's ring then costs its rows.
  template <class F>
  void forEachRunInside(int y, int first, int last, F&& f) const {
    if (first > last) return;
    if (whole) {
      f(first, last);
      return;
    }
    const double dy = double(centre.y) - y;
    const double dxFirst = double(first) - centre.x, dxLast = double(last) - centre.x;
    const double startFirst = startX * dy - startY * dxFirst, startLast = startX * dy - startY * dxLast;
    const double endFirst = dxFirst * endY - dy * endX, endLast = dxLast * endY - dy * endX;
    // The farthest pixel of the run from the centre bounds every pixel's tolerance.
    const double nearLine = kEdgeTolerance * kEdgeTolerance * (std::max(dxFirst * dxFirst, dxLast * dxLast) + dy * dy);
    const auto clear = [nearLine](double a, double b) {
      return (a > 0) == (b > 0) && a * a > nearLine && b * b > nearLine;
    };
    if (clear(startFirst, startLast) && clear(endFirst, endLast)) {
      if (inside(startFirst, endFirst)) f(first, last);
      return;
    }
    // One edge can decide alone: up to half a turn, a run clearly on the outer side of either
    // edge's line is out; beyond it, a run clearly on the inner side of either is in. A pixel near
    // the other line then lies across the centre from that edge, half a turn from it, which
    // the arctangent decides the same way (a sweep near half a turn leaves no run clear here).
    const bool half = sweep <= kTwoPi / 2;
    const auto decidesAlone = [&](double a, double b) { return clear(a, b) && (a > 0) != half; };
    if (decidesAlone(startFirst, startLast) || decidesAlone(endFirst, endLast)) {
      if (!half) f(first, last);
      return;
    }
    if (last - first < 2) {
      for (int x = first; x <= last; ++x)
        if (has(x, y)) f(x, x);
      return;
    }
    // Cut out two pixels around each place where an edge's line crosses the row: the parts left
    // are then decided by their ends. A run without such a place inside is halved.
    int cuts[4], count = 0;
    const auto cutAt = [&](double along, double across) {
      if (across == 0) return;
      const double x = centre.x + along * dy / across;
      if (!(x > first && x < last + 1)) return;
      const int at = int(std::floor(x));
      cuts[count++] = at;
      cuts[count++] = at + 2;
    };
    cutAt(startX, startY);
    cutAt(endX, endY);
    for (int i = 1; i < count; ++i)
      for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    int from = first;
    for (int i = 0; i < count; ++i) {
      const int to = std::min(cuts[i], last + 1) - 1;
      if (from > to) continue;
      if (from == first && to == last) break;
      forEachRunInside(y, from, to, f);
      from = to + 1;
    }
    if (from == first) {
      const int middle = first + (last - first) / 2;
      forEachRunInside(y, first, middle, f);
      forEachRunInside(y, middle + 1, last, f);
      return;
    }
    forEachRunInside(y, from, last, f);
  }

 private:
  // The decision for a pixel clearly off both edges' lines, from its two sines.
  bool inside(double fromStart, double toEnd) const {
    if (sweep <= kTwoPi / 2) return fromStart > 0 && toEnd > 0;
    return !(fromStart < 0 && toEnd < 0);
  }

  // Far above the arctangent's rounding, far below the angle a pixel subtends.
  static constexpr double kEdgeTolerance = 1e-9;
  // Far above the tolerance and the arctangent's rounding together.
  static constexpr double kHalfTurnMargin = 1e-6;
};

double angleOf(const Geometry& g, POINT p) { return std::atan2(g.cy - (p.y + 0.5), p.x + 0.5 - g.cx); }

POINT centrePixel(const Geometry& g) { return POINT{int(std::floor(g.cx)), int(std::floor(g.cy))}; }

// Where the radial through p meets the ellipse, as the pixel there.
POINT radialEnd(const EllipseShape& s, const Geometry& g, POINT p) {
  double dx = p.x + 0.5 - g.cx, dy = p.y + 0.5 - g.cy;
  if (dx == 0 && dy == 0) dx = 1;
  const double t = 1 / std::sqrt((dx / g.a) * (dx / g.a) + (dy / g.b) * (dy / g.b));
  const int x = std::clamp(int(std::floor(g.cx + t * dx)), int(s.box.left), int(s.box.right) - 1);
  const int y = std::clamp(int(std::floor(g.cy + t * dy)), int(s.box.top), int(s.box.bottom) - 1);
  return POINT{x, y};
}

// The direction from the centre pixel to where the radial through p ends.
double edgeAngle(const EllipseShape& s, const Geometry& g, POINT p) {
  const POINT c = centrePixel(g), end = radialEnd(s, g, p);
  if (end.x == c.x && end.y == c.y) return angleOf(g, p);
  return std::atan2(double(c.y) - end.y, double(end.x) - c.x);
}

Sector sectorOf(const EllipseShape& s, const Geometry& g) {
  Sector sector;
  if (!s.partial) return sector;
  POINT from = s.start, to = s.end;
  if (s.clockwise) std::swap(from, to);
  // Coinciding radials (by the points given) mean the whole ellipse.
  if (std::fmod(angleOf(g, to) - angleOf(g, from) + 2 * kTwoPi, kTwoPi) < 1e-12) return sector;
  sector.whole = false;
  sector.centre = centrePixel(g);
  const double start = edgeAngle(s, g, from);
  sector.setEdges(start, std::fmod(edgeAngle(s, g, to) - start + 2 * kTwoPi, kTwoPi));
  return sector;
}

// A one-pixel radius runs from the centre pixel through its end pixel on to the outline, covering
// every inside pixel of its line, so no inside pixel slips between a radius and the outline.
// Its pixels within `window` from the centre outwards, the end pixel last.
std::vector<POINT> radiusPixels(const EllipseShape& s, const Geometry& g, POINT through, const RECT& window) {
  const POINT centre = centrePixel(g), end = radialEnd(s, g, through);
  // Twice as far along the same line walks the same pixels up to the end, and on past it; a
  // radius too long for that stops at its end pixel.
  const int64_t bx = 2 * int64_t(end.x) - centre.x, by = 2 * int64_t(end.y) - centre.y;
  const bool fits = bx >= INT32_MIN && bx <= INT32_MAX && by >= INT32_MIN && by <= INT32_MAX;
  const POINT beyond = fits ? POINT{int(bx), int(by)} : end;
  std::vector<POINT> pixels;
  traceLine(centre, beyond, window, [&](int x, int y, int) {
    if (g.row(y, g.a, g.b).has(x) && (x != end.x || y != end.y)) pixels.push_back(POINT{x, y});
  });
  pixels.push_back(end);
  return pixels;
}

void labelRadii(const EllipseShape& s, const Geometry& g, ShapeMask& mask) {
  for (POINT p : {s.start, s.end}) {
    if (s.penWidth > 1) {
      const POINT radius[2] = {centrePixel(g), radialEnd(s, g, p)};
      labelThickOutline(radius, 2, false, s.penWidth, mask);
      continue;
    }
    for (POINT q : radiusPixels(s, g, p, mask.box())) mask.setPen(q.x, q.y);
  }
}

// Rows [top, bottom) that hold every pixel of a ring within the semi-axes (a, b) that the
// sector takes: the part of the ring's box within the sector's wedge, a row to spare each way.
// The wedge is split in two halves at its middle ray, each convex, so each half reaches highest
// and lowest at its apex, where its rays leave the box, or at the box's top or bottom edge when
// it holds the upward or the downward direction.
std::pair<double, double> sectorRows(const Geometry& g, const Sector& sector, double a, double b) {
  const POINT c = sector.centre;
  // In the sector's coordinates: x right and u up from the centre pixel, bounding every pixel
  // whose centre lies within the semi-axes (a, b), and a column more for the thinnest rows.
  const double left = g.cx - a - 1.5 - c.x, right = g.cx + a + 0.5 - c.x;
  const double up = c.y - (g.cy - b - 0.5), down = c.y - (g.cy + b - 0.5);
  double highest = 0, lowest = 0;
  const auto holds = [&](double angle) {
    return std::fmod(angle - sector.start + 2 * kTwoPi, kTwoPi) <= sector.sweep + 1e-6 ||
           std::fmod(angle - sector.start + 2 * kTwoPi, kTwoPi) >= kTwoPi - 1e-6;
  };
  if (holds(kTwoPi / 4)) highest = up;
  if (holds(3 * kTwoPi / 4)) lowest = down;
  const double middle = sector.start + sector.sweep / 2;
  const std::pair<double, double> rays[] = {
      {sector.startX, sector.startY}, {std::cos(middle), std::sin(middle)}, {sector.endX, sector.endY}};
  for (const auto& [dx, du] : rays) {
    double t = HUGE_VAL;
    if (du > 0) t = std::min(t, up / du);
    if (du < 0) t = std::min(t, down / du);
    if (dx > 0) t = std::min(t, right / dx);
    if (dx < 0) t = std::min(t, left / dx);
    const double u = std::max(0.0, t) * du;
    highest = std::max(highest, u);
    lowest = std::min(lowest, u);
  }
  return {std::floor(c.y - highest) - 1, std::ceil(c.y - lowest) + 2};
}

// Calls f(y, first, last) for the runs of the one-pixel outline within `window`: the inside
// pixels with an outside neighbour in their row or column.
template <class F>
void forEachRingRun(const Geometry& g, const RECT& window, F&& f) {
  // Each row is worked out once and serves as the row below, itself and the row above.
  Row above, r = g.row(window.top - 1, g.a, g.b), below = g.row(window.top, g.a, g.b);
  for (int y = window.top; y < window.bottom; ++y) {
    above = r;
    r = below;
    below = g.row(y + 1, g.a, g.b);
    if (r.first > r.last) continue;
    const auto run = [&](int from, int to) {
      from = std::max<int>(from, window.left);
      to = std::min<int>(to, window.right - 1);
      if (from <= to) f(y, from, to);
    };
    // Columns inside both neighbouring rows are ring pixels only at the row's ends.
    const int inFirst = std::max(above.first, below.first), inLast = std::min(above.last, below.last);
    if (above.first > above.last || below.first > below.last || inFirst > inLast) {
      run(r.first, r.last);
      continue;
    }
    const int leftEnd = std::max(r.first, std::min(r.last, inFirst - 1));
    run(r.first, leftEnd);
    run(std::max(leftEnd + 1, std::min(r.last, inLast + 1)), r.last);
  }
}

// Calls f(y, first, last) for the outline's pixels within `window` (radii aside) as runs, row by
// row and left to right, each pixel once. A wide pen's outline is the ring between two ellipses a
// pen width apart, centred on the curve.
template <class F>
void forEachCurveRun(const Geometry& g, int penWidth, const Sector& sector, const RECT& window, F&& f) {
  if (penWidth <= 1) {
    forEachRingRun(g, window, [&](int y, int first, int last) {
      sector.forEachRunInside(y, first, last, [&](int from, int to) { f(y, from, to); });
    });
    return;
  }
  const double outer = (penWidth - 1) / 2.0, inner = (penWidth + 1) / 2.0;
  for (int y = window.top; y < window.bottom; ++y) {
    const Row out = g.row(y, g.a + outer, g.b + outer);
    if (out.first > out.last) continue;
    const Row in = g.row(y, g.a - inner, g.b - inner);
    const auto run = [&](int from, int to) {
      sector.forEachRunInside(y, std::max<int>(from, window.left), std::min<int>(to, window.right - 1),
                              [&](int first, int last) { f(y, first, last); });
    };
    // The inner ellipse's pixels are skipped, not tested one by one.
    if (in.first > in.last) {
      run(out.first, out.last);
      continue;
    }
    run(out.first, std::min(out.last, in.first - 1));
    run(std::max(out.first, in.last + 1), out.last);
  }
}
}  // namespace

RECT extentOf(const EllipseShape& s) {
  const int grow = s.penWidth > 1 ? s.penWidth / 2 + 1 : 0;
  return RECT{s.box.left - grow, s.box.top - grow, s.box.right + grow, s.box.bottom + grow};
}

void labelEllipse(const EllipseShape& s, bool outline, bool inside, ShapeMask& mask) {
  if (mask.empty() || s.box.right <= s.box.left || s.box.bottom <= s.box.top) return;
  const Geometry g = geometryOf(s.box);
  const Sector sector = sectorOf(s, g);
  if (outline) {
    forEachCurveRun(g, s.penWidth, sector, mask.box(), [&](int y, int first, int last) { mask.fillPen(y, first, last + 1); });
    if (s.pie && !sector.whole) labelRadii(s, g, mask);
  }
  if (!inside) return;
  const RECT& box = mask.box();
  for (int y = box.top; y < box.bottom; ++y) {
    const Row r = g.row(y, g.a, g.b);
    // fillBrush leaves the pen's pixels alone.
    sector.forEachRunInside(y, std::max<int>(r.first, box.left), std::min<int>(r.last, box.right - 1),
                            [&](int first, int last) { mask.fillBrush(y, first, last + 1); });
  }
}

void curveSpans(const EllipseShape& s, const RECT& clip, std::vector<Span>& spans) {
  spans.clear();
  if (s.box.right <= s.box.left || s.box.bottom <= s.box.top) return;
  const RECT extent = extentOf(s);
  RECT window{std::max(extent.left, clip.left), std::max(extent.top, clip.top), std::min(extent.right, clip.right),
              std::min(extent.bottom, clip.bottom)};
  const Geometry g = geometryOf(s.box);
  const Sector sector = sectorOf(s, g);
  if (!sector.whole) {
    const double grow = s.penWidth > 1 ? (s.penWidth - 1) / 2.0 : 0;
    const auto [top, bottom] = sectorRows(g, sector, g.a + grow, g.b + grow);
    window.top = LONG(std::max<double>(window.top, top));
    window.bottom = LONG(std::min<double>(window.bottom, bottom));
  }
  forEachCurveRun(g, s.penWidth, sector, window, [&](int y, int first, int last) {
    if (!spans.empty() && spans.back().y == y && spans.back().x1 == first) spans.back().x1 = last + 1;
    else spans.push_back(Span{y, first, last + 1});
  });
}

std::vector<POINT> outlinePath(const EllipseShape& s, const RECT& clip) {
  std::vector<POINT> path;
  if (s.box.right <= s.box.left || s.box.bottom <= s.box.top) return path;
  const Geometry g = geometryOf(s.box);
  const Sector sector = sectorOf(s, g);
  // The whole curve, so that clipping keeps the pattern; only a curve too large to walk (from an
  // extreme zoom) is walked within the clip, its pattern then starting there.
  constexpr double kWholeCurveLimit = 1 << 15;
  const bool whole = double(s.box.right) - s.box.left <= kWholeCurveLimit && double(s.box.bottom) - s.box.top <= kWholeCurveLimit;
  const RECT window = whole ? s.box
                            : RECT{std::max(s.box.left, clip.left), std::max(s.box.top, clip.top),
                                   std::min(s.box.right, clip.right), std::min(s.box.bottom, clip.bottom)};
  forEachRingRun(g, window, [&](int y, int first, int last) {
    sector.forEachRunInside(y, first, last, [&](int from, int to) {
      for (int x = from; x <= to; ++x) path.push_back(POINT{x, y});
    });
  });
  // Along the curve: by angle from where the drawing starts, in the drawing's direction.
  const POINT centre = centrePixel(g);
  const double start = s.partial ? edgeAngle(s, g, s.start) : 0;
  const auto along = [&](POINT p) {
    const double turn = std::atan2(double(centre.y) - p.y, double(p.x) - centre.x) - start;
    return std::fmod((s.clockwise ? -turn : turn) + 2 * kTwoPi, kTwoPi);
  };
  std::vector<std::pair<double, size_t>> keys(path.size());
  for (size_t i = 0; i < path.size(); ++i) keys[i] = {along(path[i]), i};
  std::sort(keys.begin(), keys.end());
  std::vector<POINT> arc(path.size());
  for (size_t i = 0; i < keys.size(); ++i) arc[i] = path[keys[i].second];
  path.swap(arc);
  if (!s.pie || sector.whole) return path;
  // A pie goes on from the arc's end to the centre and back out to its start, each pixel once.
  std::unordered_set<uint64_t> seen;
  const auto key = [](POINT p) { return (uint64_t(uint32_t(p.y)) << 32) | uint32_t(p.x); };
  for (POINT p : path) seen.insert(key(p));
  std::vector<POINT> inward = radiusPixels(s, g, s.end, window);
  std::reverse(inward.begin(), inward.end());
  for (const std::vector<POINT>& radius : {inward, radiusPixels(s, g, s.start, window)})
    for (POINT p : radius)
      if (seen.insert(key(p)).second) path.push_back(p);
  return path;
}

}  // namespace platform

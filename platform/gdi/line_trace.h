// The pixels of a one-pixel line, GDI style: from the start point up to, not including, the end.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/win32/types.h"

namespace platform {

namespace line_trace_detail {
inline int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }
}  // namespace line_trace_detail

// The clipped part of a line as a walk: `count` pixels from (x, y), each a step along the major
// axis plus one along the minor axis whenever the error term `rem` reaches `twoMajor`.
struct LineWalk {
  int x = 0, y = 0;
  int64_t count = 0;
  int64_t firstStep = 0;  // index of the first pixel counted from the unclipped start
  int majorDx = 0, majorDy = 0, minorDx = 0, minorDy = 0;
  int64_t rem = 0, twoMinor = 0, twoMajor = 0;
};

// The pixels of the line from a towards b, b excluded, that lie inside `clip` (inclusive-
// exclusive); false when there are none. The minor coordinate of step i is the slope rounded
// half up, so the clip cut is computed exactly and the walk needs no per-pixel test: a clipped
// line has the very pixels of the unclipped one.
inline bool walkLine(POINT a, POINT b, const RECT& clip, LineWalk& walk) {
  using namespace line_trace_detail;
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int64_t amaj = xMajor ? adx : ady, amin = xMajor ? ady : adx;
  if (amaj == 0) return false;
  const int sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t maj0 = xMajor ? a.x : a.y, min0 = xMajor ? a.y : a.x;
  const int64_t majLo = xMajor ? clip.left : clip.top, majHi = (xMajor ? clip.right : clip.bottom) - 1;
  const int64_t minLo = xMajor ? clip.top : clip.left, minHi = (xMajor ? clip.bottom : clip.right) - 1;

  // The major axis bounds the steps directly.
  int64_t first = std::max<int64_t>(0, sMaj > 0 ? majLo - maj0 : maj0 - majHi);
  int64_t last = std::min<int64_t>(amaj - 1, sMaj > 0 ? majHi - maj0 : maj0 - majLo);
  // The minor offset q(i) = floor((2 i amin + amaj) / (2 amaj)) must stay in [qLo, qHi].
  const int64_t qLo = sMin > 0 ? minLo - min0 : min0 - minHi;
  const int64_t qHi = sMin > 0 ? minHi - min0 : min0 - minLo;
  if (amin == 0) {
    if (qLo > 0 || qHi < 0) return false;
  } else {
    first = std::max(first, ceilDiv(2 * amaj * qLo - amaj, 2 * amin));
    last = std::min(last, ceilDiv(2 * amaj * (qHi + 1) - amaj, 2 * amin) - 1);
  }
  if (first > last) return false;

  walk.twoMajor = 2 * amaj;
  walk.twoMinor = 2 * amin;
  const int64_t numer = first * walk.twoMinor + amaj;
  walk.rem = numer % walk.twoMajor;
  const int maj = int(maj0 + sMaj * first), min = int(min0 + sMin * (numer / walk.twoMajor));
  walk.x = xMajor ? maj : min;
  walk.y = xMajor ? min : maj;
  walk.count = last - first + 1;
  walk.firstStep = first;
  walk.majorDx = xMajor ? sMaj : 0;
  walk.majorDy = xMajor ? 0 : sMaj;
  walk.minorDx = xMajor ? 0 : sMin;
  walk.minorDy = xMajor ? sMin : 0;
  return true;
}

// Calls plot(x, y, step) for each pixel that walkLine gives; step counts pixels from a, which
// styled pens need.
template <class Plot>
void traceLine(POINT a, POINT b, const RECT& clip, Plot&& plot) {
  LineWalk w;
  if (!walkLine(a, b, clip, w)) return;
  int x = w.x, y = w.y;
  int64_t rem = w.rem;
  for (int64_t i = 0; i < w.count; ++i) {
    plot(x, y, int(w.firstStep + i));
    x += w.majorDx;
    y += w.majorDy;
    rem += w.twoMinor;
    if (rem >= w.twoMajor) {
      rem -= w.twoMajor;
      x += w.minorDx;
      y += w.minorDy;
    }
  }
}

}  // namespace platform

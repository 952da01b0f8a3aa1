// The pixels of a one-pixel line, GDI style: from the start point up to, not including, the end.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/win32/types.h"

namespace line_trace_detail {
inline int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }
}  // namespace line_trace_detail

// Calls plot(x, y, step) for each pixel of the line from a towards b that lies inside `clip`
// (inclusive-exclusive); step counts pixels from a, which styled pens need. The minor coordinate
// of step i is the major-axis slope rounded half up, so the clip cut is computed exactly and the
// loop needs no per-pixel test: a clipped line has the very pixels of the unclipped one.
template <class Plot>
void traceLine(POINT a, POINT b, const RECT& clip, Plot&& plot) {
  using namespace line_trace_detail;
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int64_t amaj = xMajor ? adx : ady, amin = xMajor ? ady : adx;
  if (amaj == 0) return;
  const int sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t maj0 = xMajor ? a.x : a.y, min0 = xMajor ? a.y : a.x;
  const int64_t majLo = xMajor ? clip.left : clip.top, majHi = (xMajor ? clip.right : clip.bottom) - 1;
  const int64_t minLo = xMajor ? clip.top : clip.left, minHi = (xMajor ? clip.bottom : clip.right) - 1;

  int64_t first = 0, last = amaj - 1;
  // The major axis bounds the steps directly.
  first = std::max(first, sMaj > 0 ? majLo - maj0 : maj0 - majHi);
  last = std::min(last, sMaj > 0 ? majHi - maj0 : maj0 - majLo);
  // The minor offset q(i) = floor((2 i amin + amaj) / (2 amaj)) must stay in [qLo, qHi].
  const int64_t qLo = sMin > 0 ? minLo - min0 : min0 - minHi;
  const int64_t qHi = sMin > 0 ? minHi - min0 : min0 - minLo;
  if (amin == 0) {
    if (qLo > 0 || qHi < 0) return;
  } else {
    first = std::max(first, ceilDiv(2 * amaj * qLo - amaj, 2 * amin));
    last = std::min(last, ceilDiv(2 * amaj * (qHi + 1) - amaj, 2 * amin) - 1);
  }
  if (first > last) return;

  const int64_t twoMaj = 2 * amaj, twoMin = 2 * amin;
  const int64_t numer = first * twoMin + amaj;
  int64_t rem = numer % twoMaj;
  int maj = int(maj0 + sMaj * first);
  int min = int(min0 + sMin * (numer / twoMaj));
  for (int64_t i = first; i <= last; ++i) {
    if (xMajor) plot(maj, min, int(i));
    else plot(min, maj, int(i));
    maj += sMaj;
    rem += twoMin;
    if (rem >= twoMaj) {
      rem -= twoMaj;
      min += sMin;
    }
  }
}

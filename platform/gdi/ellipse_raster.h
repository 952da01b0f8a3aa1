// Labels the pixels of ellipses, elliptic arcs and pies in a shape mask.
#pragma once

#include <vector>

#include "platform/gdi/thick_stroke.h"
#include "platform/win32/types.h"

namespace platform {

class ShapeMask;

// An ellipse inscribed in `box` (device pixels, inclusive-exclusive), or the part of it that runs
// counter-clockwise (clockwise if asked) from the radial through `start` to the radial through
// `end`. Coinciding radials mean the whole ellipse, as on Win32.
struct EllipseShape {
  RECT box{0, 0, 0, 0};
  bool partial = false;
  POINT start{0, 0};
  POINT end{0, 0};
  bool clockwise = false;
  bool pie = false;  // the outline includes both radii and the inside is the sector
  int penWidth = 1;
};

// The box a shape may touch, its pen included.
RECT extentOf(const EllipseShape& shape);
// Labels the outline as pen (when `outline`) and the inside as brush (when `inside`).
void labelEllipse(const EllipseShape& shape, bool outline, bool inside, ShapeMask& mask);
// The pixels of the curve alone (no radii) within `clip`, as runs along rows, top to bottom and
// left to right, none overlapping another: an arc needs no shape mask.
void curveSpans(const EllipseShape& shape, const RECT& clip, std::vector<Span>& spans);
// The one-pixel outline's pixels in drawing order, each once, for the pattern of a styled pen:
// the curve from the start radial (from the east for a whole ellipse) in the arc's direction,
// then for a pie the radius in to the centre and the one out to the start. Unclipped, unless the
// curve is too large to walk; then only within `clip`.
std::vector<POINT> outlinePath(const EllipseShape& shape, const RECT& clip);

}  // namespace platform

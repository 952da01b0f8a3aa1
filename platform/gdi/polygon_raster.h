// The pixels of polygons and one-pixel polylines, as runs along rows.
#pragma once

#include <vector>

#include "platform/gdi/thick_stroke.h"
#include "platform/win32/types.h"

namespace platform {

// The bounding box of `count` points, grown by `margin` on every side, inclusive-exclusive.
RECT boundsOf(const POINT* points, int count, int margin);
// The one-pixel edges between consecutive points (and back to the first when `closed`), each
// edge excluding its end point, cut to `clip`, as runs sorted by row and column, none
// overlapping another.
void outlineSpans(const POINT* points, int count, bool closed, const RECT& clip, std::vector<Span>& spans);
// The pixels whose centres lie inside the polygon under ALTERNATE or WINDING, cut to `clip`,
// without those of `outline` (runs as outlineSpans gives them), row by row and left to right.
void insideSpans(const POINT* points, int count, int fillMode, const RECT& clip, const std::vector<Span>& outline,
                 std::vector<Span>& spans);

}  // namespace platform

// Labels the pixels of polygons and one-pixel polylines in a shape mask.
#pragma once

#include "platform/win32/types.h"

namespace platform {

class ShapeMask;

// The bounding box of `count` points, grown by `margin` on every side, inclusive-exclusive.
RECT boundsOf(const POINT* points, int count, int margin);
// Labels the one-pixel edges between consecutive points (and back to the first when `closed`)
// as pen, each edge excluding its end point.
void labelOutline(const POINT* points, int count, bool closed, ShapeMask& mask);
// Labels as brush the pixels whose centres lie inside the polygon under ALTERNATE or WINDING.
void labelInside(const POINT* points, int count, int fillMode, ShapeMask& mask);

}  // namespace platform

// Labels the pixels of polygons, polylines and thick pen strokes in a shape mask.
#pragma once

#include "platform/win32/types.h"

class ShapeMask;

// The bounding box of `count` points, grown by `margin` on every side, inclusive-exclusive.
RECT boundsOf(const POINT* points, int count, int margin);
// Labels the one-pixel edges between consecutive points (and back to the first when `closed`)
// as pen, each edge excluding its end point.
void labelOutline(const POINT* points, int count, bool closed, ShapeMask& mask);
// Labels as pen every pixel whose centre lies within width / 2 of a segment: a geometric pen
// with round ends and joins, each pixel labelled once however the segments overlap.
void labelThickOutline(const POINT* points, int count, bool closed, int width, ShapeMask& mask);
// Labels as brush the pixels whose centres lie inside the polygon under ALTERNATE or WINDING.
void labelInside(const POINT* points, int count, int fillMode, ShapeMask& mask);

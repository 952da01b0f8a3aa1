// The raised and sunken edges that frames and text borders draw around a rectangle.
#pragma once

#include "platform/win32.h"

// The top and left edges of the rectangle in one pen, the bottom and right in the other, as GDI
// draws lines (end points excluded), so that the corners are covered once.
void drawEdgeRect(HDC dc, int left, int top, int right, int bottom, HPEN topLeft, HPEN bottomRight);

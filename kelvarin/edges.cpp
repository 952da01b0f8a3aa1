// The raised and sunken edges of frames and text borders.
#include "kelvarin/edges.h"

void drawEdgeRect(HDC dc, int left, int top, int right, int bottom, HPEN topLeft, HPEN bottomRight) {
  SelectObject(dc, topLeft);
  MoveToEx(dc, left, bottom, nullptr);
  LineTo(dc, left, top);
  LineTo(dc, right + 1, top);
  SelectObject(dc, bottomRight);
  MoveToEx(dc, right, top + 1, nullptr);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
}

// Shared drawing pieces of the controls.
#include "platform/controls/control_paint.h"

#include <algorithm>

namespace platform::controls {

// Draws the controls' shared shapes as small rectangle fills and inversions in the caller's DC.
// The raised and sunken edges are two nested drawEdge calls, the second inset by one pixel, and
// each edge is four fillSysColour strips. Empty rectangles draw nothing in these helpers, so
// callers may inset a tiny control past zero.
RECT inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that only touch, or do not meet, give the zero rectangle and not one with negative
  // sides.
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 0, 0};
  return r;
}

bool isEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void fillSysColour(HDC dc, const RECT& rect, int colour) {
  if (!isEmptyRect(rect)) FillRect(dc, &rect, GetSysColorBrush(colour));
}

void drawEdge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  if (isEmptyRect(r)) return;
  // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
  // the bottom-right colour.
  fillSysColour(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  fillSysColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  fillSysColour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  fillSysColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void drawRaisedEdge(HDC dc, const RECT& r) {
  drawEdge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  drawEdge(dc, inset(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
}

void drawSunkenEdge(HDC dc, const RECT& r) {
  drawEdge(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  drawEdge(dc, inset(r, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

void drawFocusRect(HDC dc, const RECT& r) {
  if (isEmptyRect(r)) return;
  auto dot = [dc](int x, int y) {
    const RECT p{x, y, x + 1, y + 1};
    InvertRect(dc, &p);
  };
  for (int x = r.left; x < r.right; x += 2) {
    dot(x, r.top);
    // On a rectangle one pixel high both rows are the same; inverting it twice would erase the
    // dots.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The sides skip the corners the top and bottom rows already took.
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
}

void drawArrowGlyph(HDC dc, const RECT& box, ArrowDirection direction, COLORREF colour) {
  const int width = box.right - box.left, height = box.bottom - box.top;
  const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
  // Rows of 1, 3, 5, ... pixels; the glyph grows with the box.
  const int span = std::max(1, std::min(vertical ? width : height, 2 * (vertical ? height : width)) / 4);
  // Between 1 and 4 rows. An Up arrow in a 16 x 16 box has span min(16, 32) / 4 = 4, so its rows
  // are 1, 3, 5 and 7 pixels wide, at 6 to 9 from the box's top.
  const int rows = std::max(1, std::min(span, 4));
  const int cx = box.left + width / 2, cy = box.top + height / 2;
  const HBRUSH brush = CreateSolidBrush(colour);
  for (int i = 0; i < rows; ++i) {
    // Row i holds 2 * i + 1 pixels; the tip is row 0.
    const int half = i;
    RECT line{};
    switch (direction) {
      case ArrowDirection::Up: line = RECT{cx - half, cy - rows / 2 + i, cx + half + 1, cy - rows / 2 + i + 1}; break;
      // Down and Right count back from the far side, so the tip lies there and the wider rows come
      // before it.
      case ArrowDirection::Down: line = RECT{cx - half, cy + rows / 2 - i, cx + half + 1, cy + rows / 2 - i + 1}; break;
      case ArrowDirection::Left: line = RECT{cx - rows / 2 + i, cy - half, cx - rows / 2 + i + 1, cy + half + 1}; break;
      case ArrowDirection::Right:
        line = RECT{cx + rows / 2 - i, cy - half, cx + rows / 2 - i + 1, cy + half + 1};
        break;
    }
    FillRect(dc, &line, brush);
  }
  DeleteObject(brush);
}

void drawCheckMark(HDC dc, int x, int y, COLORREF colour) {
  // Three pixels high, falling for three columns and rising for four.
  static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
  const HBRUSH brush = CreateSolidBrush(colour);
  for (int i = 0; i < 7; ++i) {
    // The third column reaches lowest, from y + 4 to y + 7, and the last starts at y, which makes
    // the mark 7 pixels high.
    const RECT column{x + i, y + kTops[i], x + i + 1, y + kTops[i] + 3};
    FillRect(dc, &column, brush);
  }
  DeleteObject(brush);
}

}  // namespace platform::controls

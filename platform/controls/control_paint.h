// Drawing pieces the controls share: system-colour fills, 3-D edges, the dotted focus rectangle,
// arrow glyphs and the check mark, all through the layer's GDI calls.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

void fillSysColour(HDC dc, const RECT& rect, int colour);
// A one-pixel edge: top and left in one system colour, bottom and right in another.
void drawEdge(HDC dc, const RECT& rect, int topLeft, int bottomRight);
// Two-pixel 3-D edges: raised (buttons, thumbs, arrows) and sunken (pressed buttons, check boxes).
void drawRaisedEdge(HDC dc, const RECT& rect);
void drawSunkenEdge(HDC dc, const RECT& rect);
// Inverts every other pixel of the rectangle's outline (drawn twice, it restores the pixels).
void drawFocusRect(HDC dc, const RECT& rect);

enum class ArrowDirection { Up, Down, Left, Right };
// A filled triangle centred in `box`.
void drawArrowGlyph(HDC dc, const RECT& box, ArrowDirection direction, COLORREF colour);
// A 7 x 7 check mark with its top-left corner at (x, y).
void drawCheckMark(HDC dc, int x, int y, COLORREF colour);

RECT inset(const RECT& rect, int by);
RECT intersect(const RECT& a, const RECT& b);
bool isEmptyRect(const RECT& rect);

}  // namespace platform::controls

// What an edit control shows of its text: the formatting rectangle, which lines and columns are
// scrolled into it, where a position lies and which position lies under a point, and its scroll bars.
#pragma once

#include "platform/controls/edit_state.h"

namespace platform::controls {

// The formatting rectangle the client area gives: 2 pixels in from the sides, 1 from the top in a
// multi-line control (2 in a single-line one), and a whole number of lines high (at least one).
RECT defaultFormatRect(const RECT& client, bool multiLine, int lineHeight);
void resetFormatRect(EditState& s);

int lineHeight(const EditState& s);
// The whole lines the formatting rectangle holds, at least 1.
int visibleLineCount(const EditState& s);
int formatWidth(const EditState& s);

// Pixels from the start of its line to the position.
int xOfPosition(const EditState& s, int position);
// Client coordinates of the top-left of the character at the position.
POINT pointOfPosition(const EditState& s, int position);
// The position nearest to a client point (lines above or below the view give their nearest line).
int positionAtPoint(const EditState& s, POINT client);

// Brings the line widths in step with a replacement of the buffer.
void applySplice(EditState& s, const LineSplice& splice);
void measureAllLines(EditState& s);
int widestLine(EditState& s);

// Scrolls to the top line and horizontal offset (limited to what the text allows); repaints and
// updates the scroll bars when anything moved. Answers whether anything moved.
bool scrollTo(EditState& s, int topLine, int xOffset);
// Scrolls as little as needed to show the caret (horizontally by a quarter of the width at a time).
void scrollCaretIntoView(EditState& s);
// Keeps the scroll position valid after the text or the rectangle changed.
void clampScroll(EditState& s);
void updateScrollBars(EditState& s);
// Repaints the whole control, or the rows of the lines first..last (last -1: down to the bottom),
// or the rows a change of the selection from (oldAnchor, oldCaret) touches.
void invalidateText(EditState& s);
void invalidateLines(EditState& s, int first, int last);
void invalidateSelectionChange(EditState& s, int oldAnchor, int oldCaret);

}  // namespace platform::controls

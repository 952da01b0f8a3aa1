// The edit control's view: formatting rectangle, positions and points, scrolling, scroll bars.
#include "platform/controls/edit_view.h"

#include <algorithm>

namespace platform::controls {

// Maps between text positions and client pixels, and keeps the view within the text. Positions
// become points and back through the formatting rectangle, `topLine` and `xOffset`; line widths
// are cached in the state, and their maximum is searched for again only when needed. After a
// buffer replacement the widths must be brought in step first, since the horizontal limit for
// scrolling is worked out from them. scrollTo moves the view, and clampScroll pulls it back when
// the text or the rectangle has shrunk.
RECT defaultFormatRect(const RECT& client, bool multiLine, int lineHeight) {
  RECT r{client.left + 2, client.top + (multiLine ? 1 : 2), client.right - 2, client.bottom};
  if (r.right < r.left) r.right = r.left;
  if (multiLine) {
    // A client 100 high with lines of 16 leaves 99 below the top margin: 6 lines, so the bottom is
    // 97. A client too low for one line still gets one.
    const int lines = std::max(1, (r.bottom - r.top) / std::max(1, lineHeight));
    r.bottom = r.top + lines * lineHeight;
  } else {
    r.bottom = std::max(r.bottom, r.top + lineHeight);
  }
  return r;
}

void resetFormatRect(EditState& s) {
  RECT client;
  GetClientRect(s.window, &client);
  s.format = defaultFormatRect(client, s.multiLine, lineHeight(s));
}

int lineHeight(const EditState& s) { return s.font.lineHeight(); }

int visibleLineCount(const EditState& s) {
  if (!s.multiLine) return 1;
  return std::max(1, static_cast<int>(s.format.bottom - s.format.top) / lineHeight(s));
}

int formatWidth(const EditState& s) { return std::max(1, static_cast<int>(s.format.right - s.format.left)); }

int xOfPosition(const EditState& s, int position) {
  const int line = s.buffer.lineOf(position);
  const int start = s.buffer.lineStart(line);
  const int count = std::min(position, s.buffer.lineEnd(line)) - start;
  return textWidth(s.font, s.buffer.data() + start, count, &s.tabs);
}

POINT pointOfPosition(const EditState& s, int position) {
  const int line = s.buffer.lineOf(position);
  return POINT{s.format.left - s.xOffset + xOfPosition(s, position), s.format.top + (line - s.topLine) * lineHeight(s)};
}

int positionAtPoint(const EditState& s, POINT p) {
  const int h = lineHeight(s);
  const int dy = p.y - s.format.top;
  // Division rounds towards zero, which would put points just above the view on row 0. With lines
  // of 16, -1 and -16 give row -1, and -17 gives -2.
  const int row = dy >= 0 ? dy / h : -((-dy + h - 1) / h);
  const int line = std::clamp(s.topLine + row, 0, s.buffer.lineCount() - 1);
  const int start = s.buffer.lineStart(line);
  return start +
         indexAtX(s.font, s.buffer.data() + start, s.buffer.lineLength(line), p.x - s.format.left + s.xOffset, &s.tabs);
}

namespace {

int measureLine(const EditState& s, int line) {
  return textWidth(s.font, s.buffer.data() + s.buffer.lineStart(line), s.buffer.lineLength(line), &s.tabs);
}

}  // namespace

void applySplice(EditState& s, const LineSplice& splice) {
  auto& widths = s.lineWidths;
  // A line that was the widest may have shrunk or gone: the widest is measured again when asked.
  for (int i = splice.first; i <= splice.first + splice.removed; ++i)
    if (widths[static_cast<size_t>(i)] >= s.widest) s.widestKnown = false;
  const auto at = widths.begin() + splice.first + 1;
  if (splice.removed != splice.added) {
    widths.erase(at, at + splice.removed);
    widths.insert(widths.begin() + splice.first + 1, static_cast<size_t>(splice.added), 0);
  }
  for (int i = splice.first; i <= splice.first + splice.added; ++i) {
    const int width = measureLine(s, i);
    widths[static_cast<size_t>(i)] = width;
    if (s.widestKnown) s.widest = std::max(s.widest, width);
  }
}

void measureAllLines(EditState& s) {
  s.lineWidths.assign(static_cast<size_t>(s.buffer.lineCount()), 0);
  s.widest = 0;
  for (int i = 0; i < s.buffer.lineCount(); ++i) {
    s.lineWidths[static_cast<size_t>(i)] = measureLine(s, i);
    s.widest = std::max(s.widest, s.lineWidths[static_cast<size_t>(i)]);
  }
  s.widestKnown = true;
}

int widestLine(EditState& s) {
  if (!s.widestKnown) {
    s.widest = *std::max_element(s.lineWidths.begin(), s.lineWidths.end());
    s.widestKnown = true;
  }
  return s.widest;
}

namespace {

int maxTopLine(const EditState& s) { return std::max(0, s.buffer.lineCount() - visibleLineCount(s)); }

// How far the text can scroll left: its widest line (and the caret after it) to the right edge.
int maxXOffset(EditState& s) {
  const int needed = std::max(widestLine(s), xOfPosition(s, s.caret) + 1);
  return std::max(0, needed - formatWidth(s) + 1);
}

}  // namespace

void invalidateText(EditState& s) { InvalidateRect(s.window, nullptr, FALSE); }

void invalidateLines(EditState& s, int first, int last) {
  RECT client;
  GetClientRect(s.window, &client);
  const int h = lineHeight(s);
  const int top = first <= s.topLine ? client.top : s.format.top + (first - s.topLine) * h;
  const int bottom = last < 0 ? client.bottom : s.format.top + (last - s.topLine + 1) * h;
  // Rows at the edges of the view take the margins with them (a scrolled glyph may spill there).
  const RECT rows{client.left, top, client.right,
                  last >= 0 && last >= s.topLine + visibleLineCount(s) - 1 ? client.bottom : bottom};
  if (rows.bottom > rows.top && rows.top < client.bottom) InvalidateRect(s.window, &rows, FALSE);
}

void invalidateSelectionChange(EditState& s, int oldAnchor, int oldCaret) {
  const int low = std::min({oldAnchor, oldCaret, s.anchor, s.caret});
  const int high = std::max({oldAnchor, oldCaret, s.anchor, s.caret});
  invalidateLines(s, s.buffer.lineOf(low), s.buffer.lineOf(high));
}

bool scrollTo(EditState& s, int topLine, int xOffset) {
  topLine = std::clamp(topLine, 0, maxTopLine(s));
  // The present offset stays allowed even past the limit, which can shrink when text is deleted,
  // so a caret move does not jerk the view back; clampScroll does that.
  xOffset = std::clamp(xOffset, 0, std::max(s.xOffset, maxXOffset(s)));
  if (topLine == s.topLine && xOffset == s.xOffset) return false;
  s.topLine = topLine;
  s.xOffset = xOffset;
  invalidateText(s);
  updateScrollBars(s);
  return true;
}

void scrollCaretIntoView(EditState& s) {
  const int line = s.buffer.lineOf(s.caret);
  int top = s.topLine;
  if (line < top) top = line;
  if (line >= top + visibleLineCount(s)) top = line - visibleLineCount(s) + 1;
  const int x = xOfPosition(s, s.caret);
  const int width = formatWidth(s);
  int offset = s.xOffset;
  // Going a quarter of the width beyond the caret spares a scroll for every character: x 90 with
  // width 200 gives 40.
  if (x < offset) offset = std::max(0, x - width / 4);
  if (x >= offset + width) offset = x - width + width / 4 + 1;
  scrollTo(s, top, offset);
}

void clampScroll(EditState& s) {
  const int top = std::clamp(s.topLine, 0, maxTopLine(s));
  const int offset = std::clamp(s.xOffset, 0, maxXOffset(s));
  if (top != s.topLine || offset != s.xOffset) {
    s.topLine = top;
    s.xOffset = offset;
    invalidateText(s);
  }
  // Done even when the view stays put, since the number of lines or their widths may have changed
  // the range.
  updateScrollBars(s);
}

void updateScrollBars(EditState& s) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(s.window, GWL_STYLE));
  if (s.hasVerticalBar && (style & WS_VSCROLL)) {
    // The maximum is inclusive and the page is the visible lines: 100 lines with 20 visible let
    // the thumb reach 99 - 20 + 1 = 80, the same as maxTopLine. SIF_DISABLENOSCROLL greys a bar
    // with nothing to scroll instead of hiding it.
    SCROLLINFO v{sizeof(SCROLLINFO),
                 SIF_ALL | SIF_DISABLENOSCROLL,
                 0,
                 s.buffer.lineCount() - 1,
                 static_cast<UINT>(visibleLineCount(s)),
                 s.topLine,
                 0};
    SetScrollInfo(s.window, SB_VERT, &v, TRUE);
  }
  if (s.hasHorizontalBar && (style & WS_HSCROLL)) {
    const int width = formatWidth(s);
    // The range takes in the present offset, so the thumb still fits when the view is scrolled
    // past the widest line.
    const int range = std::max(widestLine(s), s.xOffset + width);
    SCROLLINFO h{
        sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0, range - 1, static_cast<UINT>(width), s.xOffset, 0};
    SetScrollInfo(s.window, SB_HORZ, &h, TRUE);
  }
}

}  // namespace platform::controls

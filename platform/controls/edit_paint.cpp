// The look of the "edit" control: the visible lines on the colours the parent chooses
// (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC when read-only or disabled), the selection in the
// highlight colours, and the caret as an inverted column. Only the lines the update area meets are
// drawn, so a long text paints as fast as a short one.
#include "platform/controls/edit_paint.h"

#include <algorithm>

#include "platform/controls/control_common.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/edit_view.h"

namespace platform::controls {
namespace {

struct LineColours {
  HBRUSH background;
  COLORREF text;
  bool showSelection;
};

void paintLine(HDC dc, const EditState& s, int line, int y, const LineColours& colours) {
  const int h = lineHeight(s);
  const RECT slot = intersect(RECT{s.format.left, y, s.format.right, y + h}, s.format);
  FillRect(dc, &slot, colours.background);
  if (line >= s.buffer.lineCount()) return;
  const int start = s.buffer.lineStart(line), end = s.buffer.lineEnd(line);
  const char* text = s.buffer.data() + start;
  const int originX = s.format.left - s.xOffset;
  SetTextColor(dc, colours.text);
  drawLineRun(dc, s.font, text, 0, end - start, originX, y, &s.tabs);
  if (!colours.showSelection) return;
  const int from = std::max(s.selectionStart(), start) - start, to = std::min(s.selectionEnd(), end) - start;
  if (from >= to) return;
  const int x1 = originX + textWidth(s.font, text, from, &s.tabs);
  const int x2 = originX + textWidth(s.font, text, to, &s.tabs);
  const RECT selected = intersect(RECT{x1, y, x2, y + h}, slot);
  fillSysColour(dc, selected, COLOR_HIGHLIGHT);
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  drawLineRun(dc, s.font, text, from, to, originX, y, &s.tabs);
}

void paintCaret(HDC dc, const EditState& s) {
  const POINT at = pointOfPosition(s, s.caret);
  const RECT caret = intersect(RECT{at.x, at.y, at.x + 1, at.y + lineHeight(s)}, s.format);
  if (!isEmptyRect(caret)) InvertRect(dc, &caret);
}

// The strips between the client edge and the formatting rectangle, where a scrolled line's glyphs
// may have spilled.
void paintMargins(HDC dc, const EditState& s, const RECT& client, HBRUSH background) {
  const RECT& f = s.format;
  const RECT strips[] = {{client.left, client.top, client.right, f.top},
                         {client.left, f.bottom, client.right, client.bottom},
                         {client.left, f.top, f.left, f.bottom},
                         {f.right, f.top, client.right, f.bottom}};
  for (const RECT& strip : strips) {
    const RECT r = intersect(strip, client);
    if (!isEmptyRect(r)) FillRect(dc, &r, background);
  }
}

HBRUSH editBackground(HWND window, HDC dc) {
  const DWORD style = styleOf(window);
  const bool passive = (style & ES_READONLY) || !IsWindowEnabled(window);
  return askParentColours(window, dc, passive ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
}

}  // namespace

void paintEdit(HWND window, HDC dc, const RECT& update, const EditState& s) {
  RECT client;
  GetClientRect(window, &client);
  const HGDIOBJ oldFont = selectFont(dc, s.font.font);
  const HBRUSH background = editBackground(window, dc);
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const LineColours colours{background, enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT),
                            s.focused || (styleOf(window) & ES_NOHIDESEL)};
  SetBkMode(dc, TRANSPARENT);
  const int h = lineHeight(s);
  const int firstRow = std::max(0, static_cast<int>(update.top - s.format.top) / h);
  const int rows = (static_cast<int>(s.format.bottom - s.format.top) + h - 1) / h;
  for (int row = firstRow; row < rows; ++row) {
    const int y = s.format.top + row * h;
    if (y >= update.bottom) break;
    paintLine(dc, s, s.topLine + row, y, colours);
  }
  paintMargins(dc, s, client, background);
  if (s.focused && enabled && s.anchor == s.caret) paintCaret(dc, s);
  SelectObject(dc, oldFont);
}

}  // namespace platform::controls

// Measuring, hit testing and drawing of control text lines.
#include "platform/controls/text_layout.h"

#include <algorithm>

namespace platform::controls {

HGDIOBJ selectFont(HDC dc, HFONT font) { return SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT)); }

FontMeasure FontMeasure::of(HFONT font) {
  FontMeasure m;
  m.font = font;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = selectFont(dc, font);
  GetTextMetricsA(dc, &m.metrics);
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    SIZE size{};
    GetTextExtentPoint32A(dc, &ch, 1, &size);
    m.advances[static_cast<size_t>(c)] = size.cx;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  int letters = 0;
  for (int c = 'A'; c <= 'Z'; ++c)
    letters += m.advances[static_cast<size_t>(c)] + m.advances[static_cast<size_t>(c + 32)];
  m.dialogBaseX = std::max(1, (letters / 26 + 1) / 2);
  return m;
}

int nextTabStop(const FontMeasure& font, const TabStops& tabs, int x) {
  const int step = std::max(1, 8 * static_cast<int>(font.metrics.tmAveCharWidth));
  if (tabs.size() == 1 && tabs[0] > 0) return (x / tabs[0] + 1) * tabs[0];
  for (int stop : tabs)
    if (stop > x) return stop;
  return (x / step + 1) * step;
}

int textWidth(const FontMeasure& font, const char* text, int count, const TabStops* tabs) {
  int x = 0;
  for (int i = 0; i < count; ++i)
    x = (text[i] == '\t' && tabs) ? nextTabStop(font, *tabs, x) : x + font.advance(text[i]);
  return x;
}

int indexAtX(const FontMeasure& font, const char* text, int count, int x, const TabStops* tabs) {
  int left = 0;
  for (int i = 0; i < count; ++i) {
    const int right = (text[i] == '\t' && tabs) ? nextTabStop(font, *tabs, left) : left + font.advance(text[i]);
    // Past the middle of a character the boundary after it is nearer.
    if (x < (left + right + 1) / 2) return i;
    left = right;
  }
  return count;
}

void drawLineRun(HDC dc, const FontMeasure& font, const char* line, int from, int to, int originX, int y,
                 const TabStops* tabs) {
  if (from >= to) return;
  int x = textWidth(font, line, from, tabs);
  int runStart = from;
  for (int i = from; i <= to; ++i) {
    const bool tab = i < to && line[i] == '\t' && tabs;
    if (i < to && !tab) continue;
    if (i > runStart) {
      TextOutA(dc, originX + x, y, line + runStart, i - runStart);
      x += textWidth(font, line + runStart, i - runStart, nullptr);
    }
    if (tab) x = nextTabStop(font, *tabs, x);
    runStart = i + 1;
  }
}

TabStops tabStopsFromDialogUnits(const FontMeasure& font, int count, const INT* units) {
  TabStops stops;
  for (int i = 0; i < count && units; ++i) stops.push_back(MulDiv(units[i], font.dialogBaseX, 4));
  return stops;
}

}  // namespace platform::controls

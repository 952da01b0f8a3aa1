// Measuring, hit testing and drawing of control text lines.
#include "platform/controls/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/system_text.h"

namespace platform::controls {

HGDIOBJ selectFont(HDC dc, HFONT font) { return SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT)); }

FontMeasure FontMeasure::of(HFONT font) {
  FontMeasure m;
  m.font = font;
  const FontObject* object = findFont(font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  m.face = object ? object->instance() : nullptr;
  if (m.face) {
    m.metrics = m.face->metrics();
    for (uint32_t c = 0; c < m.asciiAdvances.size(); ++c) m.asciiAdvances[c] = m.face->advance(c);
  }
  const auto printable = m.asciiAdvances.begin() + ' ';
  if (std::all_of(printable, m.asciiAdvances.begin() + '~' + 1, [&](int a) { return a == *printable; }))
    m.printableAdvance = *printable;
  int letters = 0;
  for (uint32_t c = 'A'; c <= 'Z'; ++c) letters += m.advance(c) + m.advance(c + 32);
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

namespace {

// Sixteen bytes, compared lane by lane.
using ByteLanes = signed char __attribute__((vector_size(16)));

// True when text[0..count) holds only printable ASCII, ' ' to '~' (a byte from 0x80 up is
// negative here). Sixteen bytes are tested at a time, the last sixteen taken whole, overlapping
// the ones before, so that no loop runs over a remainder of varying length.
bool isPrintableAscii(const char* text, int count) {
  if (count < static_cast<int>(sizeof(ByteLanes))) {
    for (int i = 0; i < count; ++i)
      if (text[i] < ' ' || text[i] > '~') return false;
    return true;
  }
  const auto outside = [text](int at) {
    ByteLanes bytes;
    std::memcpy(&bytes, text + at, sizeof bytes);
    return (bytes < ' ') | (bytes > '~');
  };
  ByteLanes found = outside(count - static_cast<int>(sizeof(ByteLanes)));
  for (int i = 0; i + static_cast<int>(sizeof(ByteLanes)) < count; i += static_cast<int>(sizeof(ByteLanes)))
    found |= outside(i);
  uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Calls f(index, left, right) for each character of text[0..count) until f answers true; answers
// the x after the last character laid out.
template <class F>
int layOut(const FontMeasure& font, const char* text, int count, const TabStops* tabs, F&& f) {
  const std::string_view run(text, static_cast<size_t>(count));
  int x = 0;
  for (size_t i = 0; i < run.size();) {
    const unsigned char byte = static_cast<unsigned char>(run[i]);
    // ASCII, most of any text, needs no decoding.
    const TextChar c = byte < 0x80 ? TextChar{byte, 1} : charAt(run, i);
    const int right = (c.codePoint == '\t' && tabs) ? nextTabStop(font, *tabs, x) : x + font.advance(c.codePoint);
    if (f(static_cast<int>(i), x, right)) return x;
    x = right;
    i += static_cast<size_t>(c.length);
  }
  return x;
}
}  // namespace

int textWidth(const FontMeasure& font, const char* text, int count, const TabStops* tabs) {
  // A fixed-pitch font's printable ASCII is measured by its length: an edit control measures
  // every line of its text when it takes it.
  if (font.printableAdvance > 0 && isPrintableAscii(text, count)) return count * font.printableAdvance;
  // Otherwise runs of ASCII other than a tab are summed from the table in a tight loop.
  int x = 0, i = 0;
  for (;;) {
    for (; i < count; ++i) {
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      if (byte >= 0x80 || byte == '\t') break;
      x += font.asciiAdvances[byte];
    }
    if (i == count) return x;
    const TextChar c = charAt(std::string_view(text, static_cast<size_t>(count)), static_cast<size_t>(i));
    x = (c.codePoint == '\t' && tabs) ? nextTabStop(font, *tabs, x) : x + font.advance(c.codePoint);
    i += c.length;
  }
}

int indexAtX(const FontMeasure& font, const char* text, int count, int x, const TabStops* tabs) {
  int index = count;
  // Past the middle of a character the boundary after it is nearer.
  layOut(font, text, count, tabs, [&](int i, int left, int right) {
    if (x >= (left + right + 1) / 2) return false;
    index = i;
    return true;
  });
  return index;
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

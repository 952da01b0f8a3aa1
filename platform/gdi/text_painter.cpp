// Glyph placement for text runs: advances, tab stops, the opaque cell and underlines.
#include "platform/gdi/text_painter.h"

#include <algorithm>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/system_text.h"

namespace platform {

namespace {
// Places the characters of a run from left to right and either measures or draws them. layOut is
// the one walk that both runWidth and paintRun use, so the measured width and the painted
// positions agree. It asks nextStop where a tab leads, but only when tab stops are given;
// otherwise a tab advances like another character.
int nextStop(const FontInstance& font, const TabStops& tabs, int x) {
  const int defaultStep = 8 * font.metrics().tmAveCharWidth;
  const int offset = x - tabs.origin;
  // With origin 10, a stop every 40 and x = 55, the offset 45 gives 10 + 2 * 40 = 90. An x already
  // on a stop moves to the next.
  if (tabs.count == 1 && tabs.stops[0] > 0) return tabs.origin + (offset / tabs.stops[0] + 1) * tabs.stops[0];
  for (int i = 0; i < tabs.count; ++i)
    if (tabs.stops[i] > offset) return tabs.origin + tabs.stops[i];
  return tabs.origin + (offset / defaultStep + 1) * defaultStep;
}

// Calls f(index, character, x) for each character of the run (index: where its bytes start) and
// answers the x after it.
template <class F>
int layOut(const FontInstance& font, const char* text, int count, int x, const TabStops* tabs, F&& f) {
  const std::string_view run(text, size_t(count));
  for (size_t i = 0; i < run.size();) {
    const TextChar c = charAt(run, i);
    f(int(i), c.codePoint, x);
    if (c.codePoint == '\t' && tabs) x = nextStop(font, *tabs, x);
    else x += font.advance(c.codePoint);
    i += size_t(c.length);
  }
  return x;
}
}  // namespace

TextRun stripPrefixes(const char* text, int count) {
  TextRun run;
  for (int i = 0; i < count; ++i) {
    if (text[i] == '&' && i + 1 < count) {
      ++i;
      // The index is taken before the byte is appended, so "a&bc" gives "abc" with 1 underlined. A
      // lone "&" at the end stays as text.
      if (text[i] != '&') run.underlined.push_back(int(run.text.size()));
    }
    run.text += text[i];
  }
  return run;
}

int runWidth(const FontInstance& font, const char* text, int count, int x, const TabStops* tabs) {
  // The start x matters because tab widths depend on it.
  return layOut(font, text, count, x, tabs, [](int, uint32_t, int) {}) - x;
}

void paintRun(const DeviceContext& dc, const FontInstance& font, POINT at, const TextRun& run, const RECT& clip,
              const TabStops* tabs) {
  const TEXTMETRICA& m = font.metrics();
  const int count = int(run.text.size());
  const int width = runWidth(font, run.text.data(), count, at.x, tabs);
  Painter painter(*dc.surface, clip);
  // The background goes down first, since glyph coverage is blended over what is already there.
  if (dc.bkMode == OPAQUE)
    painter.fillRect(RECT{at.x, at.y, at.x + width, at.y + m.tmHeight}, Ink::solid(dc.resolve(dc.bkColour)));
  const uint32_t colour = dc.resolve(dc.textColour);
  const int baseline = at.y + m.tmAscent;
  // Heights below 32 give one pixel, 32 gives two.
  const int thickness = std::max<int>(1, m.tmHeight / 16);
  const Ink line = Ink::solid(colour);
  layOut(font, run.text.data(), count, at.x, tabs, [&](int i, uint32_t c, int x) {
    // An expanded tab gets no glyph, underline or strike-out.
    if (c == '\t' && tabs) return;
    const FontInstance::Glyph& g = font.glyph(c);
    if (!g.coverage.empty()) painter.blend(x + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), g.width, colour);
    // layOut passes first-byte indexes, the same unit as `underlined`.
    if (m.tmUnderlined || std::find(run.underlined.begin(), run.underlined.end(), i) != run.underlined.end())
      painter.fillRect(RECT{x, baseline + 1, x + font.advance(c), baseline + 1 + thickness}, line);
    if (m.tmStruckOut) {
      const int y = baseline - m.tmAscent / 3;
      painter.fillRect(RECT{x, y, x + font.advance(c), y + thickness}, line);
    }
  });
}

}  // namespace platform

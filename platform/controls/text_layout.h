// Text of one line as the text controls lay it out: a font measured once, tab stops, widths,
// hit testing and drawing, so that what is measured is exactly what is drawn.
#pragma once

#include <array>
#include <vector>

#include "platform/gdi/font_instance.h"
#include "platform/win32.h"

namespace platform::controls {

// A font's metrics and the advances of its characters (the layer's text extent is the sum of the
// advances, so they answer every width).
struct FontMeasure {
  HFONT font = nullptr;  // null: the system font, which a DC selects by default
  const FontInstance* face = nullptr;  // the face at its size, shared by every font asking the same
  TEXTMETRICA metrics{};
  // The average width that dialog units count in: the width of "A".."Z" "a".."z" / 26, rounded.
  int dialogBaseX = 1;

  // The advances of the ASCII characters, kept here: a long text is measured mostly from them.
  std::array<int, 128> asciiAdvances{};
  // The advance every printable ASCII character (' ' to '~') has in a fixed-pitch font; 0 when
  // they differ.
  int printableAdvance = 0;

  static FontMeasure of(HFONT font);
  int lineHeight() const { return metrics.tmHeight > 0 ? metrics.tmHeight : 1; }
  int advance(uint32_t codePoint) const {
    if (codePoint < asciiAdvances.size()) return asciiAdvances[codePoint];
    return face ? face->advance(codePoint) : 0;
  }
};

// Tab stops in pixels from the start of the line, as TabbedTextOut takes them: none means one
// every 8 average widths; one value means one every that many pixels; several are the stops
// themselves, and the 8-width spacing after the last. A null TabStops pointer draws tabs as
// characters.
using TabStops = std::vector<int>;

int nextTabStop(const FontMeasure& font, const TabStops& tabs, int x);
// Width of text[0..count), which holds whole characters.
int textWidth(const FontMeasure& font, const char* text, int count, const TabStops* tabs);
// The character boundary (0..count, never inside a character) nearest to x, measured from the
// start of the text.
int indexAtX(const FontMeasure& font, const char* text, int count, int x, const TabStops* tabs);
// Draws text[from..to) of a line whose start lies at originX, with the DC's font, text colour and
// background mode; tab gaps are left untouched.
void drawLineRun(HDC dc, const FontMeasure& font, const char* line, int from, int to, int originX, int y,
                 const TabStops* tabs);
// Tab stops given in dialog units (a quarter of dialogBaseX each) as pixels.
TabStops tabStopsFromDialogUnits(const FontMeasure& font, int count, const INT* units);

// Selects the font (the system font when null) into the DC; answers what it replaced.
HGDIOBJ selectFont(HDC dc, HFONT font);

}  // namespace platform::controls

// Draws and measures runs of system text in a DC's font, tabs and mnemonic underlines included.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_instance.h"

namespace platform {

// Where tabs stop: none means one every eight average character widths, one value means a stop
// every that many pixels, more values are the stops themselves (then the default spacing again).
struct TabStops {
  int count = 0;
  const INT* stops = nullptr;
  int origin = 0;  // the x from which stops count
};

// A run of text as it will be drawn: the bytes shown and which characters are underlined (by the
// index of their first byte).
struct TextRun {
  std::string text;
  std::vector<int> underlined;
};

// Takes mnemonic prefixes out of `text`: "&x" underlines the character x, "&&" shows one "&".
TextRun stripPrefixes(const char* text, int count);
// Width of a run in pixels, starting at x (tabs are expanded only when `tabs` is given).
int runWidth(const FontInstance& font, const char* text, int count, int x, const TabStops* tabs);

// Draws a run with its cell's top-left at device point `at`, in the DC's text colour, on the
// DC's background colour when its mode is OPAQUE, clipped to `clip` (device pixels).
void paintRun(const DeviceContext& dc, const FontInstance& font, POINT at, const TextRun& run, const RECT& clip,
              const TabStops* tabs);

}  // namespace platform

// The rasteriser: a painter bound to one surface and clip rectangle, working in device pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/ink.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/thick_stroke.h"

namespace platform {

class ShapeMask;

// The on/off pattern of a styled (dashed or dotted) one-pixel pen.
struct DashPattern {
  const uint8_t* lengths = nullptr;  // alternating on and off run lengths
  int count = 0;
  int period = 0;

  // Whether pixel `step` of a path, counted from its start, falls on a dash.
  bool on(int64_t step) const {
    int phase = int(step % period), run = 0;
    while (phase >= lengths[run]) phase -= lengths[run++];
    return run % 2 == 0;
  }
};

// Every operation clips to the clip rectangle first and returns at once when nothing remains.
// Rectangles are inclusive-exclusive; lines exclude their end point.
class Painter {
 public:
  // `clip` is cut to the surface's bounds.
  Painter(Surface& surface, const RECT& clip);

  Surface& surface() const { return surface_; }
  const RECT& clip() const { return clip_; }

  void fillRect(const RECT& rect, const Ink& ink);
  // Fills row runs, each cut to the clip: how wide pens are painted without a shape mask.
  void fillSpans(const std::vector<Span>& spans, const Ink& ink);
  // A one-pixel line from `from` up to, not including, `to`. With a dash pattern the gaps take
  // `gaps` when it is visible and are left alone otherwise.
  void line(POINT from, POINT to, const Ink& pen, const DashPattern* dashes = nullptr, const Ink* gaps = nullptr);
  // A geometric pen `width` pixels wide with round ends along one segment, each pixel once.
  void thickLine(POINT from, POINT to, int width, const Ink& pen);
  // The outline of a rectangle through the inclusive corners of `border` with such a pen, each
  // pixel once; false, and nothing painted, when forEachFrameRun cannot take it.
  bool paintFrame(const RECT& border, int width, const Ink& pen);
  // Paints the pen pixels of `mask` with `pen`, its brush pixels with `brush` and its gap pixels
  // with `gaps`.
  void paint(const ShapeMask& mask, const Ink& pen, const Ink& brush, const Ink& gaps = Ink::none());
  // Sets one pixel, ignoring raster operations as GDI's SetPixel does.
  void setPixel(int x, int y, uint32_t colour);
  // Blends `colour` over the pixels of an 8-bit coverage map whose top-left is at (x, y).
  void blend(int x, int y, int width, int height, const uint8_t* coverage, int pitch, uint32_t colour);
  // dest = rop3(pattern, source, dest) over `rect`; (sx, sy) is the source pixel of rect's corner.
  void blit(const RECT& rect, const Surface* source, int sx, int sy, const Ink& pattern, DWORD rop);

 private:
  void fillSpan(int y, int x0, int x1, const Ink& ink);
  RECT clipped(const RECT& rect) const;

  Surface& surface_;
  RECT clip_;
};

}  // namespace platform

// The rasteriser's pixel loops: spans, lines, labelled shapes, glyph blending and blits.
#include "platform/gdi/painter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/line_trace.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/shape_mask.h"

namespace platform {

namespace {
// Stores one pixel value along a run four pixels at a store: the runs of wide pens and fills are
// most of a repaint's pixels, and the compiler keeps a plain loop to one pixel a store.
void storeRun(uint32_t* d, int n, uint32_t v) {
  typedef uint32_t Four __attribute__((vector_size(16)));
  const Four four = {v, v, v, v};
  // memcpy lets the store start at any pixel, with no 16-byte alignment needed. A run of 10 takes
  // two of these stores and two single ones.
  for (; n >= 4; n -= 4, d += 4) std::memcpy(d, &four, sizeof four);
  for (; n > 0; --n) *d++ = v;
}

// One run of a solid ink: a mode whose result ignores the pixel below is one value stored along
// the run; the others read each pixel.
template <int M>
void paintRun(uint32_t* row, int x0, int x1, uint32_t p) {
  if constexpr (M == R2_COPYPEN || M == R2_NOTCOPYPEN || M == R2_BLACK || M == R2_WHITE) {
    // The 0 stands in for a destination these modes never read. An empty or reversed run gives n
    // <= 0, and storeRun then writes nothing.
    storeRun(row + x0, x1 - x0, rop2<M>(p, 0));
  } else {
    for (int x = x0; x < x1; ++x) row[x] = rop2<M>(p, row[x]);
  }
}
}  // namespace

// Cuts the clip to the surface once, so the pixel loops can index rows without testing the surface
// bounds again. A clip that misses the surface collapses to zero width or height instead of
// staying reversed.
Painter::Painter(Surface& surface, const RECT& clip) : surface_(surface) {
  clip_.left = std::max<LONG>(clip.left, 0);
  clip_.top = std::max<LONG>(clip.top, 0);
  clip_.right = std::min<LONG>(clip.right, surface.width);
  clip_.bottom = std::min<LONG>(clip.bottom, surface.height);
  if (clip_.right < clip_.left) clip_.right = clip_.left;
  if (clip_.bottom < clip_.top) clip_.bottom = clip_.top;
}

// The result may be empty but is never reversed, so callers can loop over it directly.
RECT Painter::clipped(const RECT& r) const {
  RECT c{std::max(r.left, clip_.left), std::max(r.top, clip_.top), std::min(r.right, clip_.right),
         std::min(r.bottom, clip_.bottom)};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

void Painter::fillRect(const RECT& rect, const Ink& ink) {
  if (!ink.visible) return;
  const RECT r = clipped(rect);
  for (int y = r.top; y < r.bottom; ++y) fillSpan(y, r.left, r.right, ink);
}

void Painter::fillSpans(const std::vector<Span>& spans, const Ink& ink) {
  if (!ink.visible) return;
  // Spans arrive unclipped. One that lies wholly left or right of the clip ends up with x0 >= x1,
  // which fillSpan drops.
  for (const Span& s : spans)
    if (s.y >= clip_.top && s.y < clip_.bottom)
      fillSpan(s.y, std::max<int>(s.x0, clip_.left), std::min<int>(s.x1, clip_.right), ink);
}

// [x0, x1) of row y, already clipped.
void Painter::fillSpan(int y, int x0, int x1, const Ink& ink) {
  if (x0 >= x1) return;
  uint32_t* row = &surface_.pixels[size_t(y) * size_t(surface_.width)];
  if (ink.hatch < 0) {
    const uint32_t p = ink.colour;
    // The mode reaches the lambda as a type, so paintRun is picked once for the span and not once
    // for each pixel.
    withRop2(ink.rop2, [row, x0, x1, p](auto mode) { paintRun<decltype(mode)::value>(row, x0, x1, p); });
    return;
  }
  // The C++ remainder keeps the sign of its left operand, so 8 is added and the remainder taken
  // again. Row 3 with origin 5 gives -2, then 6, and the pattern runs unbroken across its origin.
  const int py = ((y - ink.hatchOrigin.y) % 8 + 8) % 8;
  withRop2(ink.rop2, [&](auto mode) {
    constexpr int M = decltype(mode)::value;
    for (int x = x0; x < x1; ++x) {
      const int px = ((x - ink.hatchOrigin.x) % 8 + 8) % 8;
      if (hatchCovers(ink.hatch, px, py)) row[x] = rop2<M>(ink.colour, row[x]);
      else if (ink.opaqueGaps) row[x] = rop2<M>(ink.background, row[x]);
    }
  });
}

// Draws a one-pixel line that leaves out `to`, so joined segments do not paint the shared point
// twice, which would matter in modes such as XOR. With a dash pattern, a null `gaps` leaves the
// pixels between dashes alone.
void Painter::line(POINT from, POINT to, const Ink& pen, const DashPattern* dashes, const Ink* gaps) {
  if (!pen.visible || clip_.left >= clip_.right || clip_.top >= clip_.bottom) return;
  if (!dashes || dashes->period <= 0) {
    LineWalk w;
    if (!walkLine(from, to, clip_, w)) return;
    // The hot loop of every repaint: a pointer walk with no clip test and no per-pixel dispatch.
    const ptrdiff_t pitch = surface_.width;
    // Both steps are offsets in the pixel array. On a surface 100 wide, a mostly horizontal line
    // going right and up has a majorStep of 1 and a minorStep of -100.
    const ptrdiff_t majorStep = w.majorDx + w.majorDy * pitch, minorStep = w.minorDx + w.minorDy * pitch;
    uint32_t* d = &surface_.pixels[size_t(w.y) * size_t(pitch) + size_t(w.x)];
    const uint32_t p = pen.colour;
    withRop2(pen.rop2, [&](auto mode) {
      int64_t rem = w.rem;
      for (int64_t i = 0; i < w.count; ++i) {
        *d = rop2<decltype(mode)::value>(p, *d);
        d += majorStep;
        rem += w.twoMinor;
        // One subtraction is enough: rem starts below twoMajor and twoMinor never exceeds
        // twoMajor.
        if (rem >= w.twoMajor) {
          rem -= w.twoMajor;
          d += minorStep;
        }
      }
    });
    return;
  }
  // Styled pens are rare and short; a per-pixel lookup of the pattern is plenty.
  traceLine(from, to, clip_, [&](int x, int y, int step) {
    // The step counts from the unclipped start, so cutting the line at the clip does not shift its
    // dashes.
    const Ink* ink = dashes->on(step) ? &pen : gaps;
    if (ink && ink->visible) fillSpan(y, x, x + 1, Ink::solid(ink->colour, ink->rop2));
  });
}

void Painter::thickLine(POINT from, POINT to, int width, const Ink& pen) {
  if (!pen.visible || clip_.left >= clip_.right || clip_.top >= clip_.bottom) return;
  const ThickSegment segment(from, to, width);
  const uint32_t p = pen.colour;
  const size_t pitch = size_t(surface_.width);
  // Many short runs: the raster operation is chosen once a segment, not once a run.
  withRop2(pen.rop2, [&](auto mode) {
    uint32_t* const pixels = surface_.pixels.data();
    // paintRun does no clipping of its own, so the runs have to come back already cut to clip_.
    segment.forEachRun(clip_, [pixels, pitch, p](int y, int x0, int x1) {
      paintRun<decltype(mode)::value>(pixels + size_t(y) * pitch, x0, x1, p);
    });
  });
}

// An invisible pen or an empty clip counts as done and answers true, so false can only come from
// forEachFrameRun.
bool Painter::paintFrame(const RECT& border, int width, const Ink& pen) {
  if (!pen.visible || clip_.left >= clip_.right || clip_.top >= clip_.bottom) return true;
  const uint32_t p = pen.colour;
  const size_t pitch = size_t(surface_.width);
  uint32_t* const pixels = surface_.pixels.data();
  bool painted = false;
  withRop2(pen.rop2, [&](auto mode) {
    painted = forEachFrameRun(border, width, clip_, [pixels, pitch, p](int y, int x0, int x1) {
      paintRun<decltype(mode)::value>(pixels + size_t(y) * pitch, x0, x1, p);
    });
  });
  return painted;
}

// Joins neighbouring pixels with the same label into one run for fillSpan. Three kPen pixels
// followed by two kBrush pixels from x = 10 become [10, 13) in the pen and [13, 15) in the brush.
// Runs with another label or an invisible ink leave the surface untouched.
void Painter::paint(const ShapeMask& mask, const Ink& pen, const Ink& brush, const Ink& gaps) {
  if (mask.empty()) return;
  // The cut also keeps mask.at inside the mask's own box.
  const RECT box = clipped(mask.box());
  for (int y = box.top; y < box.bottom; ++y) {
    int x = box.left;
    while (x < box.right) {
      const ShapeMask::Label label = mask.at(x, y);
      int end = x + 1;
      while (end < box.right && mask.at(end, y) == label) ++end;
      if (label == ShapeMask::kPen && pen.visible) fillSpan(y, x, end, pen);
      else if (label == ShapeMask::kBrush && brush.visible) fillSpan(y, x, end, brush);
      else if (label == ShapeMask::kGap && gaps.visible) fillSpan(y, x, end, gaps);
      x = end;
    }
  }
}

void Painter::setPixel(int x, int y, uint32_t colour) {
  if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
  // Replaces the pixel outright, with no R2_ mode applied.
  surface_.at(x, y) = colour & kPixelMask;
}

void Painter::blend(int x, int y, int width, int height, const uint8_t* coverage, int pitch, uint32_t colour) {
  const RECT r = clipped(RECT{x, y, x + width, y + height});
  const uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
  for (int py = r.top; py < r.bottom; ++py) {
    // Coverage is indexed from the unclipped corner, so a glyph cut by the clip keeps its shape:
    // with y = -3, surface row 0 reads coverage row 3.
    const uint8_t* cov = coverage + size_t(py - y) * size_t(pitch);
    uint32_t* row = &surface_.pixels[size_t(py) * size_t(surface_.width)];
    for (int px = r.left; px < r.right; ++px) {
      const uint32_t a = cov[px - x];
      if (a == 0) continue;
      if (a == 255) {
        row[px] = colour & kPixelMask;
        continue;
      }
      const uint32_t d = row[px];
      const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
      // Mean of text and destination weighted by coverage, with 127 added to round to nearest.
      // Colour 1 over 0 at a = 200 gives 327 / 255 = 1, where plain truncation would give 0.
      const uint32_t nr = (cr * a + dr * (255 - a) + 127) / 255;
      const uint32_t ng = (cg * a + dg * (255 - a) + 127) / 255;
      const uint32_t nb = (cb * a + db * (255 - a) + 127) / 255;
      row[px] = (nr << 16) | (ng << 8) | nb;
    }
  }
}

// Clips the destination, cuts it to what the source can supply, then combines pixel by pixel as
// rop asks. A null source is accepted when rop does not read one.
void Painter::blit(const RECT& rect, const Surface* source, int sx, int sy, const Ink& pattern, DWORD rop) {
  RECT r = clipped(rect);
  const bool usesSource = rop3UsesSource(rop);
  if (usesSource) {
    if (!source) return;
    // Only pixels that exist in the source are copied; the rest of the destination is left alone.
    const int dx = sx - rect.left, dy = sy - rect.top;
    // dx and dy lead from destination to source coordinates. With rect.left = 10, sx = 0 and a
    // source 50 wide, dx is -10 and the columns are held to 10..60.
    r = RECT{std::max<LONG>(r.left, -dx), std::max<LONG>(r.top, -dy), std::min<LONG>(r.right, source->width - dx),
             std::min<LONG>(r.bottom, source->height - dy)};
    // The source corner follows the cut destination corner, or the image would shift whenever its
    // left or top is clipped.
    sx = r.left + dx;
    sy = r.top + dy;
  }
  // Has to come before the copy: the cut above can leave reversed edges, whose negative size would
  // become a huge size_t.
  if (r.left >= r.right || r.top >= r.bottom) return;
  const int w = r.right - r.left;
  // A blit within one surface may overlap itself, so its source rows are copied out first.
  std::vector<uint32_t> copy;
  if (usesSource) {
    copy.resize(size_t(w) * size_t(r.bottom - r.top));
    for (int y = 0; y < r.bottom - r.top; ++y)
      std::memcpy(&copy[size_t(y) * size_t(w)], &source->pixels[size_t(sy + y) * size_t(source->width) + size_t(sx)],
                  size_t(w) * sizeof(uint32_t));
  }
  const bool usesPattern = rop3UsesPattern(rop);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = &surface_.pixels[size_t(y) * size_t(surface_.width)];
    const uint32_t* src = usesSource ? &copy[size_t(y - r.top) * size_t(w)] : nullptr;
    if (rop == SRCCOPY) {
      // memcpy is allowed because src points into the copy and so cannot overlap the row.
      std::memcpy(row + r.left, src, size_t(w) * sizeof(uint32_t));
      continue;
    }
    const int py = ((y - pattern.hatchOrigin.y) % 8 + 8) % 8;
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t s = src ? src[x - r.left] : 0;
      uint32_t p = pattern.colour;
      // A hatch gap feeds the background colour into the operation, without the opaqueGaps test
      // that fillSpan makes.
      if (usesPattern && pattern.hatch >= 0 &&
          !hatchCovers(pattern.hatch, ((x - pattern.hatchOrigin.x) % 8 + 8) % 8, py))
        p = pattern.background;
      row[x] = rop == SRCINVERT ? (row[x] ^ s) & kPixelMask : rop3(rop, p, s, row[x]);
    }
  }
}

}  // namespace platform

// The GDI drawing calls: a thin adapter from logical coordinates and DC state to the painter.
#include <algorithm>
#include <vector>

#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/ellipse_raster.h"
#include "platform/gdi/polygon_raster.h"
#include "platform/gdi/shape_mask.h"
#include "platform/gdi/thick_stroke.h"

using namespace platform;

namespace {
// The platform's own dash patterns for one-pixel styled pens (on, off, ...).
const uint8_t kDash[] = {18, 6};
const uint8_t kDot[] = {3, 3};
const uint8_t kDashDot[] = {9, 6, 3, 6};
const uint8_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};

const DashPattern* dashesOf(int style) {
  static const DashPattern patterns[] = {{kDash, 2, 24}, {kDot, 2, 6}, {kDashDot, 4, 24}, {kDashDotDot, 6, 24}};
  if (style < PS_DASH || style > PS_DASHDOTDOT) return nullptr;
  return &patterns[style - PS_DASH];
}

// What fills the gaps of a styled pen: the background colour when the mode is opaque.
Ink gapInk(const DeviceContext& dc) {
  return dc.bkMode == OPAQUE ? Ink::solid(dc.resolve(dc.bkColour), dc.rop2) : Ink::none();
}

std::vector<POINT> toDevice(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> device(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) device[size_t(i)] = dc.toDevice(points[i].x, points[i].y);
  return device;
}

// Starts a shape mask over `extent` cut to the DC's clip; false when nothing is left to draw.
bool startMask(const DeviceContext& dc, const RECT& extent, ShapeMask& mask) {
  const RECT clip = dc.painter().clip();
  const RECT box{std::max(extent.left, clip.left), std::max(extent.top, clip.top), std::min(extent.right, clip.right),
                 std::min(extent.bottom, clip.bottom)};
  if (box.left >= box.right || box.top >= box.bottom) return false;
  mask.reset(box);
  return true;
}

// Whether the ink's pixels ignore what lies below them: painting one twice, or over another ink,
// leaves what painting it once over anything leaves.
bool coversBelow(const Ink& ink) {
  return ink.rop2 == R2_COPYPEN || ink.rop2 == R2_NOTCOPYPEN || ink.rop2 == R2_BLACK || ink.rop2 == R2_WHITE;
}

// The segments of a wide pen's path painted one by one, overlapping where they join: only for a
// pen that covers what lies below, which then needs no runs sorted and merged.
void strokeSegments(Painter& painter, const std::vector<POINT>& path, bool closed, int width, const Ink& pen) {
  const size_t count = path.size();
  const size_t segments = closed ? count : count - 1;
  for (size_t i = 0; i < segments; ++i) painter.thickLine(path[i], path[(i + 1) % count], width, pen);
}

// Whether the path runs round a rectangle with level and upright sides (four corners, closed or
// back to the first): its inclusive corners then go to `corners`.
bool axisRectangle(const std::vector<POINT>& path, bool closed, RECT& corners) {
  if (path.size() != (closed ? 4u : 5u)) return false;
  if (!closed && (path[4].x != path[0].x || path[4].y != path[0].y)) return false;
  const POINT a = path[0], b = path[1], c = path[2], d = path[3];
  const bool levelFirst = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
  const bool uprightFirst = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
  if (!levelFirst && !uprightFirst) return false;
  corners = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return true;
}

// Strokes a path of device points with the DC's pen.
void stroke(const DeviceContext& dc, const std::vector<POINT>& path, bool closed) {
  const Ink pen = dc.penInk();
  if (!pen.visible || path.size() < 2) return;
  const int count = int(path.size());
  if (dc.penWidth() > 1) {
    // Row runs rather than a shape mask: a short wide segment costs its pixels, not its box.
    Painter painter = dc.painter();
    if ((count == 2 && !closed) || coversBelow(pen)) {
      // A rectangle's outline (as the drawing area draws one) goes a row at a time.
      RECT corners;
      if (axisRectangle(path, closed, corners) && painter.paintFrame(corners, dc.penWidth(), pen)) return;
      strokeSegments(painter, path, closed, dc.penWidth(), pen);
      return;
    }
    std::vector<Span> spans;
    thickStrokeSpans(path.data(), count, closed, dc.penWidth(), painter.clip(), spans);
    painter.fillSpans(spans, pen);
    return;
  }
  const DashPattern* dashes = dashesOf(dc.penStyle());
  const Ink gaps = gapInk(dc);
  Painter painter = dc.painter();
  const int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i) painter.line(path[size_t(i)], path[size_t((i + 1) % count)], pen, dashes, &gaps);
}

// Fills a polygon of device points with the brush and outlines it with the pen, each pixel once.
void fillAndStroke(const DeviceContext& dc, const std::vector<POINT>& path) {
  const Ink pen = dc.penInk();
  const bool solidPen = pen.visible && !dashesOf(dc.penStyle());
  Painter painter = dc.painter();
  const int count = int(path.size());
  // Reused from shape to shape: a repaint fills thousands of small polygons.
  static thread_local std::vector<Span> outline, inside;
  if (dc.penWidth() > 1 && pen.visible && coversBelow(pen)) {
    // The pen covers whatever the brush leaves under it: the whole inside is filled first and
    // the segments go over it, with no outline runs to sort, merge and cut out of the inside.
    const Ink brush = dc.brushInk();
    if (brush.visible) {
      outline.clear();
      insideSpans(path.data(), count, dc.polyFillMode, painter.clip(), outline, inside);
      painter.fillSpans(inside, brush);
    }
    strokeSegments(painter, path, true, dc.penWidth(), pen);
    return;
  }
  // The brush keeps off the outline even where the pen leaves it alone (a styled pen's gaps).
  outline.clear();
  if (dc.penWidth() > 1) thickStrokeSpans(path.data(), count, true, dc.penWidth(), painter.clip(), outline);
  else if (pen.visible) outlineSpans(path.data(), count, true, painter.clip(), outline);
  insideSpans(path.data(), count, dc.polyFillMode, painter.clip(), outline, inside);
  if (solidPen) painter.fillSpans(outline, pen);
  painter.fillSpans(inside, dc.brushInk());
  if (pen.visible && !solidPen) stroke(dc, path, true);
}

RECT normalised(const DeviceContext& dc, int left, int top, int right, int bottom) {
  return dc.toDevice(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
}

BOOL drawEllipse(HDC handle, const EllipseShape& base, bool outline, bool inside) {
  const DeviceContext* dc = findDC(handle);
  if (!dc) return FALSE;
  EllipseShape shape = base;
  shape.penWidth = dc->penWidth();
  shape.clockwise = dc->arcDirection == AD_CLOCKWISE;
  const Ink pen = dc->penInk();
  const DashPattern* dashes = dashesOf(dc->penStyle());
  if (!inside && !shape.pie && (!dashes || shape.penWidth > 1)) {
    // A bare curve touches each pixel once by itself: its runs go straight to the surface.
    static thread_local std::vector<Span> curve;
    if (!outline || !pen.visible) return TRUE;
    Painter painter = dc->painter();
    curveSpans(shape, painter.clip(), curve);
    painter.fillSpans(curve, pen);
    return TRUE;
  }
  ShapeMask mask;
  if (!startMask(*dc, extentOf(shape), mask)) return TRUE;
  labelEllipse(shape, outline && pen.visible, inside, mask);
  // A styled pen counts its pattern along the curve, as along a line.
  if (outline && pen.visible && dashes && shape.penWidth == 1) {
    const std::vector<POINT> path = outlinePath(shape, mask.box());
    for (size_t i = 0; i < path.size(); ++i)
      if (!dashes->on(int64_t(i))) mask.setGap(path[i].x, path[i].y);
  }
  dc->painter().paint(mask, pen, inside ? dc->brushInk() : Ink::none(), gapInk(*dc));
  return TRUE;
}

EllipseShape shapeOf(const DeviceContext& dc, int left, int top, int right, int bottom) {
  EllipseShape shape;
  shape.box = normalised(dc, left, top, right, bottom);
  return shape;
}

EllipseShape partialShapeOf(HDC handle, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const DeviceContext* dc = findDC(handle);
  if (!dc) return EllipseShape{};
  EllipseShape shape = shapeOf(*dc, l, t, r, b);
  shape.partial = true;
  shape.start = dc->toDevice(xs, ys);
  shape.end = dc->toDevice(xe, ye);
  return shape;
}
}  // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  const DeviceContext* context = findDC(dc);
  if (!context) return CLR_INVALID;
  const POINT p = context->toDevice(x, y);
  const uint32_t pixel = context->resolve(colour);
  context->painter().setPixel(p.x, p.y, pixel);
  return colorrefOf(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  const DeviceContext* context = findDC(dc);
  if (!context) return CLR_INVALID;
  const POINT p = context->toDevice(x, y);
  const RECT& clip = context->clip;
  if (p.x < clip.left || p.x >= clip.right || p.y < clip.top || p.y >= clip.bottom) return CLR_INVALID;
  return colorrefOf(context->surface->at(p.x, p.y));
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  stroke(*context, {context->toDevice(context->position.x, context->position.y), context->toDevice(x, y)}, false);
  context->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  const DeviceContext* context = findDC(dc);
  if (!context || !points || count < 2) return FALSE;
  stroke(*context, toDevice(*context, points, count), false);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  const DeviceContext* context = findDC(dc);
  if (!context || !points || count < 2) return FALSE;
  fillAndStroke(*context, toDevice(*context, points, count));
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  const DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  const RECT r = normalised(*context, left, top, right, bottom);
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  const Ink pen = context->penInk();
  if (!pen.visible) {
    // Without a pen the inside is all there is, and it stops short of the right and bottom edges.
    context->painter().fillRect(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, context->brushInk());
    return TRUE;
  }
  // The border runs through the last column and row inside the rectangle.
  const POINT corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  const std::vector<POINT> path(corners, corners + 4);
  if (context->penWidth() > 1 && coversBelow(pen)) {
    // A wide pen covers the border lines and a pixel beyond them: the brush needs only the box
    // the pen leaves, and the pen's pixels go a row at a time, each once.
    Painter painter = context->painter();
    const int width = context->penWidth(), reach = width / 2;
    const RECT border{r.left, r.top, r.right - 1, r.bottom - 1};
    painter.fillRect(RECT{border.left + reach + 1, border.top + reach + 1, border.right - reach, border.bottom - reach},
                     context->brushInk());
    if (!painter.paintFrame(border, width, pen)) strokeSegments(painter, path, true, width, pen);
    return TRUE;
  }
  fillAndStroke(*context, path);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  const DeviceContext* context = findDC(dc);
  return context ? drawEllipse(dc, shapeOf(*context, left, top, right, bottom), true, true) : FALSE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
  if (!findDC(dc)) return FALSE;
  return drawEllipse(dc, partialShapeOf(dc, l, t, r, b, xStart, yStart, xEnd, yEnd), true, false);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
  if (!findDC(dc)) return FALSE;
  EllipseShape shape = partialShapeOf(dc, l, t, r, b, xStart, yStart, xEnd, yEnd);
  shape.pie = true;
  return drawEllipse(dc, shape, true, true);
}

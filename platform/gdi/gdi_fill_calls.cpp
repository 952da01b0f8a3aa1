// Rectangle fills that ignore the pen and ROP2 (FillRect, FrameRect, InvertRect), and the blits.
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/raster_op.h"

using namespace platform;

namespace {
// A brush fills as if drawn in R2_COPYPEN: these calls ignore the DC's ROP2.
Ink copyInk(const DeviceContext& dc, HBRUSH brush) {
  Ink ink = dc.brushInk(brush);
  ink.rop2 = R2_COPYPEN;
  return ink;
}

// The lookup checks the kind as well, so a pen or font handle fails here just as an unknown one
// does.
bool usableBrush(HBRUSH brush) { return findBrush(brush) != nullptr; }
}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const DeviceContext* context = findDC(dc);
  if (!context || !rect || !usableBrush(brush)) return 0;
  context->painter().fillRect(context->toDevice(*rect), copyInk(*context, brush));
  return 1;
}

// The rectangle is mapped first, so the frame is one device pixel thick whatever the mapping. The
// top and bottom rows take the full width and the sides run between them, so no corner is painted
// twice: a 4 x 3 rectangle gets rows 0 and 2 whole, plus columns 0 and 3 of row 1, 10 pixels in
// all.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const DeviceContext* context = findDC(dc);
  if (!context || !rect || !usableBrush(brush)) return 0;
  const RECT r = context->toDevice(*rect);
  // An empty rectangle counts as success with nothing painted.
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  const Ink ink = copyInk(*context, brush);
  Painter painter = context->painter();
  painter.fillRect(RECT{r.left, r.top, r.right, r.top + 1}, ink);
  // In a rectangle one row high the bottom row is the top row, already painted.
  if (r.bottom - r.top > 1) painter.fillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, ink);
  painter.fillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, ink);
  if (r.right - r.left > 1) painter.fillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, ink);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  const DeviceContext* context = findDC(dc);
  if (!context || !rect) return FALSE;
  // R2_NOT flips what is on the surface and ignores the ink's colour, so the 0 has no effect.
  context->painter().fillRect(context->toDevice(*rect), Ink::solid(0, R2_NOT));
  return TRUE;
}

namespace {
// The destination rectangle of a blit, its width and height normalised.
RECT blitRect(const DeviceContext& dc, int x, int y, int width, int height) {
  // A negative size extends left or up from the given point: x = 10 with width -4 covers 6 up to
  // 10.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  return dc.toDevice(RECT{x, y, x + width, y + height});
}
}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  const DeviceContext* context = findDC(dc);
  // The blit below passes no source surface, so an operation that reads one, such as SRCCOPY, is
  // refused; PATCOPY goes through.
  if (!context || rop3UsesSource(rop)) return FALSE;
  context->painter().blit(blitRect(*context, x, y, width, height), nullptr, 0, 0, context->brushInk(), rop);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  const DeviceContext* to = findDC(dest);
  if (!to) return FALSE;
  const DeviceContext* from = findDC(source);
  // A missing source matters only if the operation reads it: BLACKNESS works with a null source
  // DC.
  if (rop3UsesSource(rop) && !from) return FALSE;
  const RECT r = blitRect(*to, x, y, width, height);
  // The source point goes through the source DC's own mapping, while the size comes from the
  // destination rectangle alone.
  const POINT s = from ? from->toDevice(xSource, ySource) : POINT{0, 0};
  to->painter().blit(r, from ? from->surface : nullptr, s.x, s.y, to->brushInk(), rop);
  return TRUE;
}

// The GDI calls that set and read a DC's drawing state and narrow its clip.
#include <algorithm>

#include "platform/gdi/device_context.h"

using namespace platform;

namespace {
// Sets one field of a DC's state and answers its previous value, or `failure` for a bad DC.
template <class T, class U>
T exchange(HDC dc, T DeviceContext::*field, U value, T failure) {
  DeviceContext* context = findDC(dc);
  if (!context) return failure;
  // The old value is copied before the write, because callers keep it to restore the state later.
  T previous = context->*field;
  context->*field = T(value);
  return previous;
}

template <class T>
T read(HDC dc, T DeviceContext::*field, T failure) {
  const DeviceContext* context = findDC(dc);
  return context ? context->*field : failure;
}
}  // namespace

int SetROP2(HDC dc, int mode) {
  // Tested before the DC is looked up, so a bad mode leaves the old one in force. Zero can signal
  // failure because no valid R2_ mode is zero.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return exchange(dc, &DeviceContext::rop2, mode, 0);
}
int GetROP2(HDC dc) { return read(dc, &DeviceContext::rop2, 0); }

// Zero is black, a valid previous colour, so a bad DC is reported with CLR_INVALID instead.
COLORREF SetBkColor(HDC dc, COLORREF colour) { return exchange(dc, &DeviceContext::bkColour, colour, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return read(dc, &DeviceContext::bkColour, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return exchange(dc, &DeviceContext::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return read(dc, &DeviceContext::bkMode, 0); }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  return exchange(dc, &DeviceContext::textColour, colour, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return read(dc, &DeviceContext::textColour, CLR_INVALID); }

// Zero is a valid alignment (TA_LEFT with TA_TOP), so failure needs GDI_ERROR.
UINT SetTextAlign(HDC dc, UINT align) { return exchange(dc, &DeviceContext::textAlign, align, UINT(GDI_ERROR)); }
UINT GetTextAlign(HDC dc) { return read(dc, &DeviceContext::textAlign, UINT(GDI_ERROR)); }

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return exchange(dc, &DeviceContext::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return read(dc, &DeviceContext::polyFillMode, 0); }

int SetArcDirection(HDC dc, int direction) {
  if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
  return exchange(dc, &DeviceContext::arcDirection, direction, 0);
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  if (previous) *previous = context->brushOrigin;
  context->brushOrigin = POINT{x, y};
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  if (previous) *previous = context->position;
  // Kept in the caller's coordinates: TextOutA converts it with toDevice when TA_UPDATECP is set,
  // so converting here would apply the mapping twice.
  context->position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) {
  const DeviceContext* context = findDC(dc);
  if (!context || !position) return FALSE;
  *position = context->position;
  return TRUE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = findDC(dc);
  if (!context) return 0;
  // The clip is held in device pixels, so the caller's rectangle is converted before the two are
  // compared.
  const RECT r = context->toDevice(RECT{left, top, right, bottom});
  RECT& clip = context->clip;
  // Each edge takes the tighter of the two, so the clip can only shrink: 0..100 met with 50..200
  // leaves 50..100.
  clip = RECT{std::max(clip.left, r.left), std::max(clip.top, r.top), std::min(clip.right, r.right),
              std::min(clip.bottom, r.bottom)};
  if (clip.left < clip.right && clip.top < clip.bottom) return SIMPLEREGION;
  // Rectangles that miss each other leave reversed edges: 0..10 met with 20..30 gives 20..10,
  // stored as 20..20. Further calls only raise left and lower right, so an empty clip stays empty.
  clip = RECT{clip.left, clip.top, clip.left, clip.top};
  return NULLREGION;
}

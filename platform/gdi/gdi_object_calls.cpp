// The GDI calls that make, select, inspect and delete objects and memory DCs.
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface_dc.h"

using namespace platform;

namespace {
constexpr int64_t kLargestBitmapPixels = int64_t(1) << 28;
}  // namespace

HGDIOBJ GetStockObject(int object) { return GdiObjects::instance().stock(object); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = findDC(dc);
  return context ? selectInto(*context, object) : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) { return GdiObjects::instance().remove(object) ? TRUE : FALSE; }

DWORD GetObjectType(HGDIOBJ object) {
  if (const DeviceContext* dc = findDC(static_cast<HDC>(object))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  const GdiObject* o = GdiObjects::instance().find(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiObject::Kind::Pen: return OBJ_PEN;
    case GdiObject::Kind::Brush: return OBJ_BRUSH;
    case GdiObject::Kind::Font: return OBJ_FONT;
    case GdiObject::Kind::Bitmap: return OBJ_BITMAP;
    case GdiObject::Kind::Palette: return OBJ_PAL;
  }
  return 0;
}

namespace {
// Copies `value` out as GetObjectA does: the size alone when `out` is null, else what fits.
template <class T>
int answer(const T& value, int size, LPVOID out) {
  if (!out) return int(sizeof(T));
  if (size < int(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof(T));
  return int(sizeof(T));
}
}  // namespace

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  const GdiObject* o = GdiObjects::instance().find(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiObject::Kind::Pen: return answer(static_cast<const PenObject*>(o)->pen, size, out);
    case GdiObject::Kind::Brush: return answer(static_cast<const BrushObject*>(o)->brush, size, out);
    case GdiObject::Kind::Font: return answer(static_cast<const FontObject*>(o)->font, size, out);
    case GdiObject::Kind::Bitmap: {
      const Surface& s = static_cast<const BitmapObject*>(o)->surface;
      return answer(BITMAP{0, s.width, s.height, s.width * 4, 1, 32, nullptr}, size, out);
    }
    case GdiObject::Kind::Palette: {
      const WORD count = WORD(static_cast<const PaletteObject*>(o)->entries.size());
      if (!out) return int(sizeof(WORD));
      if (size < int(sizeof(WORD))) return 0;
      std::memcpy(out, &count, sizeof(WORD));
      return int(sizeof(WORD));
    }
  }
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  // A styled pen wider than one pixel draws solid, as on Win32.
  if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) style = PS_SOLID;
  const LOGPEN pen{UINT(style), POINT{width < 0 ? 0 : width, 0}, colour};
  return static_cast<HPEN>(GdiObjects::instance().add(std::make_unique<PenObject>(pen)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_HATCHED)) return nullptr;
  if (brush->lbStyle == BS_HATCHED && brush->lbHatch > HS_DIAGCROSS) return nullptr;
  return static_cast<HBRUSH>(GdiObjects::instance().add(std::make_unique<BrushObject>(*brush)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
  const LOGBRUSH brush{BS_HATCHED, colour, ULONG_PTR(hatch)};
  return hatch < 0 ? nullptr : CreateBrushIndirect(&brush);
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !findDC(dc)) return nullptr;
  auto context = std::make_unique<DeviceContext>();
  context->memory = true;
  return DeviceContexts::instance().add(std::move(context));
}

BOOL DeleteDC(HDC dc) {
  const DeviceContext* context = findDC(dc);
  // Memory and printer DCs are deleted; window DCs are released with ReleaseDC.
  if (!context || !(context->memory || context->printer)) return FALSE;
  return DeviceContexts::instance().remove(dc) ? TRUE : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!findDC(dc) || width < 0 || height < 0) return nullptr;
  // A zero size gets the 1 x 1 bitmap, as Win32 documents; contents start black.
  if (width == 0 || height == 0) width = height = 1;
  // A bitmap larger than memory sensibly holds fails, as Win32 documents a failed creation: no
  // bitmap. The bound (2^28 pixels, a gigabyte) is far above any window or printed page.
  if (int64_t(width) * int64_t(height) > kLargestBitmapPixels) return nullptr;
  return static_cast<HBITMAP>(GdiObjects::instance().add(std::make_unique<BitmapObject>(width, height)));
}

int GetDeviceCaps(HDC dc, int index) {
  const DeviceContext* context = findDC(dc);
  if (!context) return 0;
  switch (index) {
    case TECHNOLOGY: return context->printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return context->surface->width;
    case VERTRES: return context->surface->height;
    case HORZSIZE: return context->surface->width * 254 / (context->pixelsPerInch * 10);
    case VERTSIZE: return context->surface->height * 254 / (context->pixelsPerInch * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return context->pixelsPerInch;
    case RASTERCAPS: return 0;  // no RC_PALETTE: the surfaces are true colour
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

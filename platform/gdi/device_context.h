// A device context: a surface, where its logical origin and clip lie, and the drawing state.
#pragma once

#include <memory>

#include "platform/gdi/ink.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/surface.h"
#include "platform/handles.h"
#include "platform/win32/gdi.h"

namespace platform {

class FontInstance;

struct DeviceContext {
  Surface* surface = nullptr;  // not owned: a window's surface or the selected bitmap's
  POINT origin{0, 0};          // surface pixel of logical (0, 0)
  RECT clip{0, 0, 0, 0};       // surface pixels, inclusive-exclusive
  HWND window = nullptr;
  bool memory = false;
  // A printer's page: its resolution, and what keeps the page alive as long as the DC.
  bool printer = false;
  int pixelsPerInch = 96;
  std::shared_ptr<void> attachment;

  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs only
  HPALETTE palette = nullptr;

  COLORREF bkColour = RGB(255, 255, 255);
  COLORREF textColour = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  POINT brushOrigin{0, 0};
  POINT position{0, 0};  // logical current position

  // The one place where logical coordinates become device (surface) coordinates.
  POINT toDevice(int x, int y) const { return POINT{x + origin.x, y + origin.y}; }
  RECT toDevice(const RECT& r) const {
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  }
  POINT toLogical(POINT device) const { return POINT{device.x - origin.x, device.y - origin.y}; }

  Painter painter() const { return Painter(*surface, clip); }
  // A COLORREF as a pixel, palette slots looked up in the selected palette.
  uint32_t resolve(COLORREF colour) const;
  Ink penInk() const;
  Ink brushInk(HBRUSH brush) const;
  Ink brushInk() const { return brushInk(brush); }
  int penWidth() const;  // device pixels, at least 1
  int penStyle() const;
  const FontInstance* fontInstance() const;
};

// Owns every DC; handles start at 0x40000, apart from GDI objects and windows.
class DeviceContexts {
 public:
  static DeviceContexts& instance();
  // Selects the stock defaults into `dc` and names it.
  HDC add(std::unique_ptr<DeviceContext> dc);
  DeviceContext* find(HDC dc) const;
  // Deselects what `dc` selects and frees it; false when `dc` names nothing.
  bool remove(HDC dc);
  int liveCount() const { return table_.liveCount(); }

 private:
  DeviceContexts();
  HandleTable<DeviceContext> table_;
};

inline DeviceContext* findDC(HDC dc) { return DeviceContexts::instance().find(dc); }

// Selects `object` into `dc` and answers what it replaced, or null when it cannot be selected.
HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ object);

}  // namespace platform

// Device contexts over a window's surface, made for GetDC and BeginPaint.
#include "platform/gdi/surface_dc.h"

#include <algorithm>

#include "platform/gdi/device_context.h"

namespace platform {

// Wraps a caller's surface in a device context held by the shared DeviceContexts table, which
// issues the HDC. Only the surface pointer is stored, so the surface must stay alive until
// releaseSurfaceDC removes the handle.
HDC createSurfaceDC(Surface* surface, POINT origin, const RECT& clip, HWND window) {
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = surface;
  dc->origin = origin;
  // A clip wholly outside gives an empty rectangle: 700..800 on a surface 640 wide becomes
  // 700..640.
  dc->clip = RECT{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, surface->width),
                  std::min<LONG>(clip.bottom, surface->height)};
  dc->window = window;
  return DeviceContexts::instance().add(std::move(dc));
}

void releaseSurfaceDC(HDC dc) { DeviceContexts::instance().remove(dc); }

}  // namespace platform

using namespace platform;

HWND WindowFromDC(HDC dc) {
  const DeviceContext* context = findDC(dc);
  return context ? context->window : nullptr;
}

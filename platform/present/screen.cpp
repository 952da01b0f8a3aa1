// The desktop surface and the composition of the screen from the top levels' surfaces.
#include "platform/present/screen.h"

#include <memory>

#include "platform/gdi/colour.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/geometry.h"

namespace platform {
namespace {

// Keeps one desktop surface, made on first demand and fitted to the screen metrics at each
// request, and composes screen pictures on a copy of it.
std::unique_ptr<Surface>& desktop() {
  static std::unique_ptr<Surface> s;
  return s;
}

}  // namespace

Surface& screenSurface() {
  std::unique_ptr<Surface>& s = desktop();
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (!s) {
    s = std::make_unique<Surface>(width, height, pixelOf(GetSysColor(COLOR_BACKGROUND)));
  } else if (s->width != width || s->height != height) {
    s->resize(width, height, pixelOf(GetSysColor(COLOR_BACKGROUND)));
  }
  return *s;
}

Surface composeScreen() {
  // A copy, so the windows drawn over it never end up in the desktop itself.
  Surface screen = screenSurface();
  const std::vector<HWND>& order = topLevelOrder();
  // Walked backwards, so that windows earlier in the list cover later ones.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Window* w = findWindow(*it);
    if (!w || !(w->style & WS_VISIBLE) || !w->surface) continue;
    const Surface& s = *w->surface;
    for (int y = 0; y < s.height; ++y) {
      const int sy = w->rect.top + y;
      if (sy < 0 || sy >= screen.height) continue;
      for (int x = 0; x < s.width; ++x) {
        // Parts off the screen are skipped: with rect.left at -5, columns 0 to 4 are dropped and
        // column 5 lands at 0.
        const int sx = w->rect.left + x;
        if (sx >= 0 && sx < screen.width) screen.at(sx, sy) = s.at(x, y);
      }
    }
  }
  return screen;
}

void resetScreen() { desktop().reset(); }

const ModuleReset screenReset(ResetStage::Screen, resetScreen);

}  // namespace platform

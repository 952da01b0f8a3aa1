// A child window's pixels on the X display compared with what a headless drawing made of it.
#pragma once

#include <cstdint>
#include <string>

#include "kelvarin/loop.h"
#include "platform/present/presenter.h"
#include "platform/win32.h"
#include "tests/platform/x11_screenshot.h"

namespace x11test {

// A window colour as the surfaces and the screenshots hold it.
inline uint32_t surfacePixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

struct ChildShot {
  platform::Surface shot;  // the whole top level
  int different = -1;      // pixels of the child that differ; -1 when the shot does not hold it
  std::string first;       // "x,y" of the first that differs
};

// Lets the top level show and paint, then compares its child's pixels with `expected`.
inline ChildShot shootChild(Display* peer, HWND top, HWND child, const platform::Surface& expected) {
  auto& x11 = static_cast<platform::X11Presenter&>(platform::presenter());
  for (int round = 0; round < 3; ++round) {
    x11.roundTrip();
    processPendingEvents();
  }
  x11.roundTrip();
  ChildShot result{screenshot(peer, x11, top), -1, std::string()};
  RECT outer{}, inner{};
  GetWindowRect(top, &outer);
  GetWindowRect(child, &inner);
  const int left = inner.left - outer.left, topEdge = inner.top - outer.top;
  if (result.shot.width < left + expected.width || result.shot.height < topEdge + expected.height) return result;
  result.different = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (result.shot.at(left + x, topEdge + y) != expected.at(x, y) && result.different++ == 0)
        result.first = std::to_string(x) + "," + std::to_string(y);
  return result;
}

}  // namespace x11test

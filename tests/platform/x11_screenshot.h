// What the X server shows of a top level, read through another connection, and how it differs from
// the window's own surface: the X11 tests of the layer and of the toolkit compare the two.
#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/present/x11_presenter.h"
#include "platform/testing.h"
#include "platform/window/window.h"

namespace x11test {

using platform::Surface;

// The window's pixels on the server, as wide and high as its surface (empty when it has none).
inline Surface screenshot(Display* peer, const platform::X11Presenter& x11, HWND window) {
  const platform::Window* w = platform::findWindow(window);
  if (!w || !w->surface) return Surface();
  Surface shot(w->surface->width, w->surface->height);
  XImage* image = XGetImage(peer, x11.xWindowOf(window), 0, 0, static_cast<unsigned>(shot.width),
                            static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
  if (!image) return Surface();
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) shot.at(x, y) = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return shot;
}

// Pixels where the screenshot differs from the window's surface, and the first of them; empty
// when they are equal.
inline std::string differences(Display* peer, const platform::X11Presenter& x11, HWND window) {
  const platform::Window* w = platform::findWindow(window);
  if (!w || !w->surface) return "no window";
  const Surface shot = screenshot(peer, x11, window);
  const Surface& surface = *w->surface;
  if (shot.width != surface.width || shot.height != surface.height) return "no screenshot";
  int different = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x)
      if (shot.at(x, y) != surface.at(x, y) && different++ == 0) firstX = x, firstY = y;
  if (different == 0) return "";
  return std::to_string(different) + " differ, first at " + std::to_string(firstX) + "," + std::to_string(firstY);
}

// Where a reviewer finds the screenshots the tests write: $QOR_SCREENSHOT_DIR or the test's
// temporary directory.
inline std::string screenshotPath(const char* name) {
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  return (dir ? std::string(dir) + "/" : ::testing::TempDir()) + name;
}

// The server has handled every request, and the layer everything that came of it.
inline void settle(platform::X11Presenter& x11) {
  x11.roundTrip();
  wintest::runUntilIdle();
  x11.roundTrip();
}

// The place of the top level's X window in the root's stacking order, bottom first; -1 if none.
inline int stackIndex(Display* display, const platform::X11Presenter& x11, HWND window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  int at = -1;
  for (unsigned i = 0; i < count; ++i)
    if (children[i] == x11.xWindowOf(window)) at = static_cast<int>(i);
  if (children != nullptr) XFree(children);
  return at;
}

}  // namespace x11test

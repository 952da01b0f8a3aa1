// Helpers of the application's X11 tests: letting the display and the loop catch up, and writing
// a window as the screen shows it to a picture for a reviewer.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/gdi/png.h"
#include "platform/present/presenter.h"
#include "platform/testing.h"
#include "tests/platform/x11_screenshot.h"
#include "tests/platform/x11_xvfb.h"
// Xlib's extension last: its macros would rename the toolkit's own names.
#include <X11/extensions/XTest.h>

namespace screentest {

inline platform::X11Presenter& x11() { return static_cast<platform::X11Presenter&>(platform::presenter()); }

// A press and a release of the first button at the screen point, through the X server (XTest);
// sent without waiting for the program, so that a loop of its own (a menu's) can take them. The
// server has made the events when this returns: the program's next round trip then finds them,
// where a click only flushed could still be on its way under load.
inline void sendClick(Display* peer, POINT p) {
  XTestFakeMotionEvent(peer, 0, p.x, p.y, 0);
  XTestFakeButtonEvent(peer, 1, True, 0);
  XTestFakeButtonEvent(peer, 1, False, 0);
  XSync(peer, False);
}

// A few rounds of the display and the loop, with the timers of 20 ms (the output window's update).
inline void settle() {
  for (int round = 0; round < 3; ++round) {
    x11().roundTrip();
    wintest::runFor(20);
  }
  x11().roundTrip();
}

// Writes the window as the screen shows it, and checks that the screen shows its own pixels.
inline void shoot(Display* peer, HWND window, const char* name) {
  EXPECT_EQ(x11test::differences(peer, x11(), window), "") << name;
  const std::string path = x11test::screenshotPath(name);
  ASSERT_TRUE(writeSurfacePng(x11test::screenshot(peer, x11(), window), path.c_str()));
  std::printf("X11 picture: %s\n", path.c_str());
}

}  // namespace screentest

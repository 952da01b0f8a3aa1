// The drawing editor's screen tests: the X presenter, and a settled window checked against the
// server and written as a screenshot for a reviewer.
#pragma once

#include <cstdio>
#include <string>

#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/gdi/png.h"
#include "platform/present/presenter.h"
#include "platform/testing.h"
#include "tests/platform/x11_screenshot.h"

namespace drawscreen {

inline platform::X11Presenter& x11() { return static_cast<platform::X11Presenter&>(platform::presenter()); }

// Shows the window at that size wholly on the screen, wherever the windows before it were placed:
// the server shows only that.
inline void showWhole(CppTopLevel* top, int width, int height) {
  top->show();
  wintest::resizeWindow(top->getHWnd(), width, height);
  top->moveTo(0, 0);
}

// After a few rounds of the server and the toolkit's pending events, the server shows the window's
// own pixels; the screenshot goes to the reviewers' folder under name.
inline void expectShownAsDrawn(Display* peer, HWND window, const char* name) {
  for (int round = 0; round < 3; ++round) {
    x11().roundTrip();
    processPendingEvents();
  }
  x11().roundTrip();
  EXPECT_EQ(x11test::differences(peer, x11(), window), "") << name;
  const std::string path = x11test::screenshotPath(name);
  ASSERT_TRUE(writeSurfacePng(x11test::screenshot(peer, x11(), window), path.c_str()));
  std::printf("X11 screenshot: %s\n", path.c_str());
}

}  // namespace drawscreen

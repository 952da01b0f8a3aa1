// The fixture of the X11 tests: the layer reset onto an X11 presenter on the private Xvfb display,
// and a second connection ("the peer") that plays the user and other programs.
#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/gdi/surface.h"
#include "platform/present/x11_presenter.h"
#include "platform/testing.h"
#include "platform/window/window.h"
#include "tests/platform/x11_xvfb.h"

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const x11test::PrivateXvfb& server = x11test::sharedXvfb();
    if (server.name().empty()) GTEST_SKIP() << "X11 tests skipped: " << server.problem();
    wintest::resetLayer();
    auto x11 = std::make_unique<platform::X11Presenter>(server.name().c_str());
    x11_ = x11.get();
    platform::setPresenter(std::move(x11));
    peer_ = XOpenDisplay(server.name().c_str());
    ASSERT_NE(peer_, nullptr);
  }

  void TearDown() override {
    if (peer_) XCloseDisplay(peer_);
    if (x11_) wintest::resetLayer();
  }

  // Everything the peer sent is handled by the server, then the layer takes what came of it and
  // runs its loop until idle.
  void settle() {
    XSync(peer_, False);
    x11_->roundTrip();
    wintest::runUntilIdle();
    x11_->roundTrip();
  }

  // What the X server shows of a top level, read by the peer, as wide and high as its surface
  // (empty when the window has none).
  Surface screenshot(HWND window) {
    const platform::Window* w = platform::findWindow(window);
    if (!w || !w->surface) return Surface();
    Surface shot(w->surface->width, w->surface->height);
    XImage* image = XGetImage(peer_, x11_->xWindowOf(window), 0, 0, static_cast<unsigned>(shot.width),
                              static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
    if (!image) return Surface();
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.at(x, y) = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
  }

  // Pixels where the screenshot differs from the window's surface, and the first of them.
  std::string differences(HWND window) {
    const platform::Window* w = platform::findWindow(window);
    if (!w || !w->surface) return "no window";
    const Surface shot = screenshot(window);
    const Surface& surface = *w->surface;
    if (shot.width != surface.width || shot.height != surface.height) return "no screenshot";
    int different = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x)
        if (shot.at(x, y) != surface.at(x, y) && different++ == 0) firstX = x, firstY = y;
    if (different == 0) return "";
    return std::to_string(different) + " differ, first at " + std::to_string(firstX) + "," + std::to_string(firstY);
  }

  platform::X11Presenter* x11_ = nullptr;
  Display* peer_ = nullptr;
};

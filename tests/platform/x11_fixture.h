// The fixture of the X11 tests: the layer reset onto an X11 presenter on the private Xvfb display,
// and a second connection ("the peer") that plays the user and other programs.
#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <string>

#include "platform/present/x11_presenter.h"
#include "platform/testing.h"
#include "platform/window/window.h"
#include "tests/platform/x11_screenshot.h"
#include "tests/platform/x11_xvfb.h"

namespace x11test {

// A shown overlapping 320 x 200 window at (x, y), of a class registered for proc.
inline HWND showWindowOf(WNDPROC proc, const char* className, const char* title, int x, int y) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  HWND window =
      CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, 320, 200, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

// A menu bar with one menu, "File" (Open, Exit).
struct FileMenu {
  HMENU bar, file;
};
inline FileMenu giveFileMenu(HWND window) {
  const FileMenu menu{CreateMenu(), CreatePopupMenu()};
  AppendMenuA(menu.file, MF_STRING, 1, "&Open");
  AppendMenuA(menu.file, MF_STRING, 2, "E&xit");
  AppendMenuA(menu.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu.file), "&File");
  SetMenu(window, menu.bar);
  return menu;
}

}  // namespace x11test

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

  // The user presses and releases the left button at a root point.
  void click(POINT screen) {
    XTestFakeMotionEvent(peer_, 0, screen.x, screen.y, 0);
    XTestFakeButtonEvent(peer_, 1, True, 0);
    XTestFakeButtonEvent(peer_, 1, False, 0);
  }

  platform::Surface screenshot(HWND window) { return x11test::screenshot(peer_, *x11_, window); }
  std::string differences(HWND window) { return x11test::differences(peer_, *x11_, window); }

  platform::X11Presenter* x11_ = nullptr;
  Display* peer_ = nullptr;
};

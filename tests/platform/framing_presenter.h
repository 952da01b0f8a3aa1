// A window manager that frames every top level as twm does, for the headless layer: what is placed
// beside a window, or over it, must allow for the title bar above it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/present/headless.h"
#include "platform/win32/dwm.h"

namespace wmtest {

// A title bar above the window and a thin border round it; nothing else changes from the headless
// presenter.
class FramingPresenter : public platform::HeadlessPresenter {
 public:
  static constexpr RECT kFrame{1, 22, 1, 1};  // left, title, right, bottom
  void frameBounds(HWND, RECT* bounds) override {
    bounds->left -= kFrame.left;
    bounds->top -= kFrame.top;
    bounds->right += kFrame.right;
    bounds->bottom += kFrame.bottom;
  }
};

// Every window is framed while this lives; the plain headless presenter comes back after.
class FramedByAManager {
 public:
  FramedByAManager() { platform::setPresenter(std::make_unique<FramingPresenter>()); }
  ~FramedByAManager() { platform::setPresenter(std::make_unique<platform::HeadlessPresenter>()); }
  FramedByAManager(const FramedByAManager&) = delete;
  FramedByAManager& operator=(const FramedByAManager&) = delete;
};

inline RECT framedRect(HWND window) {
  RECT r{};
  EXPECT_EQ(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r), S_OK);
  return r;
}

}  // namespace wmtest

// The non-client area: where caption, buttons, menu bar and scroll bars lie, and hit testing.
#pragma once

#include "platform/window/window.h"

namespace platform {

// Every part in window coordinates; a part the window does not have is empty.
struct NonClientLayout {
  int frame = 0;
  RECT caption{};
  RECT systemMenuBox{};
  RECT minimizeBox{};
  RECT maximizeBox{};
  RECT closeBox{};
  RECT menuBar{};
  RECT verticalScroll{};
  RECT horizontalScroll{};
  RECT sizeBox{};
};

NonClientLayout nonClientLayout(const Window& window);
// DefWindowProcA's WM_NCHITTEST for a screen point.
int defaultHitTest(const Window& window, POINT screen);

}  // namespace platform

// HeldWindows: disabling the windows on entry and enabling them again on the way out.
#include "statetra/heldwindows.h"

HeldWindows::HeldWindows(std::initializer_list<HWND> windows) {
  for (HWND window : windows)
    if (window != nullptr && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      held_.push_back(window);
    }
}

HeldWindows::~HeldWindows() {
  for (HWND window : held_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
}

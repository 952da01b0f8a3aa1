// HeldWindows: windows kept from taking input for a scope, also when what runs in it throws.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/win32.h"

// A box disables only the window that owns it; the windows of the same application beside it
// stay live, and a button pressed on one of them runs inside the box's loop. Null handles and
// windows already disabled are left as they are; a window closed meanwhile is not enabled again.
class HeldWindows {
 public:
  explicit HeldWindows(std::initializer_list<HWND> windows);
  ~HeldWindows();
  HeldWindows(const HeldWindows&) = delete;
  HeldWindows& operator=(const HeldWindows&) = delete;

 private:
  std::vector<HWND> held_;
};

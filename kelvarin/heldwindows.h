// HeldWindows: windows kept from taking input for a scope, also when what runs in it throws.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/win32.h"

// A box disables only the window that owns it; the windows of the same application beside it
// stay live, and a button pressed on one of them runs inside the box's loop. Null handles and
// windows already disabled are left as they are; a window closed meanwhile is not enabled again.
// The keyboard goes back to where it was in a held window (a field of a modeless dialog): the box
// could not give it back there while the window was still held.
class HeldWindows {
 public:
  explicit HeldWindows(std::initializer_list<HWND> windows);
  explicit HeldWindows(const std::vector<HWND>& windows);
  ~HeldWindows();
  HeldWindows(const HeldWindows&) = delete;
  HeldWindows& operator=(const HeldWindows&) = delete;

 private:
  void hold(HWND window);

  std::vector<HWND> held_;
  HWND focus_ = nullptr;
};

// The shown windows that the top-level window owns (its dialogs): those a box over it holds.
std::vector<HWND> ownedWindowsOf(HWND topLevel);

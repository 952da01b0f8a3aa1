// HeldWindows: disabling the windows on entry and enabling them again on the way out.
#include "kelvarin/heldwindows.h"

#include <algorithm>

// Taken before the disabling, which takes the focus away.
HeldWindows::HeldWindows(std::initializer_list<HWND> windows) : focus_(GetFocus()) {
  for (HWND window : windows) hold(window);
}

HeldWindows::HeldWindows(const std::vector<HWND>& windows) : focus_(GetFocus()) {
  for (HWND window : windows) hold(window);
}

// A window that is already disabled is not recorded, so the destructor leaves it disabled. A
// handle given twice is recorded once, as its second turn finds it disabled.
void HeldWindows::hold(HWND window) {
  if (window == nullptr || !IsWindowEnabled(window)) return;
  EnableWindow(window, FALSE);
  held_.push_back(window);
}

HeldWindows::~HeldWindows() {
  // Enabling comes before SetFocus because a disabled window cannot take the keyboard.
  for (HWND window : held_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (focus_ == nullptr || !IsWindow(focus_) || !IsWindowVisible(focus_) || GetFocus() == focus_) return;
  // Focus returns only into a window held here, found through the control's root.
  if (std::find(held_.begin(), held_.end(), GetAncestor(focus_, GA_ROOT)) != held_.end()) SetFocus(focus_);
}

std::vector<HWND> ownedWindowsOf(HWND topLevel) {
  std::vector<HWND> owned;
  if (topLevel == nullptr) return owned;
  // Walks the top-level windows from the top; only direct ownership counts.
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT))
    if (window != topLevel && GetWindow(window, GW_OWNER) == topLevel && IsWindowVisible(window)) owned.push_back(window);
  return owned;
}

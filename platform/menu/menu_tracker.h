// Menu tracking: the modal loop that runs while a menu bar, a system menu or a popup menu is up.
#pragma once

#include <vector>

#include "platform/win32/user.h"

namespace platform {

// What a tracking is started for.
struct TrackRequest {
  HWND owner = nullptr;
  HMENU bar = nullptr;       // the owner's menu bar, or null
  HMENU popup = nullptr;     // a menu shown at `at` at once (TrackPopupMenu, the system menu)
  POINT at{0, 0};
  bool systemMenu = false;   // choices become WM_SYSCOMMAND
  bool rightButton = false;  // the right button chooses too
  bool notify = true;        // WM_INITMENU, WM_INITMENUPOPUP and WM_MENUSELECT to the owner
  bool returnCommand = false;
  // Bar tracking: the item opened at the start (-1: none), whether its popup opens, and whether
  // its first item is highlighted (keyboard).
  int barItem = -1;
  bool openBarItem = false;
  bool keyboard = false;
};

// Runs the tracking to its end. Answers the command chosen (0 for none); unless `returnCommand`,
// the choice has been posted to the owner. False in *started when another tracking is running.
UINT_PTR trackMenu(const TrackRequest& request, bool* started);

// The popup windows up now, outermost first.
std::vector<HWND> openMenuWindows();

}  // namespace platform

// Test helper for the system dialogs: input given once the dialog waits for the user.
#pragma once

#include <memory>
#include <string>

#include "platform/testing.h"
#include "platform/win32.h"

// Presses a key the first time the dialog waits for the user.
inline void pressWhenIdle(BYTE key) {
  auto pressed = std::make_shared<bool>(false);
  wintest::setIdleHandler([key, pressed]() {
    if (*pressed) return false;
    *pressed = true;
    wintest::pressKey(key);
    return true;
  });
}

// The toolkit's Save As: the open-and-save dialog over `owner`, "copy1" proposed in `folder`. The
// full path chosen, empty when the dialog was cancelled.
inline std::string saveAs(HWND owner, const char* folder) {
  char name[256] = "copy1";
  OPENFILENAMEA request{};
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  request.hwndOwner = owner;
  request.lpstrFilter = "Files (*.str)\0*.str\0";
  request.lpstrFile = name;
  request.nMaxFile = sizeof name;
  request.lpstrInitialDir = folder;
  request.lpstrTitle = "Save File Selection";
  request.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  return GetOpenFileNameA(&request) ? name : "";
}

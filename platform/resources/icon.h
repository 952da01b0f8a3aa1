// Icon objects: colour and mask pixels, and the table that names them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/shell.h"

namespace platform {

struct Icon {
  int width = 32;
  int height = 32;
  std::vector<COLORREF> colour;  // rows top to bottom
  std::vector<uint8_t> mask;     // 1: the screen shows through (AND), 0: the colour replaces it
  bool shared = false;           // loaded icons live as long as the table
  int resource = -1;             // the built-in picture a loaded icon shows
};

HICON addIcon(Icon icon);
const Icon* findIcon(HICON handle);
// Deletes an icon that is not shared; false for shared icons and handles that name nothing.
bool removeIcon(HICON handle);
int liveIconCount();
void resetIcons();

}  // namespace platform

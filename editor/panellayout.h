// The command panel's size and place from its button and the "-geometry" option: the default
// size fits the work-directory button, and a position counted from the right or bottom edge keeps
// the window's frame on the screen.
#pragma once

#include "zun/str.h"

namespace panellayout {

struct Geometry {
  int width = 0;
  int height = 0;
  // Whether the option gave a position for y as well; only then is the window moved.
  bool move = false;
  int x = 0;
  int y = 0;
};

// option: the "-geometry" value ("" when none), as "WxH" followed by a sign and a number for x and
// for y; a minus counts from the right or bottom edge.
Geometry fromOption(const String& option, int buttonWidth, int buttonHeight, int screenWidth, int screenHeight);

}  // namespace panellayout

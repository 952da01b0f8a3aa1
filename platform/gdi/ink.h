// How a pen or brush colours the pixels it covers.
#pragma once

#include <cstdint>

#include "platform/win32/gdi.h"

namespace platform {

// A colour, or an 8 x 8 hatch in that colour whose gaps keep the destination or take a
// background colour, combined with the destination by one of the R2_ modes.
struct Ink {
  bool visible = true;  // false for null pens and brushes
  uint32_t colour = 0;
  int rop2 = R2_COPYPEN;
  int hatch = -1;  // HS_ style, or -1 for a solid colour
  bool opaqueGaps = false;
  uint32_t background = 0;
  POINT hatchOrigin{0, 0};  // device pixel where the pattern starts

  static Ink solid(uint32_t colour, int rop2 = R2_COPYPEN) {
    Ink ink;
    ink.colour = colour;
    ink.rop2 = rop2;
    return ink;
  }
  static Ink none() {
    Ink ink;
    ink.visible = false;
    return ink;
  }
};

// Whether the hatch pattern `style` covers pattern cell (x, y), each 0..7.
inline bool hatchCovers(int style, int x, int y) {
  switch (style) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return true;
  }
}

}  // namespace platform

// Conversions between COLORREF (0x00BBGGRR) and surface pixels (0x00RRGGBB).
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

namespace platform {

inline uint32_t pixelOf(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

inline COLORREF colorrefOf(uint32_t pixel) {
  return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

}  // namespace platform

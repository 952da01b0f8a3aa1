// Binary (pen and brush) and ternary (blit) raster operations on 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/win32/gdi.h"

namespace platform {

constexpr uint32_t kPixelMask = 0x00FFFFFFu;

// dest' = f(pen, dest) for one of the sixteen R2_ modes, fixed at compile time so that the
// inner loops of the rasteriser carry no switch.
template <int Mode>
inline uint32_t rop2(uint32_t p, uint32_t d) {
  static_assert(Mode >= R2_BLACK && Mode <= R2_WHITE, "R2_ mode out of range");
  uint32_t r = 0;
  if constexpr (Mode == R2_BLACK) r = 0;
  else if constexpr (Mode == R2_NOTMERGEPEN) r = ~(d | p);
  else if constexpr (Mode == R2_MASKNOTPEN) r = d & ~p;
  else if constexpr (Mode == R2_NOTCOPYPEN) r = ~p;
  else if constexpr (Mode == R2_MASKPENNOT) r = p & ~d;
  else if constexpr (Mode == R2_NOT) r = ~d;
  else if constexpr (Mode == R2_XORPEN) r = d ^ p;
  else if constexpr (Mode == R2_NOTMASKPEN) r = ~(d & p);
  else if constexpr (Mode == R2_MASKPEN) r = d & p;
  else if constexpr (Mode == R2_NOTXORPEN) r = ~(d ^ p);
  else if constexpr (Mode == R2_NOP) r = d;
  else if constexpr (Mode == R2_MERGENOTPEN) r = d | ~p;
  else if constexpr (Mode == R2_COPYPEN) r = p;
  else if constexpr (Mode == R2_MERGEPENNOT) r = p | ~d;
  else if constexpr (Mode == R2_MERGEPEN) r = d | p;
  else r = kPixelMask;
  return r & kPixelMask;
}

// Calls f(std::integral_constant<int, mode>) so that f can instantiate rop2<mode>. A mode out of
// range counts as R2_COPYPEN (SetROP2 refuses such modes, so this is only a guard).
template <class F>
void withRop2(int mode, F&& f) {
  switch (mode) {
    case R2_BLACK: return f(std::integral_constant<int, R2_BLACK>{});
    case R2_NOTMERGEPEN: return f(std::integral_constant<int, R2_NOTMERGEPEN>{});
    case R2_MASKNOTPEN: return f(std::integral_constant<int, R2_MASKNOTPEN>{});
    case R2_NOTCOPYPEN: return f(std::integral_constant<int, R2_NOTCOPYPEN>{});
    case R2_MASKPENNOT: return f(std::integral_constant<int, R2_MASKPENNOT>{});
    case R2_NOT: return f(std::integral_constant<int, R2_NOT>{});
    case R2_XORPEN: return f(std::integral_constant<int, R2_XORPEN>{});
    case R2_NOTMASKPEN: return f(std::integral_constant<int, R2_NOTMASKPEN>{});
    case R2_MASKPEN: return f(std::integral_constant<int, R2_MASKPEN>{});
    case R2_NOTXORPEN: return f(std::integral_constant<int, R2_NOTXORPEN>{});
    case R2_NOP: return f(std::integral_constant<int, R2_NOP>{});
    case R2_MERGENOTPEN: return f(std::integral_constant<int, R2_MERGENOTPEN>{});
    case R2_MERGEPENNOT: return f(std::integral_constant<int, R2_MERGEPENNOT>{});
    case R2_MERGEPEN: return f(std::integral_constant<int, R2_MERGEPEN>{});
    case R2_WHITE: return f(std::integral_constant<int, R2_WHITE>{});
    default: return f(std::integral_constant<int, R2_COPYPEN>{});
  }
}

// The result of a ternary raster operation: bits 16..23 of `rop` are its truth table, indexed by
// pattern * 4 + source * 2 + destination.
inline uint32_t rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  const uint32_t table = (rop >> 16) & 0xFFu;
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & kPixelMask;
}

// Whether a ternary operation reads the source or the pattern at all.
inline bool rop3UsesSource(DWORD rop) {
  const uint32_t t = (rop >> 16) & 0xFFu;
  return ((t >> 2) & 0x33u) != (t & 0x33u);
}
inline bool rop3UsesPattern(DWORD rop) {
  const uint32_t t = (rop >> 16) & 0xFFu;
  return ((t >> 4) & 0x0Fu) != (t & 0x0Fu);
}

}  // namespace platform

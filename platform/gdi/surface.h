// A 32-bit pixel surface: what every top-level window and memory bitmap draws into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels are 0x00RRGGBB, rows top to bottom, `width` pixels a row.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0x00FFFFFFu) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  void resize(int w, int h, uint32_t fill = 0x00FFFFFFu) {
    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h), fill);
  }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

}  // namespace platform

// PNG output through gd.
#include "platform/gdi/png.h"

#include <gd.h>

#include <cstdio>

namespace platform {

bool writeSurfacePng(const Surface& surface, const char* path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  gdImagePtr image = gdImageCreateTrueColor(surface.width, surface.height);
  if (!image) return false;
  // gd's true-colour pixels are 0x00RRGGBB like ours (its top byte is alpha, 0 = opaque).
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x) image->tpixels[y][x] = int(surface.at(x, y) & 0x00FFFFFFu);
  FILE* file = std::fopen(path, "wb");
  bool ok = file != nullptr;
  if (ok) {
    gdImagePng(image, file);
    ok = std::fclose(file) == 0;
  }
  gdImageDestroy(image);
  return ok;
}

}  // namespace platform

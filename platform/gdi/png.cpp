// PNG output through gd.
#include "platform/gdi/png.h"

#include <gd.h>
#include <unistd.h>

#include <cstdio>

#include "platform/runtime/replacing_file.h"

namespace platform {

bool writeSurfacePng(const Surface& surface, const char* path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  gdImagePtr image = gdImageCreateTrueColor(surface.width, surface.height);
  if (!image) return false;
  // gd's true-colour pixels are 0x00RRGGBB like ours (its top byte is alpha, 0 = opaque).
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x) image->tpixels[y][x] = int(surface.at(x, y) & 0x00FFFFFFu);
  // The picture takes the name whole at the end: a link planted under it is never written through.
  ReplacingFile replacing(path);
  const int fd = replacing.fd() >= 0 ? ::dup(replacing.fd()) : -1;
  FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr && fd >= 0) ::close(fd);
  bool ok = file != nullptr;
  if (ok) {
    gdImagePng(image, file);
    ok = std::fclose(file) == 0;
  }
  gdImageDestroy(image);
  return ok && replacing.commit();
}

}  // namespace platform

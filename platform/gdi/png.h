// Writes a surface as a PNG file, for tests and screenshots.
#pragma once

#include "platform/gdi/surface.h"

namespace platform {

// False when the file cannot be written.
bool writeSurfacePng(const Surface& surface, const char* path);

}  // namespace platform

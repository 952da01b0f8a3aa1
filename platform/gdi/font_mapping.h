// Which installed face stands for a requested Windows font.
#pragma once

#include "platform/win32/gdi.h"

namespace platform {

struct FaceRequest {
  const char* family;  // a Liberation family for the three faces it matches, else a DejaVu one
  bool bold;
  bool light;  // weights up to FW_LIGHT ask for a light face where the family has one
  bool italic;
};

// "Arial", "Times New Roman" and "Courier New" map to the Liberation families of the same
// metrics, so that text keeps the widths stored drawings were laid out with. Other fixed faces
// map to DejaVu Sans Mono, other serif faces to DejaVu Serif, every other face to DejaVu Sans; an
// empty or unknown face is chosen by its pitch and family bits.
FaceRequest mapFace(const LOGFONTA& font);

}  // namespace platform

// Which DejaVu face stands for a requested Windows font.
#pragma once

#include "platform/win32/gdi.h"

struct FaceRequest {
  const char* family;  // "DejaVu Sans", "DejaVu Sans Mono" or "DejaVu Serif"
  bool bold;
  bool italic;
};

// Fixed faces ("Courier New") map to DejaVu Sans Mono, serif faces ("Times New Roman") to
// DejaVu Serif, every other face to DejaVu Sans; an empty or unknown face is chosen by its pitch
// and family bits.
FaceRequest mapFace(const LOGFONTA& font);

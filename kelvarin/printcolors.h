// How the file drivers turn colour names into the colours they print: the luminance that the
// black-and-white rule weighs, and the rule itself.
#pragma once

#include <string>

#include "platform/win32.h"

namespace printcolors {

// 0.3 red + 0.45 green + 0.25 blue, each a fraction of 255.
double luminance(COLORREF rgb);
// In black and white: a colour on the same side of half luminance as the background becomes white
// (the background's colour when printed in black and white), one on the other side black.
COLORREF blackOrWhite(COLORREF rgb, double backgroundLuminance);
// Colour names are compared without letter case, as the colour database does.
std::string lowerCase(const char* name);

}  // namespace printcolors

// The print colours' luminance and black-and-white rule.
#include "kelvarin/printcolors.h"

#include <cctype>

namespace printcolors {

// Reduces a colour to a luminance between 0 and 1, by which blackOrWhite sorts it against the
// background.
double luminance(COLORREF rgb) {
  return 0.3 * GetRValue(rgb) / 255.0 + 0.45 * GetGValue(rgb) / 255.0 + 0.25 * GetBValue(rgb) / 255.0;
}

COLORREF blackOrWhite(COLORREF rgb, double backgroundLuminance) {
  // Pure green weighs 0.45 and counts as dark: on a white background it prints black.
  return (luminance(rgb) > 0.5) == (backgroundLuminance > 0.5) ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

std::string lowerCase(const char* name) {
  std::string lower(name);
  // The unsigned cast keeps negative char values away from tolower, which is undefined for them.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace printcolors

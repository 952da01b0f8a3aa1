// The command panel's geometry: the default size and the reading of "-geometry".
#include "editor/panellayout.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace panellayout {

namespace {

constexpr int kDefaultWidth = 400;

// The decimal number at the start of text, truncated toward zero; 0 when there is none.
int leadingNumber(const std::string& text) { return static_cast<int>(std::strtod(text.c_str(), nullptr)); }

// Splits text at its first "+" or "-": sign becomes that character (0 when there is none) and
// text the part after it.
void splitAtSign(std::string& text, char& sign) {
  const size_t at = text.find_first_of("+-");
  if (at == std::string::npos) {
    sign = 0;
    return;
  }
  sign = text[at];
  text = text.substr(at + 1);
}

}  // namespace

Geometry fromOption(const String& option, int buttonWidth, int buttonHeight, int screenWidth, int screenHeight) {
  const int a = 2 * buttonHeight;
  const int defaultHeight = a + 26;
  const int minWidth = buttonWidth + 10;
  Geometry g;
  g.width = std::max(kDefaultWidth, minWidth);
  g.height = defaultHeight;

  std::string value = option.toLower().chars();
  std::string position = value;
  const size_t cross = value.find('x');
  if (cross != std::string::npos) {
    position = value.substr(cross + 1);
    const int w = leadingNumber(value.substr(0, cross));
    const int h = leadingNumber(position);
    if (w > 0) g.width = std::max(w, minWidth);
    if (h > defaultHeight) g.height = h;
  }

  char xSign = 0, ySign = 0;
  splitAtSign(position, xSign);
  if (xSign == 0) return g;
  const int xNumber = leadingNumber(position);
  g.x = xSign == '+' ? xNumber : screenWidth - 10 - g.width - xNumber;
  splitAtSign(position, ySign);
  if (ySign == 0) return g;
  const int yNumber = leadingNumber(position);
  g.y = ySign == '+' ? yNumber : screenHeight - a - 6 - g.height - yNumber;
  g.move = true;
  return g;
}

}  // namespace panellayout

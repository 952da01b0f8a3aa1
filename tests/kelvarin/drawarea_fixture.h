// Drawing areas in a shown top level, contexts by colour, and pictures of window pixels.
#pragma once

#include <string>
#include <vector>

#include "kelvarin/cppgc.h"
#include "kelvarin_fixture.h"

namespace kt {

constexpr int kAreaWidth = 40;
constexpr int kAreaHeight = 30;

// An area of kAreaWidth x kAreaHeight at the origin of a shown top level.
template <typename Area>
class AreaFixture : public ::testing::Test {
 protected:
  AreaFixture() {
    top->show();
    wintest::resizeWindow(top->getHWnd(), 200, 150);
    area = new Area(top, "area", 1);
    area->resize(kAreaWidth, kAreaHeight);
    drain();
  }
  ~AreaFixture() override { delete top; }

  CppTopLevel* top = new CppTopLevel("drawing area tests");
  Area* area = nullptr;  // a child of top
};

// The shared context drawing in the named colour (and function, and line width).
inline CppGC* context(const char* colour, int function = 3, int lineWidth = 0) {
  return CppGC::defaultContext()->setForeground(Symbol(colour))->setFunction(function)->setLineWidth(lineWidth);
}

// Rows of a window's pixels: '.' white, '#' black, 'o' any other colour.
inline std::vector<std::string> picture(HWND window, int x, int y, int width, int height) {
  std::vector<std::string> rows;
  for (int row = y; row < y + height; ++row) {
    std::string line;
    for (int column = x; column < x + width; ++column) {
      const COLORREF c = wintest::pixel(window, column, row);
      line += c == RGB(255, 255, 255) ? '.' : c == RGB(0, 0, 0) ? '#' : 'o';
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace kt

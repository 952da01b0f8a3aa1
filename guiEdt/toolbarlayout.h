// Where the drawing editor's tool bar puts its tool buttons, colour swatches and colour sample, in
// the tool bar's world of 150 x 750 units.
#pragma once

#include <vector>

#include "zun/str.h"

struct ToolButtonPlace {
  const char* label;  // the button's name, which the window reports when it is pressed
  const char* file;   // its picture file, looked up under "gui/"
  double x, y;
};

struct SwatchPlace {
  String name;  // the colour name, also the swatch's name
  double x, y;
};

constexpr double kToolbarWidth = 150;
constexpr double kToolbarHeight = 750;
constexpr double kToolButtonSide = 40;
constexpr int kToolButtonCount = 20;
constexpr int kSwatchCount = 17;

// The twenty tool buttons in creation order.
extern const ToolButtonPlace toolButtonPlaces[kToolButtonCount];
// The seventeen swatches in creation order.
std::vector<SwatchPlace> swatchPlaces();
// The top of the current-colour sample, under the last row of swatches.
double colorSampleY();

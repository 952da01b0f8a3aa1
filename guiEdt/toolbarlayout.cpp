// The tool bar's layout: a grid of 50-unit cells with 40-unit buttons 5 units inside them; the
// command rows stand a little apart from the shape rows, and the swatches fill rows of three.
#include "guiEdt/toolbarlayout.h"

#include <string>

namespace {

constexpr double kCell = 50;
constexpr double kInset = 5;
constexpr double kRowGap = 1.2 * kCell;  // before the command rows
constexpr double kSwatchTop = 0.45 * kToolbarHeight;
constexpr double kSampleGap = 1.1 * kCell;

constexpr double row(int r) { return r < 5 ? kInset + (r - 1) * kCell : kInset + 3 * kCell + kRowGap + (r - 5) * kCell; }
constexpr double column(int c) { return kInset + c * kCell; }
// The undo row holds two buttons, centred.
constexpr double kLastRowY = kInset + 3 * kCell + 2 * kRowGap + kCell;
constexpr double kLastRowX = 2 * kInset + kCell / 2;

// The twelfth swatch and the last trade colours, so that the palette keeps its original order.
int swatchColourNumber(int i) { return i == 11 ? 17 : (i == 16 ? 12 : i + 1); }

}  // namespace

const ToolButtonPlace toolButtonPlaces[kToolButtonCount] = {
    {"Line", "line.tvx", column(0), row(1)},
    {"Arc", "arc.tvx", column(1), row(1)},
    {"Polyline", "polyline.tvx", column(2), row(1)},
    {"Rectangle", "rect.tvx", column(0), row(2)},
    {"Ellipse", "ellipse.tvx", column(1), row(2)},
    {"Polygon", "polygon.tvx", column(2), row(2)},
    {"Filled Rectangle", "filledRect.tvx", column(0), row(3)},
    {"Filled Ellipse", "filledEllipse.tvx", column(1), row(3)},
    {"Filled Polygon", "filledPolygon.tvx", column(2), row(3)},
    {"Filled Arc", "filledArc.tvx", column(0), row(4)},
    {"Text", "text.tvx", column(1), row(4)},
    {"Active Icons", "icon.tvx", column(2), row(4)},
    {"Flip Horizontal", "flipHorizontal.tvx", column(0), row(5)},
    {"Flip Vertical", "flipVertical.tvx", column(1), row(5)},
    {"Rotate", "rotate.tvx", column(2), row(5)},
    {"Bubble Up", "bubbleUp.tvx", column(0), row(6)},
    {"Bubble Down", "bubbleDown.tvx", column(1), row(6)},
    {"Unrotate", "unrotate.tvx", column(2), row(6)},
    {"Undo", "undo.tvx", kLastRowX, kLastRowY},
    {"Redo", "redo.tvx", kLastRowX + kCell, kLastRowY},
};

std::vector<SwatchPlace> swatchPlaces() {
  std::vector<SwatchPlace> places;
  double x = kInset, y = kSwatchTop;
  for (int i = 0; i < kSwatchCount; ++i) {
    if (i % 3 == 0) {
      x = kInset;
      y += kCell;
    } else {
      x += kCell;
    }
    // The last row holds two swatches: it moves half a cell right to stand centred.
    if (i == 15) x += kCell / 2;
    places.push_back(SwatchPlace{String(("drawEditorColor" + std::to_string(swatchColourNumber(i))).c_str()), x, y});
  }
  return places;
}

double colorSampleY() { return swatchPlaces().back().y + kSampleGap; }

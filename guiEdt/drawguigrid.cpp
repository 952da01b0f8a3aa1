// DrawEdtGui's grid and snap: the pointer position kept in the world and on the snap lattice, the
// position shown in the status bar, the grid drawing, and the dialog of their settings.
#include <cmath>
#include <cstdio>
#include <memory>

#include "gui/dynicon.h"
#include "guiEdt/drawgui.h"
#include "kelvarin/drawline.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/paramdia.h"
#include "zun/error.h"
#include "zun/floatrect.h"
#include "zun/orderedc.h"

namespace {

// A grid finer than this many lines across the world is refused: it would draw as a solid area
// and take longer to build than any user waits.
constexpr double kMostGridLines = 4096;

const char* const kGridSnapLabels[4] = {"X Grid Offset", "Y Grid Offset", "X Snap Offset", "Y Snap Offset"};

// One coordinate onto the lattice of step s, a half going away from zero, kept within [low, high].
double snapCoordinate(double v, double s, double low, double high) {
  const double q = v / s;
  const double n = q > 0 ? std::floor(q + 0.5) : std::ceil(q - 0.5);
  v = s * n;
  if (v < low)
    v += s;
  else if (v > high)
    v -= s;
  return v;
}

double clamp(double v, double low, double high) { return v < low ? low : (v > high ? high : v); }

String formatted(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  return String(text);
}

}  // namespace

FloatPoint DrawEdtGui::snapPoint(double x, double y) const {
  const FloatRect world = graphic_->world();
  const FloatPoint low = world.origin(), high = world.corner();
  x = clamp(x, low.x(), high.x());
  y = clamp(y, low.y(), high.y());
  if (gridSnapCfg_.snapEnabled) {
    QOR_ASSERT_TEXT(gridSnapCfg_.snapOffsetX > 0, "gridSnapCfg.snapOffsetX > 0");
    QOR_ASSERT_TEXT(gridSnapCfg_.snapOffsetY > 0, "gridSnapCfg.snapOffsetY > 0");
    x = snapCoordinate(x, gridSnapCfg_.snapOffsetX, low.x(), high.x());
    y = snapCoordinate(y, gridSnapCfg_.snapOffsetY, low.y(), high.y());
  }
  return FloatPoint(x, y);
}

void DrawEdtGui::showPosition(const FloatPoint& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%3d : %3d", static_cast<int>(p.x()), static_cast<int>(p.y()));
  positionLabel_->setLabel(String(text));
}

void DrawEdtGui::toggleSnap() {
  gridSnapCfg_.snapEnabled = !gridSnapCfg_.snapEnabled;
  snapLabel_->setLabel(String(gridSnapCfg_.snapEnabled ? "SNAP" : ""));
}

void DrawEdtGui::toggleGrid() {
  gridSnapCfg_.gridEnabled = !gridSnapCfg_.gridEnabled;
  DynamicIcon* grid = gridSnapCfg_.gridIcon;
  const bool shown = grid != nullptr && graphic_->icons()->includes(*grid);
  if (!gridSnapCfg_.gridEnabled) {
    if (!shown) return;
    graphic_->icons()->remove(*grid);
    graphic_->redraw();
    return;
  }
  if (shown) return;
  if (grid == nullptr) buildGrid();
  graphic_->icons()->add(gridSnapCfg_.gridIcon);
  graphic_->redraw();
}

void DrawEdtGui::buildGrid() {
  const FloatRect world = graphic_->world();
  const double x0 = world.rawOrigin().x(), y0 = world.rawOrigin().y();
  const double w = world.width(), h = world.height();
  auto grid = std::make_unique<DynamicIcon>(0, 0);
  // Counted steps, so that a step lost in the rounding of a large coordinate still ends the loop.
  for (long k = 1; x0 + k * gridSnapCfg_.gridOffsetX < x0 + w; ++k)
    grid->add(new DrawLine(x0 + k * gridSnapCfg_.gridOffsetX, y0, 0, h, gridSnapCfg_.gridColor));
  for (long k = 1; y0 + k * gridSnapCfg_.gridOffsetY < y0 + h; ++k)
    grid->add(new DrawLine(x0, y0 + k * gridSnapCfg_.gridOffsetY, w, 0, gridSnapCfg_.gridColor));
  gridSnapCfg_.gridIcon = grid.release();
}

int DrawEdtGui::applyGridSnapValues(const double values[4]) {
  const FloatRect world = graphic_->world();
  const double extent[4] = {world.width(), world.height(), 0, 0};
  for (int i = 0; i < 4; ++i) {
    const double v = values[i];
    const bool usable = std::isfinite(v) && static_cast<float>(v) > 0 && (extent[i] <= 0 || extent[i] / v <= kMostGridLines);
    if (usable) continue;
    errorMessage(String("The ") + String(kGridSnapLabels[i]) + String(" must be a positive number") +
                 String(i < 2 ? " not finer than the drawing area allows" : "") + String(": the old values are kept"));
    return 0;
  }
  gridSnapCfg_.gridOffsetX = static_cast<float>(values[0]);
  gridSnapCfg_.gridOffsetY = static_cast<float>(values[1]);
  gridSnapCfg_.snapOffsetX = static_cast<float>(values[2]);
  gridSnapCfg_.snapOffsetY = static_cast<float>(values[3]);
  if (gridSnapCfg_.gridEnabled) {
    toggleGrid();
    delete gridSnapCfg_.gridIcon;
    gridSnapCfg_.gridIcon = nullptr;
    toggleGrid();
  }
  return 1;
}

void DrawEdtGui::gridSnapDialog() {
  std::unique_ptr<ParamDialog> dialog(new ParamDialog(form_, "MessageDialog"));
  dialog->setTitle(String("Snap & Grid Configuration"));
  OrderedCltn labels, values;
  const double current[4] = {gridSnapCfg_.gridOffsetX, gridSnapCfg_.gridOffsetY, gridSnapCfg_.snapOffsetX,
                             gridSnapCfg_.snapOffsetY};
  for (int i = 0; i < 4; ++i) {
    labels.add(new String(kGridSnapLabels[i]));
    values.add(new String(formatted(current[i])));
  }
  dialog->addFields(labels, values);
  labels.deleteContents();
  values.deleteContents();
  dialog->createButtons(1);
  if (dialog->runModal() != 1) return;
  double taken[4];
  for (int i = 0; i < 4; ++i) taken[i] = dialog->getValueAsDouble(i);
  dialog.reset();
  applyGridSnapValues(taken);
}

// DrawEdtGui's view of the drawing at one scale for both axes: a window of another shape, or a
// zoom, shows more or less of the drawing and never stretches it.
#include <algorithm>

#include "guiEdt/drawgui.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"

int DrawEdtGui::viewReshaped(Cback&) {
  keepOneScale();
  return 0;
}

// The zoom is the larger visible fraction: the drawing fills the window along that axis at the
// zoom's scale and the other axis shows what the same scale lets it, scrolled where it was.
void DrawEdtGui::keepOneScale() {
  graphic_->view()->updateMapping();
  const FloatRect device = graphic_->deviceRect(), world = graphic_->world();
  if (device.width() <= 0 || device.height() <= 0 || world.width() <= 0 || world.height() <= 0) return;
  double hPosition, hFraction, vPosition, vFraction;
  graphic_->horizontalScroll(hPosition, hFraction);
  graphic_->verticalScroll(vPosition, vFraction);
  const double unitsPerPixel =
      std::max(hFraction, vFraction) * std::min(world.width() / device.width(), world.height() / device.height());
  const double h = unitsPerPixel * device.width() / world.width();
  const double v = unitsPerPixel * device.height() / world.height();
  if (h == hFraction && v == vFraction) return;
  graphic_->setHorizontalScroll(std::min(hPosition, 1 - h), h, 0);
  graphic_->setVerticalScroll(std::min(vPosition, 1 - v), v, 0);
  graphic_->redraw();
}

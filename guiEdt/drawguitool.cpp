// DrawEdtGui's tool bar: the drawing area left of the drawing that holds the tool buttons, the
// colour swatches and the current colour's sample.
#include "guiEdt/drawgui.h"
#include "kelvarin/graphic.h"

void DrawEdtGui::buildToolbar() {
  toolbarGraphic_ = new CppGraphic(form_, "DrawPanel", 0, 1, 1);
  toolbarGraphic_->world(0, 0, 150, 750);
}

// A pointer event of the left button handed to a graphic view's callbacks, as the benchmarks drive an editor.
#pragma once

#include "kelvarin/graphic.h"
#include "zun/symbol.h"

inline void fireLeftButtonEvent(CppGraphic* graphic, const Symbol& reason, double x, double y) {
  GraphicEventData& e = graphic->eventData();
  e.x = static_cast<float>(x);
  e.y = static_cast<float>(y);
  e.button = 1;
  e.modifiers = 0;
  graphic->notifyCallbacks(reason, &e);
}

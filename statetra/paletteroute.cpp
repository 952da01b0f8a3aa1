// Diagram editors route the pointer events of a palette of drawings to the panel icons among
// them, which the editor framework cannot name itself.
#include "editor/graphgui.h"
#include "gui/dynicon.h"
#include "zun/orderedc.h"

namespace {

// One grab for every palette of the process, as a press in one palette is released there; the
// focus a routing hands out is not kept.
DynamicIcon* paletteGrab = nullptr;

int routeToPanelIcons(Cback& event, OrderedCltn& icons) {
  // A grabbed drawing the palette no longer holds (its window was closed while the button was
  // down) is never handed an event.
  bool held = false;
  for (unsigned i = 0; i < icons.size() && !held; ++i) held = icons[static_cast<int>(i)] == paletteGrab;
  if (!held) paletteGrab = nullptr;
  DynamicIcon* focus = nullptr;
  return DynamicIcon::routePointerEvent(&event, icons, paletteGrab, focus, 0, 0);
}

const bool paletteRouterSet = (GraphEdtGui::setPaletteRouter(routeToPanelIcons), true);

}  // namespace

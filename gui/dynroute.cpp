// DynamicIcon's event handling: the default handlers and the routing of a drawing area's pointer
// and key events to the panel icons.
#include "gui/dynicon.h"

#include <algorithm>

#include "kelvarin/graphic.h"
#include "zun/cback.h"

namespace {

// Moves an icon by the routing offset while it handles one event, and back afterwards however
// the handling ends, unless the handler deleted the icon.
class ShiftedForEvent {
 public:
  ShiftedForEvent(DynamicIcon& icon, double dx, double dy) : icon_(icon), dx_(dx), dy_(dy) { icon_.moveBy(dx_, dy_); }
  ~ShiftedForEvent() {
    if (validObject(&icon_)) icon_.moveBy(-dx_, -dy_);
  }
  ShiftedForEvent(const ShiftedForEvent&) = delete;
  ShiftedForEvent& operator=(const ShiftedForEvent&) = delete;

 private:
  DynamicIcon& icon_;
  const double dx_;
  const double dy_;
};

constexpr int kTabKey = 265;
constexpr int kShiftModifier = 4;

DynamicIcon* activePanelIcon(Object* ob) {
  if (!ob->isKindOf(class_DynamicIcon)) return nullptr;
  DynamicIcon* icon = static_cast<DynamicIcon*>(ob);
  return icon->active() ? icon : nullptr;
}

// The icon handles the event shifted by the offset; one that wants the focus becomes it.
int deliver(DynamicIcon* icon, Cback* cb, DynamicIcon*& focus, double dx, double dy) {
  int wantsFocus = 0;
  int result;
  {
    ShiftedForEvent shifted(*icon, dx, dy);
    result = icon->handleMouse(cb, &wantsFocus);
  }
  if (wantsFocus) focus = icon;
  return result;
}

}  // namespace

int DynamicIcon::handleKey(Cback* cb) {
  if (!active_) return 0;
  notifyCallbacks(cb->reason(), cb->callData());
  return 1;
}

int DynamicIcon::handleMouse(Cback* cb, int* wantsFocus) {
  if (!active_) return 0;
  *wantsFocus = cb->reason() == DownGraphic;
  notifyCallbacks(cb->reason(), cb->callData());
  return 1;
}

int DynamicIcon::routePointerEvent(Cback* cb, OrderedCltn& icons, DynamicIcon*& grab, DynamicIcon*& focus, double dx,
                                   double dy) {
  const bool release = cb->reason() == UpGraphic;
  if (grab != nullptr) {
    // The grab ends with the release even when the handler raises.
    DynamicIcon* grabbed = grab;
    if (release) grab = nullptr;
    return deliver(grabbed, cb, focus, dx, dy);
  }
  QOR_ASSERT(validObject(cb->callData()));
  const GraphicEventData& event = *static_cast<const GraphicEventData*>(cb->callData());
  const double px = event.x - dx;
  const double py = event.y - dy;
  for (unsigned i = icons.size(); i-- > 0;) {
    DynamicIcon* icon = activePanelIcon(icons[static_cast<int>(i)]);
    if (icon == nullptr || !icon->contains(px, py)) continue;
    const int result = deliver(icon, cb, focus, dx, dy);
    if (cb->reason() == DownGraphic) grab = icon;
    return result;
  }
  if (focus == nullptr) {
    for (unsigned i = 0; i < icons.size(); ++i)
      if (DynamicIcon* icon = activePanelIcon(icons[static_cast<int>(i)])) {
        focus = icon;
        break;
      }
  }
  return 0;
}

// Tab moves the focus to the next active panel icon after the focus icon (before it with Shift),
// wrapping around; without a focus icon the search starts at the first (the last with Shift).
int DynamicIcon::routeKeyEvent(Cback* cb, OrderedCltn& icons, DynamicIcon*& focus, double dx, double dy) {
  // A key the focus icon leaves alone (Tab) goes on to the traversal.
  if (focus != nullptr && focus->active()) {
    int result;
    {
      ShiftedForEvent shifted(*focus, dx, dy);
      result = focus->handleKey(cb);
    }
    if (result != 0 || !validObject(focus)) return result;
  }
  if (cb->reason() != KeyPressGraphic && focus != nullptr) return 0;
  QOR_ASSERT(validObject(cb->callData()));
  const GraphicEventData& event = *static_cast<const GraphicEventData*>(cb->callData());
  const int n = static_cast<int>(icons.size());
  if (event.button != kTabKey || n == 0) return 0;
  const int s = focus != nullptr ? std::max(0, icons.indexOf(*focus)) : 0;
  const bool backward = (event.modifiers & kShiftModifier) != 0;
  const int first = focus != nullptr ? 1 : 0;
  for (int step = 0; step < n - first; ++step) {
    const int k = backward ? n - 1 - step : first + step;
    if (DynamicIcon* icon = activePanelIcon(icons[(s + k) % n])) {
      focus = icon;
      break;
    }
  }
  return 0;
}

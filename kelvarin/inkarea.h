// inkArea: the device pixels an object's drawing may touch on a view, for repainting that part of
// the view alone.
#pragma once

#include <vector>

#include "platform/win32.h"

class Drawer;
class OrderedCltn;
class TranslCoord;

// The rectangle holds every pixel the object's drawing can reach through the mapping: its box
// widened by its pen, and a text by its own measured extent (its glyphs may reach beyond its
// box), groups uniting their members. Empty (all 0) for an object that draws nothing, such as an
// empty text or group. Texts are measured through the drawer.
RECT inkArea(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer);

// The ink areas of a display list's objects, kept between partial repaints so that repainting one
// object's part of the view does not measure every object of a large list again. An entry is
// measured anew when the mapping or the drawer changed, when another object stands at its place in
// the list, or after forget; whoever changes an object without repainting it alone forgets all.
class InkCache {
 public:
  // The list's areas, in list order.
  const std::vector<RECT>& areas(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  void forget();
  // The object changed (or is about to): its entry is measured at the next use.
  void forget(const class DrawIcon* icon);

 private:
  std::vector<const class DrawIcon*> icons_;
  std::vector<RECT> areas_;
  double mapping_[4] = {0, 0, 0, 0};
  const Drawer* drawer_ = nullptr;
};

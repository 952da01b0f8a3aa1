// inkArea: boxes, pens and measured texts turned into the device pixels a drawing may touch.
#include "kelvarin/inkarea.h"

#include <algorithm>
#include <cstdlib>

#include "kelvarin/compicon.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/simpicon.h"
#include "zun/class.h"
#include "zun/orderedc.h"
#include "zun/translcoord.h"

namespace {

// Pixels beyond an object's geometry that its drawing still touches: smoothed and overhanging
// glyph edges, the end pixel a thin line adds, and rounding.
constexpr int kInkMargin = 2;

bool isEmptyArea(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT unite(const RECT& a, const RECT& b) {
  if (isEmptyArea(a)) return b;
  if (isEmptyArea(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Device coordinates stay within 2^30 pixels of the origin, however large a hostile drawing is.
LONG bounded(long long v) {
  constexpr long long kLimit = 1LL << 30;
  return static_cast<LONG>(std::clamp(v, -kLimit, kLimit));
}

RECT widened(const RECT& r, long long across, long long down) {
  return RECT{bounded(r.left - across), bounded(r.top - down), bounded(r.right + across), bounded(r.bottom + down)};
}

// What the measure needs to know of an object's class, found in one walk up its classes: the
// list's objects are many, and a repaint measures them all.
enum class InkKind { Group, Text, Pen, Plain };

InkKind kindOf(const class DrawIcon& icon) {
  for (const Class* c = icon.isA(); c != nullptr; c = c->base()) {
    if (c == &class_CompositeIcon) return InkKind::Group;
    if (c == &class_DrawString) return InkKind::Text;
    if (c == &class_SimpleIcon) return InkKind::Pen;
  }
  return InkKind::Plain;
}

class InkMeasure {
 public:
  InkMeasure(const TranslCoord& mapping, Drawer* drawer) : mapping_(mapping), drawer_(drawer) {}

  // ox, oy: the origin of the groups holding the object, which a group adds as it draws.
  RECT of(class DrawIcon& icon, double ox, double oy) {
    switch (kindOf(icon)) {
      case InkKind::Group: return ofGroup(static_cast<CompositeIcon&>(icon), ox, oy);
      case InkKind::Text: return ofText(static_cast<DrawString&>(icon), ox, oy);
      case InkKind::Pen: return ofShape(icon, static_cast<SimpleIcon&>(icon).lineWidth(), ox, oy);
      case InkKind::Plain: break;
    }
    return ofShape(icon, 0, ox, oy);
  }

 private:
  RECT ofGroup(CompositeIcon& group, double ox, double oy) {
    RECT area{0, 0, 0, 0};
    const OrderedCltn& members = group.icons();
    const unsigned count = members.size();
    const double x = ox + group.x(), y = oy + group.y();
    for (unsigned i = 0; i < count; ++i)
      area = unite(area, of(*static_cast<class DrawIcon*>(members.atIndex(static_cast<int>(i))), x, y));
    return area;
  }

  // Wherever the alignment puts a text, it lies within its own width of the box's sides and
  // within its own height and the box's height of the box's top and bottom.
  RECT ofText(DrawString& text, double ox, double oy) {
    if (text.text().length() == 0) return RECT{0, 0, 0, 0};
    double width = 0, height = 0;
    text.textExtent(drawer_, width, height);
    const RECT box = device(text.x() + ox, text.y() + oy, text.dx(), text.dy());
    const long long across = std::abs(mapping_.absDX(width)) + kInkMargin;
    const long long down = std::abs(mapping_.absDY(height)) + static_cast<long long>(box.bottom) - box.top + kInkMargin;
    return widened(box, across, down);
  }

  RECT ofShape(class DrawIcon& shape, int pen, double ox, double oy) {
    double x = 0, y = 0, width = 0, height = 0;
    shape.normalizedBoundingBox(x, y, width, height);
    const long long reach = std::max(pen, 1) / 2 + 1 + kInkMargin;
    return widened(device(x + ox, y + oy, width, height), reach, reach);
  }

  // The box's pixels, right and bottom included.
  RECT device(double x, double y, double width, double height) const {
    const int x1 = mapping_.absX(x), x2 = mapping_.absX(x + width);
    const int y1 = mapping_.absY(y), y2 = mapping_.absY(y + height);
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  }

  const TranslCoord& mapping_;
  Drawer* drawer_;
};

}  // namespace

RECT inkArea(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer) {
  return InkMeasure(mapping, drawer).of(icon, 0, 0);
}

const std::vector<RECT>& InkCache::areas(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer) {
  const double now[4] = {mapping.ax(), mapping.bx(), mapping.ay(), mapping.by()};
  if (!std::equal(now, now + 4, mapping_) || drawer != drawer_) {
    forget();
    std::copy(now, now + 4, mapping_);
    drawer_ = drawer;
  }
  const unsigned count = list.size();
  icons_.resize(count, nullptr);
  areas_.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    auto* icon = static_cast<class DrawIcon*>(list.atIndex(static_cast<int>(i)));
    if (icons_[i] == icon) continue;
    icons_[i] = icon;
    areas_[i] = inkArea(*icon, mapping, drawer);
  }
  return areas_;
}

void InkCache::forget() {
  icons_.clear();
  areas_.clear();
}

void InkCache::forget(const class DrawIcon* icon) {
  std::replace(icons_.begin(), icons_.end(), icon, static_cast<const class DrawIcon*>(nullptr));
}

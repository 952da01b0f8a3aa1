// Orthogonal link routing between state-transition icons. A link leaves its from icon through one
// of eight attachment points and enters its to icon through one of theirs; the sixteen pairs of
// sides reduce, by transposing and mirroring both ends' frames or by routing the link backwards,
// to three canonical routes that leave through the right side. Links that share a side point
// towards top sides share a vertical trunk, and links that share a bottom point towards top sides
// share one horizontal segment: routing one of them answers the others to route again.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/iconarc.h"
#include "statetra/stateicon.h"
#include "zun/error.h"
#include "zun/iterator.h"

namespace {

// How far a point may lie from an edge and still count as on it; the coordinates are floats.
const double kSideTolerance = 0.01;
const double kSharedTolerance = 0.001;

// Reversed is no shape of its own: routeCorners swaps the ends and looks up the opposite case.
enum class Route { RightToLeft, RightToRight, RightToTop, Reversed };
enum class Sharing { None, ForkTrunk, CommonJog };

struct Transform {
  bool transpose = false;
  bool mirrorX = false;
  bool mirrorY = false;

  // Undoes EndFrame's mapping, so it works in the opposite order: signs first, then the swap. With
  // transpose and mirrorX the world point (3, 5) becomes (-5, 3) in the frame, and here (5, 3) and
  // then (3, 5) again.
  FloatPoint toWorld(double x, double y) const {
    if (mirrorX) x = -x;
    if (mirrorY) y = -y;
    if (transpose) std::swap(x, y);
    return FloatPoint(static_cast<float>(x), static_cast<float>(y));
  }
};

struct Case {
  Route route;
  Transform transform;
  Sharing sharing;
};

// By exit side (row) and entry side (column): 0 left, 1 right, 2 top, 3 bottom. A reversed case
// is the case of the opposite direction, computed from the to icon towards the from icon.
const Case kCases[4][4] = {
    {{Route::RightToRight, {false, true, false}, Sharing::None},
     {Route::Reversed, {}, Sharing::None},
     {Route::RightToTop, {false, true, false}, Sharing::ForkTrunk},
     {Route::RightToTop, {false, true, true}, Sharing::None}},
    {{Route::RightToLeft, {}, Sharing::None},
     {Route::RightToRight, {}, Sharing::None},
     {Route::RightToTop, {}, Sharing::ForkTrunk},
     {Route::RightToTop, {false, false, true}, Sharing::None}},
    {{Route::Reversed, {}, Sharing::None},
     {Route::Reversed, {}, Sharing::None},
     {Route::RightToRight, {true, true, false}, Sharing::None},
     {Route::Reversed, {}, Sharing::None}},
    {{Route::Reversed, {}, Sharing::None},
     {Route::Reversed, {}, Sharing::None},
     {Route::RightToLeft, {true, false, false}, Sharing::CommonJog},
     {Route::RightToRight, {true, false, false}, Sharing::None}},
};

// One end of the link in the case's frame.
struct EndFrame {
  StateTransIcon* icon;
  // The attachment point, the box's upper left corner, its size and its margins, all in the case's
  // frame. The route functions work on these alone and never see which world side a link really
  // leaves by.
  double px, py;
  double left, top;
  double w, h;
  double mL, mR, mT, mB;

  EndFrame(StateTransIcon* end, const FloatPoint& point, const Transform& t) : icon(end) {
    double boxX = end->x();
    double boxY = end->y();
    px = point.x();
    py = point.y();
    w = end->routingWidth();
    h = end->routingHeight();
    mL = end->leftMargin();
    mR = end->rightMargin();
    mT = end->topMargin();
    mB = end->bottomMargin();
    if (t.transpose) {
      std::swap(px, py);
      std::swap(boxX, boxY);
      std::swap(w, h);
      // Swapping the axes turns left into top and right into bottom, so the margins change places
      // in pairs.
      const double worldLeft = mL, worldRight = mR;
      mL = mT;
      mR = mB;
      mT = worldLeft;
      mB = worldRight;
    }
    left = boxX;
    top = boxY;
    if (t.mirrorX) {
      px = -px;
      // The mirrored box starts at its former right edge: x 10 and width 4 give left -14. The left
      // and right margins change sides with it.
      left = -(boxX + w);
      std::swap(mL, mR);
    }
    if (t.mirrorY) {
      py = -py;
      top = -(boxY + h);
      std::swap(mT, mB);
    }
  }
  double bottom() const { return top + h; }
};

// The corners of one route in frame coordinates, mapped back to the world as they are added.
class Corners {
 public:
  // Both arguments are held by reference and must outlive this object; the transform lies in the
  // static kCases table.
  Corners(OrderedCltn& into, const Transform& t) : into_(into), t_(t) {}
  void add(double x, double y) { into_.add(new FloatPoint(t_.toWorld(x, y))); }

 private:
  OrderedCltn& into_;
  const Transform& t_;
};

// A nonzero jog fixes the x of the vertical segment, but only in the first, two-corner shape; the
// other two shapes ignore it.
void routeRightToLeft(const EndFrame& a, const EndFrame& b, Corners& c, double jog) {
  const double sx = a.px, sy = a.py, ex = b.px, ey = b.py;
  // Room for both margins between the ends: a single vertical segment is enough. From sx 4 to ex
  // 10 with margins of 0.9 it stands at max(7, 9.1) = 9.1, close to the target.
  if (ex - sx >= a.mR + b.mL) {
    const double x = jog != 0 ? jog : std::max((sx + ex) / 2, ex - b.mL);
    c.add(x, sy);
    c.add(x, ey);
    return;
  }
  const double d = b.top - a.top;
  // The target is not far enough to the right, but the boxes are far enough apart vertically for a
  // horizontal lane between them, just above the lower box. With heights of 1 and margins of 0.9
  // that takes a distance of 2.8 between the tops.
  if (d >= a.h + a.mB + b.mT || d <= -(b.h + b.mB + a.mT)) {
    const double y = d > 0 ? b.top - b.mT : a.top - a.mT;
    c.add(sx + a.mR, sy);
    c.add(sx + a.mR, y);
    c.add(ex - b.mL, y);
    c.add(ex - b.mL, ey);
    return;
  }
  // The boxes overlap or nearly do in height, so the link goes round both: out past the right edge
  // of either, then below both when the target is level or lower, above both when it is higher,
  // and back in from the left.
  const double x = std::max(sx + a.mR, ex + b.w + b.mR);
  const double y = d >= 0 ? std::max(b.bottom() + b.mB, a.bottom() + a.mB) : std::min(b.top - b.mT, a.top - a.mT);
  c.add(x, sy);
  c.add(x, y);
  c.add(ex - b.mL, y);
  c.add(ex - b.mL, ey);
}

void routeRightToRight(const EndFrame& a, const EndFrame& b, Corners& c) {
  const double sx = a.px, sy = a.py, ex = b.px, ey = b.py;
  const double dx = ex - sx;
  // The end further left has to run its horizontal segment past the other box. That is free when
  // its y lies outside the other box and its margins: a box from 5 to 6 with margins of 0.9 blocks
  // 4.1 to 6.9. Then one vertical segment right of both ends joins them.
  if ((dx >= 0 && (b.top - b.mT > sy || b.bottom() + b.mB < sy)) ||
      (dx < 0 && (a.top - a.mT > ey || a.bottom() + a.mB < ey))) {
    const double x = std::max(ex + b.mR, sx + a.mR);
    c.add(x, sy);
    c.add(x, ey);
    return;
  }
  // Otherwise the link passes round the blocking box, which is the one further right, on the side
  // where the other icon lies. With equal tops it passes above.
  double y;
  if (dx < 0)
    y = a.top < b.top ? a.bottom() + a.mB : a.top - a.mT;
  else
    y = a.top > b.top ? b.bottom() + b.mB : b.top - b.mT;
  c.add(sx + a.mR, sy);
  c.add(sx + a.mR, y);
  c.add(ex + b.mR, y);
  c.add(ex + b.mR, ey);
}

// A trunk of 0 means that no trunk is shared; corridor is then not used. Otherwise trunk is the x
// of the common vertical segment and corridor the y at which the links part, both in the frame.
void routeRightToTop(const EndFrame& a, const EndFrame& b, Corners& c, double trunk, double corridor) {
  const double sx = a.px, sy = a.py, ex = b.px, ey = b.py;
  // sx is on the right edge of the leaving box, so sx - a.w is its left edge. A target beyond that
  // edge and its margin has to be reached by passing below the leaving box, which is why clear
  // asks for more depth there.
  const bool farLeft = ex < sx - a.w - a.mL;
  const bool clear = (!farLeft && ey - b.mT >= sy) || (farLeft && ey - b.mT > a.bottom() + a.mB);
  // The target's top is low enough and far enough right. Without a trunk one corner above the
  // target does; with one there are three, which makes five points with the ends, the count by
  // which routeForkTrunk finds its siblings.
  if (clear && sx + a.mR <= ex) {
    if (trunk == 0) {
      c.add(ex, sy);
    } else {
      c.add(trunk, sy);
      c.add(trunk, corridor);
      c.add(ex, corridor);
    }
    return;
  }
  if (clear) {
    // The target box lies wholly left of the leaving one with little depth between them. The link
    // goes under the leaving box, rises or falls in the gap between the two and enters from above.
    // The lane x3 keeps the target's right margin, or takes the middle of the gap when that is
    // narrower.
    if (ey - b.mT < a.bottom() + a.mB && b.left + b.w < sx - a.w) {
      const double x3 = std::min((sx - a.w + b.left + b.w) / 2, b.left + b.w + b.mR);
      c.add(sx + a.mR, sy);
      c.add(sx + a.mR, a.bottom() + a.mB);
      c.add(x3, a.bottom() + a.mB);
      c.add(x3, ey - b.mT);
      c.add(ex, ey - b.mT);
      return;
    }
    // Out, down to the level above the target and back over to it. A shared trunk and corridor
    // replace the link's own values here, giving again three corners.
    const double x = trunk != 0 ? trunk : sx + a.mR;
    const double y = trunk != 0 ? corridor : ey - b.mT;
    c.add(x, sy);
    c.add(x, y);
    c.add(ex, y);
    return;
  }
  // The target's top is too high to be entered directly. With room on its left side the link
  // climbs there and comes over its top edge.
  if (b.left - b.mL >= sx + a.mR || (sx <= b.left && sy < ey + b.h + b.mB)) {
    c.add(b.left - b.mL, sy);
    c.add(b.left - b.mL, ey - b.mT);
    c.add(ex, ey - b.mT);
  } else if (ey + b.h < a.top && sx <= ex) {
    // The target box lies wholly above the leaving one and its entry is not left of the start: the
    // link turns back through the space over the leaving box, climbs left of the target and enters
    // from above.
    c.add(sx + a.mR, sy);
    c.add(sx + a.mR, a.top - a.mT);
    c.add(b.left - b.mL, a.top - a.mT);
    c.add(b.left - b.mL, ey - b.mT);
    c.add(ex, ey - b.mT);
  } else {
    // What remains goes round the right of both boxes and over the higher of the two top margins.
    const double x = std::max(sx + a.mR, b.left + b.w + b.mR);
    const double y = std::min(a.top - a.mT, ey - b.mT);
    c.add(x, sy);
    c.add(x, y);
    c.add(ex, y);
  }
}

// The links sharing the start point that have the given number of points, each with its far end
// and the top margin of the icon there.
struct Sibling {
  IconArc* link;
  FloatPoint far;
  double farTopMargin;
};

struct Siblings {
  // Only links with the asked number of points are listed here, while sharing counts every link at
  // the point, whatever its shape.
  std::vector<Sibling> counting;
  size_t sharing = 0;
};

Siblings siblingsAt(StateTransIcon* from, const FloatPoint& start, unsigned pointCount) {
  OrderedCltn links(16);
  from->linksAtPoint(links, start);
  Siblings found;
  found.sharing = links.size();
  Iterator it(links);
  while (Object* ob = it.next()) {
    IconArc* link = static_cast<IconArc*>(ob);
    if (link->points()->size() != pointCount) continue;
    // linksAtPoint also gives links that enter at this point. For those the far end is the first
    // point and the icon there is the from icon.
    const bool lastIsShared = *link->lastPoint() == start;
    const FloatPoint far = lastIsShared ? *link->firstPoint() : *link->lastPoint();
    IconNode* farNode = lastIsShared ? link->fromIcon() : link->toIcon();
    found.counting.push_back({link, far, QOR_CAST(StateTransIcon, farNode)->topMargin()});
  }
  return found;
}

// The siblings whose shared corner has moved; a lone sibling always follows.
template <typename Differs>
OrderedCltn* collectMoved(const Siblings& siblings, Differs differs) {
  // Owned here until it is known to hold something, so an empty collection is freed and answered
  // as nullptr. The links in it stay the property of others; the caller gets only the collection.
  std::unique_ptr<OrderedCltn> moved(new OrderedCltn(16));
  for (const Sibling& s : siblings.counting)
    if (siblings.sharing == 1 || differs(*s.link)) moved->add(s.link);
  return moved->size() ? moved.release() : nullptr;
}

OrderedCltn* routeForkTrunk(const EndFrame& a, const EndFrame& b, Corners& c, const FloatPoint& start,
                            const FloatPoint& end, const Transform& t) {
  const Siblings siblings = siblingsAt(a.icon, start, 5);
  // The trunk is the mean x of all far ends and the corridor the highest of their top margins.
  // Ends at x 10 and 20 give a trunk at 15; ends at y 8 and 6 with margins of 0.9 give min(7.1,
  // 5.1) = 5.1, which clears both targets.
  double corridor = end.y() - b.icon->topMargin();
  double sum = end.x();
  int n = 1;
  for (const Sibling& s : siblings.counting) {
    sum += s.far.x();
    n += 1;
    corridor = std::min(corridor, s.far.y() - s.farTopMargin);
  }
  const double trunk = n >= 2 ? sum / n : 0;
  // The trunk was computed in world coordinates and is negated for a mirrored frame. The corridor
  // needs no such step, because no ForkTrunk case in the table transposes or mirrors y.
  routeRightToTop(a, b, c, t.mirrorX ? -trunk : trunk, corridor);
  if (trunk == 0) return nullptr;
  const FloatPoint shared(static_cast<float>(trunk), static_cast<float>(corridor));
  return collectMoved(siblings, [&](IconArc& link) {
    // Point 0 is the start and point 1 the corner beside it; point 2 is where trunk and corridor
    // meet.
    const FloatPoint& p = *link.pointAt(2);
    return std::fabs(p.x() - shared.x()) > kSharedTolerance || std::fabs(p.y() - shared.y()) > kSharedTolerance;
  });
}

OrderedCltn* routeCommonJog(const EndFrame& a, const EndFrame& b, Corners& c, const FloatPoint& start,
                            const FloatPoint& end) {
  // Four points are the start, two corners and the end: the two-corner shape of routeRightToLeft,
  // the only one with a common jog.
  const Siblings siblings = siblingsAt(a.icon, start, 4);
  double corridor = end.y() - b.icon->topMargin();
  for (const Sibling& s : siblings.counting) corridor = std::min(corridor, s.far.y() - s.farTopMargin);
  // The CommonJog case is transposed without mirroring, so a world y serves unchanged as the
  // frame's x. Ends at y 6 and 4 with margins of 0.9 put the jog at 3.1.
  routeRightToLeft(a, b, c, corridor);
  const float shared = static_cast<float>(corridor);
  return collectMoved(siblings,
                      [&](IconArc& link) { return std::fabs(link.pointAt(1)->y() - shared) > kSharedTolerance; });
}

// Appends the corners from start on from to end on to; answers the links to route again, or 0.
OrderedCltn* routeCorners(StateTransIcon* from, const FloatPoint& start, StateTransIcon* to, const FloatPoint& end,
                          OrderedCltn& corners) {
  const Case& route = kCases[from->sideOf(start)][to->sideOf(end)];
  // The opposite cell of each Reversed one holds a real route, so this recurses once at most. Left
  // to right, for example, is computed as right to left from the other icon. Siblings are then
  // looked for at the to icon's end of the link.
  if (route.route == Route::Reversed) {
    OrderedCltn backwards(16);
    OrderedCltn* others = routeCorners(to, end, from, start, backwards);
    // The corners were found from end to start and are handed over last first. The points
    // themselves move to corners; backwards only lists them.
    for (int i = static_cast<int>(backwards.size()) - 1; i >= 0; --i) corners.add(backwards.atIndex(i));
    return others;
  }
  const Transform& t = route.transform;
  const EndFrame a(from, start, t);
  const EndFrame b(to, end, t);
  Corners c(corners, t);
  switch (route.route) {
    case Route::RightToLeft:
      if (route.sharing == Sharing::CommonJog) return routeCommonJog(a, b, c, start, end);
      routeRightToLeft(a, b, c, 0);
      return nullptr;
    case Route::RightToRight:
      routeRightToRight(a, b, c);
      return nullptr;
    case Route::RightToTop:
      if (route.sharing == Sharing::ForkTrunk) return routeForkTrunk(a, b, c, start, end, t);
      routeRightToTop(a, b, c, 0, 0);
      return nullptr;
    // Handled before the switch; named here so that every Route has its case.
    case Route::Reversed:
      break;
  }
  return nullptr;
}

}  // namespace

FloatPoint StateTransIcon::borderPoint(const FloatPoint& p, double width, double height) {
  const double dx = p.x() - x();
  const double dy = p.y() - y();
  double xOffset, yOffset;
  // Above the middle part the point snaps to a whole cell on the top or bottom edge. With width 4
  // the offsets are 1, 2 and 3; a press at dx 1.7, dy 0.2 attaches at (2, 0).
  if (dx >= 0.5 && dx < width - 0.5) {
    xOffset = std::floor(dx + 0.5);
    yOffset = dy < height / 2 ? 0 : height;
  } else {
    // Near either end the height decides: above or below the box the point takes the outermost
    // cell of that edge, 1 or width - 1, and within the height it moves onto the side itself. No
    // answer is a corner of the box, which sideOf relies on.
    xOffset = dx < 0.5 ? 1 : width - 1;
    if (dy < 0) {
      yOffset = 0;
    } else if (dy > height) {
      yOffset = height;
    } else {
      xOffset = xOffset == 1 ? 0 : width;
      if (height == 1)
        yOffset = 0.5;
      else
        yOffset = dy < 0.7 ? 0.5 : dy < 1.3 ? 1.0 : 1.5;
    }
  }
  return FloatPoint(static_cast<float>(x() + xOffset), static_cast<float>(y() + yOffset));
}

// Left and right are tested before top, and bottom is what remains, so a point that is not on the
// border at all also answers 3.
int StateTransIcon::sideOf(const FloatPoint& p) {
  if (std::fabs(p.x() - x()) < kSideTolerance) return 0;
  if (std::fabs(p.x() - x() - routingWidth()) < kSideTolerance) return 1;
  if (std::fabs(p.y() - y()) < kSideTolerance) return 2;
  return 3;
}

FloatPoint& StateTransIcon::exitPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint&) {
  out = borderPoint(a, routingWidth(), routingHeight());
  return out;
}

FloatPoint& StateTransIcon::entryPoint(FloatPoint& out, const FloatPoint&, const FloatPoint& b) {
  out = borderPoint(b, routingWidth(), routingHeight());
  return out;
}

// Points are compared exactly. This finds the links sharing an attachment because borderPoint
// snaps to a few fixed places instead of keeping the press position.
void StateTransIcon::linksAtPoint(OrderedCltn& out, const FloatPoint& p) {
  OrderedCltn leaving(16);
  toLinks(leaving);
  Iterator out1(leaving);
  while (Object* ob = out1.next()) {
    IconArc* link = QOR_CAST(IconArc, ob);
    if (link->firstPoint() != nullptr && *link->firstPoint() == p) out.add(link);
  }
  OrderedCltn entering(16);
  fromLinks(entering);
  Iterator in(entering);
  while (Object* ob = in.next()) {
    IconArc* link = QOR_CAST(IconArc, ob);
    if (link->lastPoint() != nullptr && *link->lastPoint() == p) out.add(link);
  }
}

void StateTransIcon::linkPath(OrderedCltn& points, IconNode* to, const FloatPoint& start, const FloatPoint& end,
                              const Class*) {
  // Guards the static_cast below: the routes need the box and margins that only this kind of node
  // answers.
  QOR_ASSERT_TEXT(to->isKindOf(class_StateTransIcon), "to->isKindOf(class_StateTransIcon)");
  points.add(new FloatPoint(start));
  // Called between the two ends, since it appends the corners to the same collection; the links to
  // route again are held back until the end point is in.
  OrderedCltn* others = routeCorners(this, start, static_cast<StateTransIcon*>(to), end, points);
  points.add(new FloatPoint(end));
  if (others != nullptr) points.add(others);
}

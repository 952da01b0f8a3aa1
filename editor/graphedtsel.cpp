// GraphEditor's selection: picking the icon under the pointer, selecting icons with their related
// icons and the links between selected nodes, the rubber band, and what the selection enables in
// the Edit menu.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "zun/error.h"
#include "zun/iterator.h"

using namespace graphedt;

namespace {

// An icon repainted alone repaints the neighbours it overlaps as well, some 20 us an icon; past
// this many icons, one repaint of a full view (some 7 ms) costs less.
constexpr size_t kIconsRepaintedAlone = 400;

// Sets a flag for a scope, and clears it however the scope is left.
class FlagForScope {
 public:
  FlagForScope(bool& flag, bool value) : flag_(flag) { flag_ = value; }
  ~FlagForScope() { flag_ = false; }
  FlagForScope(const FlagForScope&) = delete;
  FlagForScope& operator=(const FlagForScope&) = delete;

 private:
  bool& flag_;
};

// Neighbour cells searched for a link when the pressed cell is empty, in this order.
const int kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// The first link among a cell's occupants; nodes are never picked from a neighbour cell.
IconNode* linkIn(Object* occupant) {
  if (occupant == nullptr || occupant == nil) return nullptr;
  if (occupant->isKindOf(class_IconArc)) return static_cast<IconNode*>(occupant);
  if (!occupant->isKindOf(class_Collection)) return nullptr;
  Iterator it(*static_cast<Collection*>(occupant));
  while (Object* ob = it.next())
    if (ob->isKindOf(class_IconArc)) return static_cast<IconNode*>(ob);
  return nullptr;
}

// The icons with a cell the band from (x0, y0) to (x1, y1) touches (x0 <= x1, y0 <= y1): a cell
// (cx, cy) is touched when the band reaches into the square from it to (cx + 1, cy + 1), edges
// included. They come in the diagram's own order, which the selection keeps.
std::vector<IconNode*> iconsTouched(const ChessBoard& board, const Dictionary& diagram, double x0, double y0,
                                    double x1, double y1) {
  // Cells lie at 0 and beyond; a band beyond int's reach is held to it.
  auto cell = [](double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return v >= -1.0 ? static_cast<int>(v) : -1;
  };
  std::vector<IconNode*> under;
  board.iconsIn(cell(std::ceil(x0 - 1)), cell(std::ceil(y0 - 1)), cell(std::floor(x1)), cell(std::floor(y1)), under);
  if (under.size() < 2) return under;
  std::vector<IconNode*> ordered;
  ordered.reserve(under.size());
  Iterator all(diagram);
  while (Object* ob = all.next()) {
    auto* icon = static_cast<IconNode*>(ob);
    if (std::binary_search(under.begin(), under.end(), icon)) ordered.push_back(icon);
    if (ordered.size() == under.size()) break;
  }
  return ordered;
}

// Two opposite links on one path are drawn apart: the side pointed at tells which is meant.
IconNode* nearerOfTwins(IconNode* picked, const FloatPoint& p) {
  if (!picked->isKindOf(class_IconArc)) return picked;
  IconArc* link = static_cast<IconArc*>(picked);
  IconArc* other = link->twin();
  return other != nullptr && other->distanceTo(p) < link->distanceTo(p) ? other : link;
}

}  // namespace

int GraphEditor::pickIcon(GraphicEventData& event) {
  currentIcon_ = nullptr;
  const int x = static_cast<int>(event.x);
  const int y = static_cast<int>(event.y);
  if (event.x >= 0 && event.y >= 0) currentIcon_ = board_->iconAt(x, y);
  for (int i = 0; currentIcon_ == nullptr && i < 8; ++i) {
    const int nx = x + kNeighbours[i][0];
    const int ny = y + kNeighbours[i][1];
    if (nx >= 0 && ny >= 0) currentIcon_ = linkIn(board_->objectAt(nx, ny));
  }
  if (currentIcon_ == nullptr) return 0;
  currentIcon_ = nearerOfTwins(currentIcon_, FloatPoint(event.x, event.y));
  grabOffset_ = FloatPoint(event.x, event.y);
  currentIcon_->highLight(grabOffset_, String(defaultIconHighLight));
  drawIcon(currentIcon_);
  return 1;
}

int GraphEditor::isSelected(IconNode* icon) const { return selected_.holds(icon); }

void GraphEditor::toggleSelection() {
  if (holds(modify_icons_, currentIcon_)) {
    currentIcon_ = nullptr;
    return;
  }
  selectIcon(currentIcon_, !selected_.holds(currentIcon_));
  currentIcon_ = nullptr;
  updateEditMenu(0);
}

void GraphEditor::isolateCurrentIcon() {
  IconNode* icon = currentIcon_;
  if (!isSelected(icon)) return;
  toggleSelection();
  currentIcon_ = icon;
  icon->highLight(pressPoint_);
  drawIcon(icon);
}

void GraphEditor::selectIcon(IconNode* icon, int on) {
  if (icon->isKindOf(class_IconArc)) {
    markLink(icon, on);
    return;
  }
  if (!on && deselectedThroughRelated(icon)) return;
  markWithRelated(icon, on);
}

void GraphEditor::markLink(IconNode* link, int on) {
  FloatPoint where;
  if (on) {
    link->highLight(link->position(where));
    if (!selected_.holds(link)) selected_.add(link);
  } else {
    link->unhighLight();
    if (selected_.holds(link)) selected_.removeSame(*link);
  }
  drawIcon(link);
}

bool GraphEditor::deselectedThroughRelated(IconNode* icon) {
  // Icons already on this chain of deselections are passed over, so related icons that name each
  // other end.
  static std::vector<const IconNode*> leaving;
  struct Leaving {
    explicit Leaving(const IconNode* n) { leaving.push_back(n); }
    ~Leaving() { leaving.pop_back(); }
    Leaving(const Leaving&) = delete;
    Leaving& operator=(const Leaving&) = delete;
  } mark(icon);
  OrderedCltn examined;
  for (unsigned i = 0; i < select_icons_.size(); ++i)
    if (select_icons_.atIndex(static_cast<int>(i)) != icon) examined.add(select_icons_.atIndex(static_cast<int>(i)));
  for (unsigned i = 0; i < examined.size(); ++i) {
    IconNode* other = QOR_CAST(IconNode, examined.atIndex(static_cast<int>(i)));
    OrderedCltn related;
    other->relatedIcons(related);
    bool onChain = false;
    for (const IconNode* n : leaving) onChain = onChain || n == other;
    if (!onChain && holds(related, icon)) {
      selectIcon(other, 0);
      return true;
    }
    Iterator it(related);
    while (Object* r = it.next())
      if (!holds(examined, r)) examined.add(r);
  }
  return false;
}

void GraphEditor::markWithRelated(IconNode* icon, int on) {
  FloatPoint where;
  OrderedCltn work;
  work.add(icon);
  for (unsigned i = 0; i < work.size(); ++i) {
    IconNode* w = QOR_CAST(IconNode, work.atIndex(static_cast<int>(i)));
    if (on) {
      if (selected_.holds(w)) {
        selected_.removeSame(*w);
      } else {
        w->highLight(w->position(where));
      }
      selected_.add(w);
    } else {
      w->unhighLight();
      if (selected_.holds(w)) selected_.removeSame(*w);
    }
    drawIcon(w);
    if (on ? select_icons_.size() > 1 : select_icons_.size() >= 1) markLinksBetween(w, on);
    OrderedCltn related;
    w->relatedIcons(related);
    Iterator it(related);
    while (Object* r = it.next())
      if (!holds(work, r)) work.add(r);
  }
}

void GraphEditor::markLinksBetween(IconNode* node, int on) {
  FloatPoint where;
  OrderedCltn leaving;
  node->toLinks(leaving);
  OrderedCltn entering;
  node->fromLinks(entering);
  for (int side = 0; side < 2; ++side) {
    Iterator it(side == 0 ? leaving : entering);
    while (Object* ob = it.next()) {
      IconArc* link = QOR_CAST(IconArc, ob);
      IconNode* other = side == 0 ? link->toIcon() : link->fromIcon();
      if (other == nullptr || !selected_.holds(other)) continue;
      const bool selected = selected_.holds(link);
      if (on && !selected) {
        link->highLight(link->position(where));
        drawIcon(link);
        selected_.add(link);
      } else if (!on && selected) {
        link->unhighLight();
        selected_.removeSame(*link);
        drawIcon(link);
      }
    }
  }
}

void GraphEditor::clearSelection() {
  Iterator it(select_icons_);
  while (Object* entry = it.next()) {
    IconNode* icon = selectedIcon(entry);
    if (icon == currentIcon_) continue;
    icon->unhighLight();
    drawIcon(icon);
  }
  select_icons_.empty();
  if (currentIcon_ == nullptr) {
    updateEditMenu(1);
  } else if (holds(modify_icons_, currentIcon_)) {
    releaseCurrentIcon();
    updateEditMenu(1);
  } else {
    toggleSelection();
  }
}

void GraphEditor::releaseCurrentIcon() {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr && currentIcon_ != nil, "nil != currentIcon");
  if (!selected_.holds(currentIcon_)) {
    currentIcon_->unhighLight();
    drawIcon(currentIcon_);
  }
  currentIcon_ = nullptr;
}

void GraphEditor::startSelectionArea(double x, double y, int keep) {
  CppGraphic* panel = window_->graphic();
  if (!keep) {
    Iterator it(select_icons_);
    while (Object* entry = it.next()) {
      IconNode* icon = selectedIcon(entry);
      icon->unhighLight();
      drawIcon(icon);
    }
    select_icons_.empty();
    updateEditMenu(1);
  }
  QOR_ASSERT_TEXT(selectionArea_ == nullptr, "selectionArea == 0");
  selectionArea_ = new DrawRect(x, y, 0.1, 0.1, String(kFollowColour));
  selectionArea_->drawFunction(kXorMode);
  setStatus(RubberBand);
  panel->drawIcon(selectionArea_);
}

void GraphEditor::stretchSelectionArea(GraphicEventData& event) {
  QOR_ASSERT_TEXT(selectionArea_ != nullptr, "selectionArea != 0");
  stretchOutline(window_->graphic(), selectionArea_, FloatPoint(selectionArea_->x(), selectionArea_->y()), event);
}

// Every icon with a cell touched by the band joins the selection; edited icons stay out. The
// board names the icons in the band's cells, so that a click on the empty canvas costs what lies
// under it, not what the diagram holds.
void GraphEditor::releaseRubberBand(GraphicEventData& event) {
  QOR_ASSERT_TEXT(selectionArea_ != nullptr, "selectionArea != 0");
  CppGraphic* panel = window_->graphic();
  panel->drawIcon(selectionArea_);
  double x0 = selectionArea_->x();
  double y0 = selectionArea_->y();
  double x1 = event.x;
  double y1 = event.y;
  delete selectionArea_;
  selectionArea_ = nullptr;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const std::vector<IconNode*> touched = iconsTouched(*board_, *icon_cltn_, x0, y0, x1, y1);
  const bool oneRepaint = touched.size() > kIconsRepaintedAlone;
  // The selection grows by a fixed step, each step a copy of what it holds.
  const unsigned room = select_icons_.size() + static_cast<unsigned>(touched.size());
  if (select_icons_.capacity() < room) select_icons_.reSize(room);
  {
    FlagForScope held(drawsHeld_, oneRepaint);
    for (IconNode* icon : touched) {
      if (holds(modify_icons_, icon) || selected_.holds(icon)) continue;
      selectIcon(icon, 1);
    }
  }
  if (oneRepaint) redraw();
  updateEditMenu(2);
  panel->suspendResizeRedraw(0);
  restoreStatus(0);
}

void GraphEditor::editMenuChanges(int mode, int& cutCopy, int& resize) {
  cutCopy = -1;
  resize = -1;
  bool resizable = false;
  Iterator it(select_icons_);
  while (Object* entry = it.next()) {
    IconNode* icon = selectedIcon(entry);
    resizable = resizable || icon->canScale() || icon->canScaleFont();
  }
  const bool empty = select_icons_.size() == 0;
  if (mode == 0 || mode == 1) {
    if (!resizable) resize = 0;
    if (empty) cutCopy = 0;
  }
  if ((mode == 0 || mode == 2) && !empty) {
    cutCopy = 1;
    if (resizable) resize = 1;
  }
}

void GraphEditor::updateEditMenu(int mode) {
  if (window_->isReadOnly()) return;
  int cutCopy = -1;
  int resize = -1;
  editMenuChanges(mode, cutCopy, resize);
  if (cutCopy >= 0) {
    window_->enableEditChoice(String("Cut"), cutCopy);
    window_->enableEditChoice(String("Copy"), cutCopy);
  }
  if (resize >= 0) window_->enableEditChoice(String("Resize Icon..."), resize);
}

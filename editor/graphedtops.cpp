// GraphEditor: the diagram's icons entering and leaving, picking and selection with the rubber
// band, dragging one icon or many to the release, copying to the clipboard and resizing.
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/point.h"
#include "zun/storetext.h"

namespace {

// Drawing modes of an icon's group: plain copy, and exclusive-or while it follows the pointer.
constexpr int kCopyMode = 3;
constexpr int kXorMode = 6;
const char kFollowColour[] = "cyan";

// Neighbour cells searched for a link when the pressed cell is empty, in this order.
const int kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

bool holds(const Collection& c, const Object* ob) { return c.findSame(*ob) != nil; }

FloatPoint cellOf(IconNode* icon) { return FloatPoint(icon->x(), icon->y()); }

bool sameCell(const FloatPoint& p, IconNode* icon) {
  return static_cast<int>(p.x()) == icon->x() && static_cast<int>(p.y()) == icon->y();
}

// Enters the icon into the board; a board that grew widens the diagram and the view's world.
void enterBoard(GraphEditor& editor, IconNode* icon) {
  ChessBoard* board = editor.board();
  if (!board->add(icon)) return;
  editor.semantic()->setDiagramWidth(board->width());
  editor.semantic()->setDiagramHeight(board->height());
  editor.window()->graphic()->world(0, 0, board->width(), board->height());
}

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

// An entry of the selection: the icon itself, or while many icons move an Assoc of the icon and
// its offset from the press point.
IconNode* selectedIcon(Object* entry, FloatPoint** offset = nullptr) {
  if (entry->isMemberOf(class_Assoc)) {
    Assoc* assoc = static_cast<Assoc*>(entry);
    if (offset != nullptr) *offset = QOR_CAST(FloatPoint, assoc->value());
    return QOR_CAST(IconNode, assoc->key());
  }
  if (offset != nullptr) *offset = nullptr;
  return QOR_CAST(IconNode, entry);
}

// The references of a copied icon's link arrays that leave the copy set, replaced by names for
// the clipboard. Each goes back when the copy ends: the normal way checks the diagram still
// agrees; any other way out puts the saved references back as they were.
class CutReferences {
 public:
  CutReferences() = default;
  CutReferences(const CutReferences&) = delete;
  CutReferences& operator=(const CutReferences&) = delete;
  ~CutReferences() {
    for (Cut& cut : cuts_) {
      if (!cut.restored) (*cut.slots)[cut.index] = cut.original;
      delete cut.name;
    }
  }

  void cut(ArrayOb& slots, int index, IconNode* holder, int isLink, int fromSide) {
    IconNode* original = QOR_CAST(IconNode, slots[index]);
    String* name = new String(*original->name());
    cuts_.push_back(Cut{&slots, index, original, name, holder, isLink, fromSide, false});
    slots[index] = name;
  }

  // Looks every name up in the diagram and puts the icon found back, checking that the link and
  // its node still refer to each other.
  void restore(Dictionary& diagram) {
    for (Cut& cut : cuts_) {
      Object* found = diagram.assocAt(*cut.name);
      IconNode* icon = found == nil ? nullptr : static_cast<IconNode*>(found);
      if (cut.isLink) {
        IconArc* link = static_cast<IconArc*>(cut.holder);
        if (cut.fromSide) {
          QOR_ASSERT_TEXT(icon != nullptr, "from != nil");
          QOR_ASSERT_TEXT(holds(icon->toIcons(), link), "from->toIcons().includes(link)");
        } else {
          QOR_ASSERT_TEXT(icon != nullptr, "to != nil");
          QOR_ASSERT_TEXT(holds(icon->fromIcons(), link), "to->fromIcons().includes(link)");
        }
      } else {
        QOR_ASSERT_TEXT(icon != nullptr, "arc != nil");
        IconArc* arc = QOR_CAST(IconArc, icon);
        if (cut.fromSide) {
          QOR_ASSERT_TEXT(arc->toIcon() == cut.holder, "arc->toIcon() == node");
        } else {
          QOR_ASSERT_TEXT(arc->fromIcon() == cut.holder, "arc->fromIcon() == node");
        }
      }
      (*cut.slots)[cut.index] = icon;
      cut.restored = true;
    }
  }

 private:
  struct Cut {
    ArrayOb* slots;
    int index;
    IconNode* original;
    String* name;
    IconNode* holder;
    int isLink;
    // For a link: its from side (slot 0 of from_icons); for a node: its from_icons (entering links).
    int fromSide;
    bool restored;
  };
  std::vector<Cut> cuts_;
};

// The link arrays are the node's; the copy rewrites them in place for the time of the store.
ArrayOb& writable(const ArrayOb& slots) { return const_cast<ArrayOb&>(slots); }

}  // namespace

int writeToClipboard(Object* object) {
  std::unique_ptr<char[]> buffer(new char[kClipboardLimit + 1]);
  if (object->storeOnBuffer(buffer.get(), kClipboardLimit + 1) == nullptr) {
    std::cerr << "Object too big" << std::endl;
    return 0;
  }
  // A text holding the clipboard's kind separator would lose its head when read back, unless a
  // kind tag of its own comes first.
  const bool holdsSeparator = std::strstr(buffer.get(), "#@$#") != nullptr;
  return topLevelWidget->putClipboardText(String(buffer.get()), String(holdsSeparator ? "Icons" : ""));
}

Object* readFromClipboard() {
  const String text = topLevelWidget->getClipboardText();
  if (text.length() == 0) return nil;
  String error;
  Object* ob = tryReadText(error, text.chars(), "");
  if (error.length() != 0) std::cerr << "readFromClipboard: " << error.chars() << std::endl;
  return ob;
}

void GraphEditor::addIcon(IconNode* icon) {
  window_->graphic()->addIcon(icon->compositeIcon());
  enterBoard(*this, icon);
  icon_cltn_->add(icon);
  semant_->iconAdded(icon);
}

void GraphEditor::removeIcon(IconNode* icon) {
  window_->graphic()->removeIcon(icon->compositeIcon());
  board_->remove(icon);
  icon_cltn_->remove(*icon);
  semant_->iconRemoved(icon);
}

void GraphEditor::clearDiagram() {
  deleteChildren();
  window_->graphic()->removeAllIcons();
  board_->clear();
  semant_->diagramCleared();
  OrderedCltn icons(static_cast<int>(icon_cltn_->size()) + 1);
  Iterator it(*icon_cltn_);
  while (Object* icon = it.next()) icons.add(icon);
  select_icons_.empty();
  icon_cltn_->empty();
  if (currentIcon_ != nullptr && holds(icons, currentIcon_)) currentIcon_ = nullptr;
  Iterator each(icons);
  while (Object* icon = each.next()) destroyIcon(static_cast<IconNode*>(icon));
  window_->setChanged(0);
  updateEditMenu(1);
}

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
  grabOffset_ = FloatPoint(event.x, event.y);
  currentIcon_->highLight(grabOffset_, String(defaultIconHighLight));
  window_->graphic()->drawIcon(currentIcon_->compositeIcon());
  return 1;
}

void GraphEditor::toggleSelection() {
  if (holds(modify_icons_, currentIcon_)) {
    currentIcon_ = nullptr;
    return;
  }
  selectIcon(currentIcon_, !holds(select_icons_, currentIcon_));
  currentIcon_ = nullptr;
  updateEditMenu(0);
}

void GraphEditor::selectIcon(IconNode* icon, int on) {
  CppGraphic* panel = window_->graphic();
  FloatPoint where;
  if (icon->isKindOf(class_IconArc)) {
    if (on) {
      icon->highLight(icon->position(where));
      if (!holds(select_icons_, icon)) select_icons_.add(icon);
    } else {
      icon->unhighLight();
      if (holds(select_icons_, icon)) select_icons_.removeSame(*icon);
    }
    panel->drawIcon(icon->compositeIcon());
    return;
  }
  if (!on) {
    // A node that came with another selected icon leaves only with it. Icons already on this
    // chain of deselections are passed over, so related icons that name each other end.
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
        return;
      }
      Iterator it(related);
      while (Object* r = it.next())
        if (!holds(examined, r)) examined.add(r);
    }
  }
  OrderedCltn work;
  work.add(icon);
  for (unsigned i = 0; i < work.size(); ++i) {
    IconNode* w = QOR_CAST(IconNode, work.atIndex(static_cast<int>(i)));
    if (on) {
      if (holds(select_icons_, w)) {
        select_icons_.removeSame(*w);
      } else {
        w->highLight(w->position(where));
      }
      select_icons_.add(w);
    } else {
      w->unhighLight();
      if (holds(select_icons_, w)) select_icons_.removeSame(*w);
    }
    panel->drawIcon(w->compositeIcon());
    if (on ? select_icons_.size() > 1 : select_icons_.size() >= 1) {
      OrderedCltn leaving;
      w->toLinks(leaving);
      OrderedCltn entering;
      w->fromLinks(entering);
      for (int side = 0; side < 2; ++side) {
        Iterator it(side == 0 ? leaving : entering);
        while (Object* ob = it.next()) {
          IconArc* link = QOR_CAST(IconArc, ob);
          IconNode* other = side == 0 ? link->toIcon() : link->fromIcon();
          if (other == nullptr || !holds(select_icons_, other)) continue;
          const bool selected = holds(select_icons_, link);
          if (on && !selected) {
            link->highLight(link->position(where));
            panel->drawIcon(link->compositeIcon());
            select_icons_.add(link);
          } else if (!on && selected) {
            link->unhighLight();
            select_icons_.removeSame(*link);
            panel->drawIcon(link->compositeIcon());
          }
        }
      }
    }
    OrderedCltn related;
    w->relatedIcons(related);
    Iterator it(related);
    while (Object* r = it.next())
      if (!holds(work, r)) work.add(r);
  }
}

void GraphEditor::clearSelection() {
  CppGraphic* panel = window_->graphic();
  Iterator it(select_icons_);
  while (Object* entry = it.next()) {
    IconNode* icon = selectedIcon(entry);
    if (icon == currentIcon_) continue;
    icon->unhighLight();
    panel->drawIcon(icon->compositeIcon());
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
  if (!holds(select_icons_, currentIcon_)) {
    currentIcon_->unhighLight();
    window_->graphic()->drawIcon(currentIcon_->compositeIcon());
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
      panel->drawIcon(icon->compositeIcon());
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

int GraphEditor::upGraphic(Cback& cb) {
  GraphicEventData& event = *static_cast<GraphicEventData*>(cb.callData());
  if (event.button != 1) return 0;
  CppGraphic* panel = window_->graphic();
  if (status_ == DraggingOne) {
    QOR_ASSERT_TEXT(currentIcon_ != nullptr && currentIcon_ != nil, "nil != currentIcon");
    IconNode* icon = currentIcon_;
    const bool isLink = icon->isKindOf(class_IconArc);
    FloatPoint where;
    if (isLink) {
      moveLinkEnd(event, static_cast<IconArc*>(icon));
    } else {
      dragStep(event);
      icon->compositeIcon()->drawFunction(kCopyMode);
      icon->highLight(icon->position(where));
    }
    panel->disableMouseMove();
    panel->eraseIcon(icon->compositeIcon());
    if (!isLink) {
      panel->addIcon(icon->compositeIcon());
      enterBoard(*this, icon);
      semant_->iconMoved(icon);
      moveLinksOf(icon, pressPoint_ + grabOffset_);
    }
    window_->setChanged(1);
    grabOffset_ = cellOf(icon) - grabOffset_;
    releaseCurrentIcon();
    restoreStatus(0);
    panel->suspendResizeRedraw(0);
    invalidate();
  } else if (status_ == MovingManyIcons) {
    endMoveMany(event);
    restoreStatus(0);
    panel->suspendResizeRedraw(0);
    invalidate();
  } else if (status_ == RubberBand) {
    QOR_ASSERT_TEXT(selectionArea_ != nullptr, "selectionArea != 0");
    panel->drawIcon(selectionArea_);
    double x0 = selectionArea_->x();
    double y0 = selectionArea_->y();
    double x1 = event.x;
    double y1 = event.y;
    delete selectionArea_;
    selectionArea_ = nullptr;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    OrderedCltn icons;
    Iterator all(*icon_cltn_);
    while (Object* ob = all.next()) icons.add(ob);
    Iterator it(icons);
    while (Object* ob = it.next()) {
      IconNode* icon = static_cast<IconNode*>(ob);
      if (holds(modify_icons_, icon) || holds(select_icons_, icon)) continue;
      OrderedCltn* cells = icon->geoIcon();
      bool touched = false;
      for (unsigned i = 0; cells != nullptr && !touched && i < cells->size(); ++i) {
        const Point& p = *QOR_CAST(Point, cells->atIndex(static_cast<int>(i)));
        const double cx = icon->x() + p.x();
        const double cy = icon->y() + p.y();
        touched = cx + 1 >= x0 && cx <= x1 && cy + 1 >= y0 && cy <= y1;
      }
      if (touched) selectIcon(icon, 1);
    }
    updateEditMenu(2);
    panel->suspendResizeRedraw(0);
    restoreStatus(0);
  } else if (status_ < CriticalStatus && currentIcon_ != nullptr) {
    panel->disableMouseMove();
  }
  return 0;
}

void GraphEditor::dragStep(GraphicEventData& event) {
  CppGraphic* panel = window_->graphic();
  if (status_ == NewIconWaiting) {
    panel->redrawNoErase(1, nullptr);
    status_ = NewIconFollowing;
  }
  const FloatPoint pointer(event.x, event.y);
  if (status_ == DraggingOne || status_ == NewIconFollowing) {
    QOR_ASSERT_TEXT(validObject(currentIcon_) && currentIcon_ != nil, "validObject(currentIcon) && currentIcon != nil");
    IconNode* icon = currentIcon_;
    FloatPoint target = pointer + grabOffset_;
    if (sameCell(target, icon)) return;
    if (!semant_->clampPoint(icon, target) || sameCell(target, icon)) return;
    CompositeIcon* group = icon->compositeIcon();
    if (group->drawFunction() == kCopyMode) {
      panel->eraseIcon(group);
      icon->highLight(target, String(kFollowColour));
      group->drawFunction(kXorMode);
    } else {
      panel->drawIcon(group);
    }
    FloatPoint previous;
    icon->position(previous);
    icon->setPosition(target);
    semant_->iconPlacedAt(icon, previous);
    panel->drawIcon(group);
    return;
  }
  QOR_ASSERT_TEXT(status_ == MovingManyIcons, "status == MovingManyIcons");
  for (unsigned i = 0; i < select_icons_.size(); ++i) {
    FloatPoint* offset = nullptr;
    IconNode* icon = selectedIcon(select_icons_.atIndex(static_cast<int>(i)), &offset);
    if (offset == nullptr || icon->isKindOf(class_IconArc)) continue;
    CompositeIcon* group = icon->compositeIcon();
    if (group->drawFunction() == kCopyMode) {
      panel->eraseIcon(group);
    } else if (!sameCell(pointer + *offset, icon)) {
      panel->drawIcon(group);
    }
  }
  for (unsigned i = 0; i < select_icons_.size(); ++i) {
    FloatPoint* offset = nullptr;
    IconNode* icon = selectedIcon(select_icons_.atIndex(static_cast<int>(i)), &offset);
    if (offset == nullptr || icon->isKindOf(class_IconArc)) continue;
    FloatPoint target = pointer + *offset;
    CompositeIcon* group = icon->compositeIcon();
    if (group->drawFunction() == kCopyMode) {
      icon->highLight(target, String(kFollowColour));
      group->drawFunction(kXorMode);
    } else if (sameCell(target, icon)) {
      continue;
    }
    if (semant_->clampPoint(icon, target)) {
      FloatPoint previous;
      icon->position(previous);
      icon->setPosition(target);
      semant_->iconPlacedAt(icon, previous);
    }
    panel->drawIcon(group);
  }
}

void GraphEditor::endMoveMany(GraphicEventData& event) {
  CppGraphic* panel = window_->graphic();
  dragStep(event);
  panel->disableMouseMove();
  // Displacement of a moved node since the press; none for a node that did not move.
  auto displacement = [this](IconNode* node, FloatPoint& out) {
    for (unsigned i = 0; i < select_icons_.size(); ++i) {
      FloatPoint* offset = nullptr;
      if (selectedIcon(select_icons_.atIndex(static_cast<int>(i)), &offset) == node && offset != nullptr &&
          !node->isKindOf(class_IconArc)) {
        out = cellOf(node) - pressPoint_ - *offset;
        return true;
      }
    }
    out = FloatPoint(0, 0);
    return false;
  };
  for (unsigned i = 0; i < select_icons_.size(); ++i) {
    FloatPoint* offset = nullptr;
    IconNode* icon = selectedIcon(select_icons_.atIndex(static_cast<int>(i)), &offset);
    if (offset == nullptr || icon->isKindOf(class_IconArc)) continue;
    CompositeIcon* group = icon->compositeIcon();
    group->drawFunction(kCopyMode);
    FloatPoint where;
    icon->highLight(icon->position(where));
    panel->eraseIcon(group);
    panel->addIcon(group);
    enterBoard(*this, icon);
    semant_->iconPlaced(icon);
    FloatPoint d;
    displacement(icon, d);
    semant_->iconMoved(icon);
    OrderedCltn leaving;
    icon->toLinks(leaving);
    Iterator out(leaving);
    while (Object* ob = out.next()) {
      IconArc* link = QOR_CAST(IconArc, ob);
      FloatPoint start = *link->firstPoint() + d;
      FloatPoint end = *link->lastPoint();
      FloatPoint toMove;
      if (link->toIcon() == icon) {
        end += d;
      } else if (link->toIcon() != nullptr && displacement(link->toIcon(), toMove)) {
        end += toMove;
      }
      moveIcon(link, start, end, 1, 0, 0);
    }
    OrderedCltn entering;
    icon->fromLinks(entering);
    Iterator in(entering);
    while (Object* ob = in.next()) {
      IconArc* link = QOR_CAST(IconArc, ob);
      FloatPoint ignored;
      IconNode* from = link->fromIcon();
      if (from == icon || (from != nullptr && displacement(from, ignored))) continue;
      FloatPoint start = *link->firstPoint();
      FloatPoint end = *link->lastPoint() + d;
      moveIcon(link, start, end, 1, 0, 0);
    }
  }
  for (unsigned i = 0; i < select_icons_.size(); ++i) {
    Object* entry = select_icons_.atIndex(static_cast<int>(i));
    if (!entry->isMemberOf(class_Assoc)) continue;
    Assoc* assoc = static_cast<Assoc*>(entry);
    select_icons_[static_cast<int>(i)] = assoc->key();
    delete assoc->value();
    delete assoc;
  }
  QOR_ASSERT_TEXT(currentIcon_ != nullptr && currentIcon_ != nil, "nil != currentIcon");
  grabOffset_ = cellOf(currentIcon_) - grabOffset_;
  releaseCurrentIcon();
  window_->setChanged(1);
}

void GraphEditor::moveLinkEnd(GraphicEventData& event, IconArc* link) {
  const FloatPoint pointer(event.x, event.y);
  const bool firstEnd = pressPoint_ == *link->firstPoint();
  FloatPoint start = firstEnd ? pointer : *link->firstPoint();
  FloatPoint end = firstEnd ? *link->lastPoint() : pointer;
  moveIcon(link, start, end, 1, 1, (event.modifiers & 8) != 0);
  pressPoint_ = firstEnd ? *link->firstPoint() : *link->lastPoint();
}

void GraphEditor::moveIcon(IconNode* icon, FloatPoint& start, FloatPoint& end, int moveOthers, int highlight,
                           int mayReattach) {
  CppGraphic* panel = window_->graphic();
  panel->removeIcon(icon->compositeIcon());
  board_->remove(icon);
  rerouteLink(QOR_CAST(IconArc, icon), start, end, moveOthers, mayReattach);
  FloatPoint where;
  if (highlight || holds(select_icons_, icon)) icon->highLight(icon->position(where));
  enterBoard(*this, icon);
  panel->addIcon(icon->compositeIcon());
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

void GraphEditor::copyIcons(IconNode* iconToCopy) {
  QOR_ASSERT_TEXT((iconToCopy != nullptr && iconToCopy != nil) || select_icons_.size() != 0,
                  "iconToCopy != nil || !select_icons.isEmpty()");
  while (heldCut_.size() != 0) destroyIcon(QOR_CAST(IconNode, heldCut_.removeFirst()));
  OrderedCltn copySet;
  if (iconToCopy != nullptr && iconToCopy != nil) {
    copySet.add(iconToCopy);
    iconToCopy->relatedIcons(copySet);
  } else {
    Iterator it(select_icons_);
    while (Object* entry = it.next()) copySet.add(selectedIcon(entry));
  }
  OrderedCltn related;
  for (unsigned i = 0; i < copySet.size(); ++i) {
    OrderedCltn some;
    QOR_CAST(IconNode, copySet.atIndex(static_cast<int>(i)))->relatedIcons(some);
    Iterator it(some);
    while (Object* r = it.next()) related.add(r);
  }
  for (int i = static_cast<int>(copySet.size()) - 1; i >= 0; --i) {
    IconNode* icon = static_cast<IconNode*>(copySet.atIndex(i));
    if (!icon->canDelete() && !holds(related, icon)) copySet.removeAtIndex(i);
  }
  CutReferences cuts;
  Iterator each(copySet);
  while (Object* ob = each.next()) {
    IconNode* icon = static_cast<IconNode*>(ob);
    if (icon->isKindOf(class_IconArc)) {
      IconArc* link = static_cast<IconArc*>(icon);
      IconNode* from = link->fromIcon();
      IconNode* to = link->toIcon();
      if (from != nullptr && !holds(copySet, from)) cuts.cut(writable(link->fromIcons()), 0, link, 1, 1);
      if (to != nullptr && !holds(copySet, to)) cuts.cut(writable(link->toIcons()), 0, link, 1, 0);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      ArrayOb& slots = writable(side == 0 ? icon->toIcons() : icon->fromIcons());
      for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        if (slots[i] != nil && !holds(copySet, slots[i])) cuts.cut(slots, i, icon, 0, side);
    }
  }
  writeToClipboard(&copySet);
  cuts.restore(*icon_cltn_);
}

void GraphEditor::resizeTargets(OrderedCltn& icons, int& width, int& height, double& fontSize) {
  width = 1000;
  height = 1000;
  fontSize = 1000.0;
  if (currentIcon_ != nullptr) {
    icons.add(currentIcon_);
  } else {
    Iterator it(select_icons_);
    while (Object* entry = it.next()) {
      IconNode* icon = selectedIcon(entry);
      if (!icon->isKindOf(class_IconArc) && (icon->canScale() || icon->canScaleFont())) icons.add(icon);
    }
  }
  Iterator it(icons);
  while (Object* ob = it.next()) {
    IconNode* icon = static_cast<IconNode*>(ob);
    width = std::min(width, static_cast<int>(icon->width()));
    height = std::min(height, static_cast<int>(icon->height()));
    fontSize = std::min(fontSize, icon->fontSize());
  }
}

void GraphEditor::resizeBy(OrderedCltn& icons, int dx, int dy, int dFont, double fontUnit) {
  CppGraphic* panel = window_->graphic();
  Iterator it(icons);
  while (Object* ob = it.next()) {
    IconNode* icon = static_cast<IconNode*>(ob);
    panel->removeIcon(icon->compositeIcon());
    board_->remove(icon);
    icon->clearIcon();
    const FloatPoint old = cellOf(icon);
    bool moved = false;
    if (icon->canScale() && semant_->scaleIcon(icon, icon->width() + dx, icon->height() + dy)) {
      FloatPoint cell = cellOf(icon);
      semant_->clampPoint(icon, cell);
      icon->setPosition(cell);
      moved = true;
    }
    if (icon->canScaleFont()) semant_->scaleFont(icon, icon->fontSize() + dFont * fontUnit);
    icon->buildIcon();
    FloatPoint where;
    icon->highLight(icon->position(where));
    panel->addIcon(icon->compositeIcon());
    enterBoard(*this, icon);
    if (moved) moveLinksOf(icon, old);
  }
  window_->setChanged(1);
}

int GraphEditor::resizeIcons(Cback&) {
  OrderedCltn icons;
  int width = 0;
  int height = 0;
  double fontSize = 0;
  resizeTargets(icons, width, height, fontSize);
  if (icons.size() == 0) return 0;
  int dx = 0, dy = 0, dFont = 0;
  double fontUnit = 0;
  window_->resizeAmounts(dx, dy, dFont, width, height, fontSize, fontUnit);
  resizeBy(icons, dx, dy, dFont, fontUnit);
  return 0;
}

const char* GraphEditor::checkPlacement(IconNode* icon) {
  OrderedCltn occupants;
  board_->collisionWith(icon, occupants);
  return semant_->placementError(icon, occupants);
}

int GraphEditor::applyParameters(IconNode* icon, OrderedCltn& labels, OrderedCltn& values, double x, double y,
                                 int redraw, int useLabel) {
  CppGraphic* panel = window_->graphic();
  const bool shown = Editor::form()->isManaged() != 0;
  const bool onBoard = board_->isEnteredAt(icon) != 0;
  if (onBoard) board_->remove(icon);
  if (redraw && shown) panel->eraseIcon(icon->compositeIcon());
  icon->setPosition(FloatPoint(x, y));
  icon->setParameters(labels, values);
  if (useLabel && icon->canUseAsLabel()) {
    IconNode::deleteMembers(icon->commentIcon());
    icon->buildComment();
  }
  if (onBoard) enterBoard(*this, icon);
  FloatPoint where;
  if (holds(select_icons_, icon)) icon->highLight(icon->position(where));
  if (redraw && shown) panel->drawIcon(icon->compositeIcon());
  return 1;
}

void GraphEditor::drawIcon(IconNode* icon) {
  if (Editor::form()->isManaged()) window_->graphic()->drawIcon(icon->compositeIcon());
}

void GraphEditor::eraseIcon(IconNode* icon) {
  if (Editor::form()->isManaged()) window_->graphic()->eraseIcon(icon->compositeIcon());
}

void GraphEditor::invalidate() { window_->invalidate(); }
void GraphEditor::redraw() { window_->redraw(); }
void GraphEditor::workingMessage(const String& text) { window_->workingMessage(text); }
void GraphEditor::endWorkingMessage() { window_->endWorkingMessage(); }

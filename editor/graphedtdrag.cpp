// GraphEditor's drags: a press on an icon, the delay before it may be dragged, one icon, a link's
// end or the selected icons following the pointer, and the release that puts them down.
#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "kelvarin/xtimeout.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

using namespace graphedt;

namespace {

// A press on an icon lets it be dragged only after this delay, so that a quick click selects.
constexpr int kDragDelayMs = 300;
// The pointer must move more than about 0.71 cells (squared distance 0.5) to start a drag.
constexpr double kDragStartSquared = 0.5;

}  // namespace

// ---- the press and its delay

void GraphEditor::pressIdle(GraphicEventData& event) {
  if (!pickIcon(event)) {
    startSelectionArea(event.x, event.y, event.modifiers & kShift);
    return;
  }
  IconNode* pressed = currentIcon_;
  if (event.modifiers & kShift)
    toggleSelection();
  else if (!isSelected(pressed))
    clearSelection();
  // The selection operations let go of the icon; the press still holds it for a drag.
  currentIcon_ = pressed;
  pressPoint_ = FloatPoint(event.x, event.y);
  window_->graphic()->enableMouseMove();
  dragAllowed_ = 0;
  addXTimeOut(kDragDelayMs, this);
}

int GraphEditor::xTimeOut(Cback&) {
  if (status_ < CriticalStatus && currentIcon_ != nullptr && !dragAllowed_) dragAllowed_ = 1;
  return 0;
}

void GraphEditor::dragFromPress(GraphicEventData& event) {
  if (!dragAllowed_ || currentIcon_ == nullptr) return;
  const FloatPoint d = FloatPoint(event.x, event.y) - pressPoint_;
  if (d.dot(d) < kDragStartSquared) return;
  startDrag(event);
}

void GraphEditor::releaseIdle(GraphicEventData&) {
  if (currentIcon_ != nullptr) window_->graphic()->disableMouseMove();
}

// ---- the drag

void GraphEditor::startDrag(GraphicEventData& event) {
  CppGraphic* graphic = window_->graphic();
  IconNode* icon = currentIcon_;
  const int isLink = icon->isKindOf(class_IconArc);
  const int inGroup = !isLink && isSelected(icon) && select_icons_.size() > 1;
  const int shift = event.modifiers & kShift;
  // A node that may not move stays put, and the view keeps redrawing on resizes.
  if (!isLink && !inGroup && !shift && !icon->canMove()) return;
  graphic->suspendResizeRedraw(1);
  if (shift) {
    releaseCurrentIcon();
    startSelectionArea(pressPoint_.x(), pressPoint_.y(), 1);
    return;
  }
  FloatPoint cell;
  icon->position(cell);
  grabOffset_ = cell - pressPoint_;
  if (isLink) {
    IconArc* link = static_cast<IconArc*>(icon);
    setStatus(DraggingOne);
    const FloatPoint first = *link->firstPoint();
    const FloatPoint last = *link->lastPoint();
    // The nearer end moves; halfway, the last one.
    pressPoint_ = last.distance(pressPoint_) <= first.distance(pressPoint_) ? last : first;
    moveLinkEnd(event, link);
  } else if (inGroup) {
    startGroupDrag(event);
  } else {
    liftIcon(icon);
    setStatus(DraggingOne);
    dragStep(event);
  }
}

void GraphEditor::startGroupDrag(GraphicEventData& event) {
  for (int i = static_cast<int>(select_icons_.size()) - 1; i >= 0; --i) {
    IconNode* icon = static_cast<IconNode*>(select_icons_[i]);
    if (icon->canMove()) continue;
    select_icons_.removeAtIndex(i);
    icon->unhighLight();
    drawIcon(icon);
  }
  for (int i = 0; i < static_cast<int>(select_icons_.size()); ++i) {
    IconNode* icon = static_cast<IconNode*>(select_icons_[i]);
    FloatPoint cell;
    icon->position(cell);
    select_icons_[i] = new Assoc(icon, new FloatPoint(cell - pressPoint_));
    // Links follow their nodes when the drag ends.
    if (icon->isKindOf(class_IconArc)) continue;
    liftIcon(icon);
  }
  setStatus(MovingManyIcons);
  dragStep(event);
}

// A dragged node leaves the placement grid and is drawn again on top of the view until it lands.
void GraphEditor::liftIcon(IconNode* icon) {
  CppGraphic* graphic = window_->graphic();
  graphic->removeIcon(icon->compositeIcon());
  board_->remove(icon);
  graphic->redrawIcon(icon->compositeIcon());
  semant_->iconDragged(icon);
}

// The diagram emptied under the action (its icon destroyed): nothing is left to follow the
// pointer or to put down, so the action ends where it is.
bool GraphEditor::endedWithoutIcon() {
  if (currentIcon_ != nullptr) return false;
  CppGraphic* graphic = window_->graphic();
  graphic->ungrabPointer();
  graphic->disableMouseMove();
  graphic->suspendResizeRedraw(0);
  showStatus(String(""));
  restoreStatus(0);
  invalidate();
  return true;
}

void GraphEditor::dragOne(GraphicEventData& event) {
  if (endedWithoutIcon()) return;
  if (currentIcon_->isKindOf(class_IconArc))
    moveLinkEnd(event, static_cast<IconArc*>(currentIcon_));
  else
    dragStep(event);
}

void GraphEditor::dragStep(GraphicEventData& event) {
  if (status_ != MovingManyIcons && endedWithoutIcon()) return;
  if (status_ == NewIconWaiting) {
    window_->graphic()->redrawNoErase(1, nullptr);
    status_ = NewIconFollowing;
  }
  const FloatPoint pointer(event.x, event.y);
  if (status_ == DraggingOne || status_ == NewIconFollowing) {
    followWithOne(pointer);
    return;
  }
  QOR_ASSERT_TEXT(status_ == MovingManyIcons, "status == MovingManyIcons");
  followWithMany(pointer);
}

void GraphEditor::followWithOne(const FloatPoint& pointer) {
  CppGraphic* panel = window_->graphic();
  QOR_ASSERT_TEXT(validObject(currentIcon_) && currentIcon_ != nil, "validObject(currentIcon) && currentIcon != nil");
  IconNode* icon = currentIcon_;
  FloatPoint target = pointer + grabOffset_;
  if (sameCell(target, icon)) return;
  if (!semant_->clampPoint(icon, target) || sameCell(target, icon)) return;
  CompositeIcon* group = icon->compositeIcon();
  if (group->drawFunction() == kCopyMode) {
    panel->hideIcon(group);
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
}

// All moving nodes leave their old cells on the screen before any is drawn at its new one.
void GraphEditor::followWithMany(const FloatPoint& pointer) {
  CppGraphic* panel = window_->graphic();
  for (unsigned i = 0; i < select_icons_.size(); ++i) {
    FloatPoint* offset = nullptr;
    IconNode* icon = selectedIcon(select_icons_.atIndex(static_cast<int>(i)), &offset);
    if (offset == nullptr || icon->isKindOf(class_IconArc)) continue;
    CompositeIcon* group = icon->compositeIcon();
    if (group->drawFunction() == kCopyMode) {
      panel->hideIcon(group);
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

void GraphEditor::moveLinkEnd(GraphicEventData& event, IconArc* link) {
  const FloatPoint pointer(event.x, event.y);
  const bool firstEnd = pressPoint_ == *link->firstPoint();
  FloatPoint start = firstEnd ? pointer : *link->firstPoint();
  FloatPoint end = firstEnd ? *link->lastPoint() : pointer;
  moveIcon(link, start, end, 1, 1, (event.modifiers & 8) != 0);
  pressPoint_ = firstEnd ? *link->firstPoint() : *link->lastPoint();
}

// ---- the release

void GraphEditor::releaseOne(GraphicEventData& event) {
  if (endedWithoutIcon()) return;
  CppGraphic* panel = window_->graphic();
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
  panel->hideIcon(icon->compositeIcon());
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
}

void GraphEditor::releaseMany(GraphicEventData& event) {
  endMoveMany(event);
  restoreStatus(0);
  window_->graphic()->suspendResizeRedraw(0);
  invalidate();
}

void GraphEditor::endMoveMany(GraphicEventData& event) {
  dragStep(event);
  window_->graphic()->disableMouseMove();
  for (unsigned i = 0; i < select_icons_.size(); ++i) {
    FloatPoint* offset = nullptr;
    IconNode* icon = selectedIcon(select_icons_.atIndex(static_cast<int>(i)), &offset);
    if (offset == nullptr || icon->isKindOf(class_IconArc)) continue;
    putDownMoved(icon);
    FloatPoint d;
    movedBy(icon, d);
    semant_->iconMoved(icon);
    followMovedNode(icon, d);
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

bool GraphEditor::movedBy(IconNode* node, FloatPoint& out) {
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
}

void GraphEditor::putDownMoved(IconNode* icon) {
  CppGraphic* panel = window_->graphic();
  CompositeIcon* group = icon->compositeIcon();
  group->drawFunction(kCopyMode);
  FloatPoint where;
  icon->highLight(icon->position(where));
  panel->hideIcon(group);
  panel->addIcon(group);
  enterBoard(*this, icon);
  semant_->iconPlaced(icon);
}

// A link between two moved nodes moves both ends, by each node's displacement; a link entering
// from a moved node was moved with that node already.
void GraphEditor::followMovedNode(IconNode* icon, const FloatPoint& d) {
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
    } else if (link->toIcon() != nullptr && movedBy(link->toIcon(), toMove)) {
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
    if (from == icon || (from != nullptr && movedBy(from, ignored))) continue;
    FloatPoint start = *link->firstPoint();
    FloatPoint end = *link->lastPoint() + d;
    moveIcon(link, start, end, 1, 0, 0);
  }
}

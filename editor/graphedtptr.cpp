// GraphEditor's pointer and timer handlers: pressing, dragging and double clicks on the drawing
// panel, the popup choices on an icon, the parameter dialogs of icons, and the interactive
// placement of new icons and of comments.
#include <iostream>

#include "editor/busycursor.h"
#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/xtimeout.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

namespace {

constexpr int kShift = 4;
// A press on an icon lets it be dragged only after this delay, so that a quick click selects.
constexpr int kDragDelayMs = 300;
// The pointer must move more than about 0.71 cells (squared distance 0.5) to start a drag.
constexpr double kDragStartSquared = 0.5;
const char* const kPlaceIconPrompt = "Select the position where insert the icon";
const char* const kPlaceLabelPrompt = "Select the position where insert the label";

GraphicEventData& eventOf(Cback& cb) { return *static_cast<GraphicEventData*>(cb.callData()); }

// Exclusive-or outlines are removed by drawing them again, so they are stretched between two draws.
void stretchOutline(CppGraphic* graphic, DrawLine* outline, const FloatPoint& origin, const GraphicEventData& event) {
  graphic->drawIcon(outline);
  outline->setWidth(event.x - origin.x());
  outline->setHeight(event.y - origin.y());
  graphic->drawIcon(outline);
}

// Takes the icon out of the diagram's index even when its dialog renamed it, which leaves its
// entry under the old name's hash.
void dropFromIndex(Dictionary& icons, IconNode* icon) {
  if (icons.assocAt(*icon->name()) == icon) {
    icons.removeKey(*icon->name());
    return;
  }
  OrderedCltn others(static_cast<int>(icons.size()) + 1);
  Iterator it(icons);
  while (Object* entry = it.next())
    if (entry != icon) others.add(entry);
  icons.empty();
  Iterator again(others);
  while (Object* entry = again.next()) icons.add(entry);
}

}  // namespace

// ---- handlers

int GraphEditor::downGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  const FloatPoint where(event.x, event.y);
  if (window_->isReadOnly()) {
    // A read-only diagram may be opened and inspected, never changed.
    if (status_ >= CriticalStatus || !pickIcon(event)) return 0;
    if (event.button == 1)
      runGuarded(&Semantic::openIcon, 1);
    else if (event.button == 2)
      runGuarded(&Semantic::editComment, 1);
    else
      modifyCurrentIcon();
    return 0;
  }
  if (event.button != 1) {
    if (status_ == ChoosingLinkTarget) {
      chooseLinkTarget(event);
      return 0;
    }
    if (status_ >= CriticalStatus) return 0;
    if (pickIcon(event))
      offerSelectionMenu(event);
    else
      window_->popupIconMenu(event);
    return 0;
  }
  if (status_ < CriticalStatus) {
    if (!pickIcon(event)) {
      startSelectionArea(event.x, event.y, event.modifiers & kShift);
      return 0;
    }
    IconNode* pressed = currentIcon_;
    if (event.modifiers & kShift)
      toggleSelection();
    else if (!isSelected(pressed))
      clearSelection();
    // The selection operations let go of the icon; the press still holds it for a drag.
    currentIcon_ = pressed;
    pressPoint_ = where;
    window_->graphic()->enableMouseMove();
    dragAllowed_ = 0;
    addXTimeOut(kDragDelayMs, this);
  } else if (status_ == NewIconFollowing || status_ == NewIconWaiting) {
    dragStep(event);
    dropNewIcon(event);
  } else if (status_ == ChoosingLinkTarget) {
    chooseLinkTarget(event);
  } else if (status_ == PlacingComment) {
    placeComment(event);
  }
  return 0;
}

int GraphEditor::xTimeOut(Cback&) {
  if (status_ < CriticalStatus && currentIcon_ != nullptr && !dragAllowed_) dragAllowed_ = 1;
  return 0;
}

int GraphEditor::moveDownGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (event.button != 1) return 0;
  if (status_ < CriticalStatus) {
    if (!dragAllowed_ || currentIcon_ == nullptr) return 0;
    const FloatPoint d = FloatPoint(event.x, event.y) - pressPoint_;
    if (d.dot(d) < kDragStartSquared) return 0;
    startDrag(event);
  } else if (status_ == DraggingOne) {
    if (currentIcon_->isKindOf(class_IconArc))
      moveLinkEnd(event, static_cast<IconArc*>(currentIcon_));
    else
      dragStep(event);
  } else if (status_ == MovingManyIcons) {
    dragStep(event);
  } else if (status_ == RubberBand) {
    QOR_ASSERT_TEXT(selectionArea_ != nullptr, "selectionArea != 0");
    stretchOutline(window_->graphic(), selectionArea_, FloatPoint(selectionArea_->x(), selectionArea_->y()), event);
  }
  return 0;
}

int GraphEditor::moveGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (status_ == NewIconFollowing || status_ == NewIconWaiting)
    dragStep(event);
  else if (status_ == PlacingComment)
    moveComment(event);
  else if (status_ == ChoosingLinkTarget && rubberLine_ != nullptr)
    stretchOutline(window_->graphic(), rubberLine_, pressPoint_, event);
  return 0;
}

int GraphEditor::doubleClickGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (window_->isReadOnly() || event.button != 1) return 0;
  if (status_ >= CriticalStatus && status_ != MenuCommandRunning) return 0;
  if (!pickIcon(event)) return 0;
  pressPoint_ = FloatPoint(event.x, event.y);
  isolateCurrentIcon();
  switch (status_) {
    case MenuCommandRunning:
      // A Command entry runs: the rules object may want the icon, nothing else changes.
      if (const char* message = semant_->openIcon(currentIcon_)) error(String(message));
      break;
    case OpenMode:
      runGuarded(&Semantic::openIcon, 0);
      if (modify_icons_.findSame(*currentIcon_) != nil)
        currentIcon_ = nullptr;
      else
        releaseCurrentIcon();
      break;
    case ModifyMode:
      modifyCurrentIcon();
      break;
    case CommentMode:
      runGuarded(&Semantic::editComment, 0);
      releaseCurrentIcon();
      break;
    case LinkMode:
      if (currentIcon_->isKindOf(class_IconArc))
        releaseCurrentIcon();
      else
        startChosenLink();
      break;
    default:
      releaseCurrentIcon();
      break;
  }
  return 0;
}

// ---- popup choices

void GraphEditor::offerSelectionMenu(GraphicEventData& event) {
  pressPoint_ = FloatPoint(event.x, event.y);
  OrderedCltn classNames(16), linkNames(16);
  const int edited = modify_icons_.findSame(*currentIcon_) != nil;
  // An icon whose parameter window is open cannot become another, so Transform is not offered.
  if (!edited) semant_->transformClasses(currentIcon_, classNames);
  if (!currentIcon_->isKindOf(class_IconArc)) semant_->linkNamesFrom(currentIcon_, linkNames);
  setStatus(CriticalStatus);
  String kind;
  const int canDelete = currentIcon_->canDelete();
  const int canCut = canDelete && !edited;
  const int canResize = currentIcon_->canScale(-1) || currentIcon_->canScaleFont(-1);
  window_->popupSelectionMenu(currentIcon_->kindName(kind), linkNames, classNames, event, canCut, canDelete,
                              canResize);
  classNames.deleteContents();
  linkNames.deleteContents();
}

void GraphEditor::selectionMenuChoice(const Symbol& reason, Object* choice) {
  QOR_ASSERT_TEXT(status_ == CriticalStatus, "status == CriticalStatus");
  restoreStatus(0);
  if (choice == nullptr || choice == nil) {
    if (currentIcon_ != nullptr) releaseCurrentIcon();
    return;
  }
  if (reason == GraphEdtGuiTransfMenu) {
    transformIcon(choice);
    return;
  }
  if (reason == GraphEdtGuiLinksMenu) {
    startLink();
    return;
  }
  QOR_ASSERT_TEXT(reason == GraphEdtGuiStatusMenu, "0");
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  const String label = *QOR_CAST(String, choice);
  IconNode* icon = currentIcon_;
  if (label == "Resize...") {
    const int scale = icon->canScale(-1);
    const int font = icon->canScaleFont(-1);
    // A selected icon is resized with the whole selection, any other one alone.
    if (isSelected(icon)) {
      currentIcon_ = nullptr;
      window_->runResizeDialog(scale, font);
    } else {
      window_->runResizeDialog(scale, font);
      releaseCurrentIcon();
    }
  } else if (label == "Cut") {
    const char* refusal = modify_icons_.findSame(*icon) != nil ? "Cannot cut an edited icon"
                          : !icon->canDelete()                 ? "Cannot cut a readOnly icon"
                                                               : nullptr;
    if (refusal != nullptr) window_->error(String(refusal));
    // Released first: a cut the clipboard cannot take leaves the icon where it was, unmarked.
    const bool selected = isSelected(icon);
    releaseCurrentIcon();
    if (refusal == nullptr) cutIcons(selected ? nullptr : icon);
  } else if (label == "Copy") {
    if (!icon->canDelete())
      window_->error(String("Cannot copy a readOnly icon"));
    else
      copyIcons(isSelected(icon) ? nullptr : icon);
    releaseCurrentIcon();
  } else {
    isolateCurrentIcon();
    if (label == "Open") {
      runGuarded(&Semantic::openIcon, 0);
      releaseCurrentIcon();
    } else if (label == "Comment") {
      runGuarded(&Semantic::editComment, 0);
      releaseCurrentIcon();
    } else if (label == "Link") {
      startLink();
    } else if (label == "Modify...") {
      modifyCurrentIcon();
    }
  }
}

// ---- parameter dialogs of existing icons

void GraphEditor::modifyCurrentIcon() {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  BusyCursor busy(form());
  IconNode* icon = currentIcon_;
  if (isSelected(icon)) {
    window_->error(String("Cannot modify a selected icon"));
  } else if (modify_icons_.findSame(*icon) == nil) {
    String kind;
    if (semant_->editParameters(icon, String("Modify Parameters of ") + icon->kindName(kind))) {
      window_->setChildCount(1);
      modify_icons_.add(icon);
    } else {
      releaseCurrentIcon();
    }
  }
  currentIcon_ = nullptr;
}

int GraphEditor::modifyEnded(int mode, IconNode* icon) {
  QOR_ASSERT_TEXT(modify_icons_.findSame(*icon) != nil, "modify_icons.includes(*icon)");
  modify_icons_.removeSame(*icon);
  if (openChildren_->size() == 0 && modify_icons_.size() == 0) window_->setChildCount(0);
  icon->unhighLight();
  // A comment cannot be placed while another action holds the pointer.
  if (mode == 1 && status_ >= CriticalStatus) mode = 0;
  if (mode == 2) {
    window_->redraw();
    return 0;
  }
  dropFromIndex(*icon_cltn_, icon);
  semant_->makeUniqueName(icon, *icon_cltn_);
  icon_cltn_->add(icon);
  setChanged(1);
  window_->graphic()->eraseIcon(icon->compositeIcon());
  if (mode == 0) {
    IconNode::deleteMembers(icon->commentIcon());
    // Drawn again at once with what the window changed, not only at the next full redraw.
    drawIcon(icon);
    return 1;
  }
  QOR_ASSERT_TEXT(currentIcon_ == nullptr, "currentIcon == nil");
  currentIcon_ = icon;
  icon->highLight(pressPoint_);
  currentComment_ = icon->commentIcon();
  IconNode::deleteMembers(currentComment_);
  drawIcon(icon);
  setStatus(PlacingComment);
  startCommentPlacement();
  return 1;
}

// ---- inserting new icons

void GraphEditor::insertIcon(const String& kind, int submenu, int item) {
  nextNewIcon(kind, submenu, item);
  if (currentIcon_ == nullptr) return;
  setStatus(NewIconDialogOpening);
  String kindText;
  if (semant_->editParameters(currentIcon_, String("Insert Parameters of ") + currentIcon_->kindName(kindText)))
    status_ = NewIconDialogOpen;
  else
    newIconEdited(0);
}

void GraphEditor::nextNewIcon(const String& kind, int submenu, int item) {
  if (insertQueue_->size() == 0) {
    Integer submenuArgument(submenu), itemArgument(item);
    currentIcon_ = semant_->newIcon(kind, &submenuArgument, &itemArgument);
    if (currentIcon_ == nullptr) return;
    currentIcon_->relatedIcons(*insertQueue_);
  } else {
    currentIcon_ = QOR_CAST(IconNode, insertQueue_->removeFirst());
  }
  semant_->makeUniqueName(currentIcon_, *icon_cltn_);
  QOR_ASSERT_TEXT(!icon_cltn_->includesKey(*currentIcon_->name()), "!icon_cltn->includesKey(currentIcon->name())");
  currentIcon_->buildIcon();
}

int GraphEditor::newIconEdited(int mode) {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  IconNode* icon = currentIcon_;
  if (mode == 2 && icon->canDelete()) {
    abandonNewIcon();
    return 0;
  }
  semant_->makeUniqueName(icon, *icon_cltn_);
  if (icon->canMove() && semant_->needsPlacement(icon)) {
    startNewIconPlacement(mode);
    return 1;
  }
  if (const char* message = checkPlacement(icon)) {
    window_->error(String(message));
    if (!icon->canDelete()) {
      // The icon may not be given up, so the user places it by hand.
      std::cerr << "collision with undeleteable icon" << std::endl;
      startNewIconPlacement(mode);
      return 1;
    }
    eraseIcon(icon);
    abandonNewIcon();
    return 0;
  }
  setChanged(1);
  addIcon(icon);
  clearSelection();
  if (mode == 1) {
    currentIcon_ = icon;
    currentComment_ = icon->commentIcon();
    status_ = PlacingComment;
    startCommentPlacement();
    return 1;
  }
  currentComment_ = nullptr;
  insertionEnded();
  return 1;
}

void GraphEditor::startNewIconPlacement(int mode) {
  IconNode* icon = currentIcon_;
  CppGraphic* graphic = window_->graphic();
  currentComment_ = mode == 1 ? icon->commentIcon() : nullptr;
  pressPoint_ = FloatPoint(0, 0);
  grabOffset_ = FloatPoint(0, 0);
  // Far above the diagram until the pointer first moves.
  icon->setY(-100);
  icon->highLight(pressPoint_);
  graphic->enableMouseMove();
  graphic->grabPointer(1, 0);
  // Pointer events queued meanwhile must find an action running; only those already queued are
  // handled, since waiting for a further one could wait for ever.
  status_ = CriticalStatus;
  processPendingEvents();
  showStatus(String(kPlaceIconPrompt));
  status_ = NewIconWaiting;
  graphic->suspendResizeRedraw(1);
  graphic->redrawNoErase(0, nullptr);
}

void GraphEditor::resumeNewIconPlacement() {
  CppGraphic* graphic = window_->graphic();
  graphic->enableMouseMove();
  graphic->grabPointer(1, 0);
  showStatus(String(kPlaceIconPrompt));
}

void GraphEditor::dropNewIcon(GraphicEventData&) {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  IconNode* icon = currentIcon_;
  CppGraphic* graphic = window_->graphic();
  icon->compositeIcon()->drawFunction(3);
  graphic->ungrabPointer();
  graphic->disableMouseMove();
  showStatus(String(""));
  if (const char* message = checkPlacement(icon)) {
    if (!icon->canDelete()) {
      // An icon that may not be deleted must be placed somewhere.
      window_->error(String(message));
      resumeNewIconPlacement();
      return;
    }
    if (window_->question(String(message) + "\n  Select another point ?", 1) == 1) {
      resumeNewIconPlacement();
      return;
    }
    graphic->suspendResizeRedraw(0);
    eraseIcon(icon);
    destroyIcon(icon);
    currentIcon_ = nullptr;
    deleteQueuedIcons();
    insertionEnded();
    return;
  }
  graphic->suspendResizeRedraw(0);
  setChanged(1);
  addIcon(icon);
  clearSelection();
  if (currentComment_ != nullptr) {
    currentIcon_ = icon;
    QOR_ASSERT_TEXT(currentComment_ == icon->commentIcon(), "currentComment == currentIcon->commentIcon()");
    status_ = PlacingComment;
    startCommentPlacement();
    return;
  }
  insertionEnded();
}

void GraphEditor::abandonNewIcon() {
  IconNode* icon = currentIcon_;
  if (isSelected(icon)) select_icons_.removeSame(*icon);
  destroyIcon(icon);
  currentIcon_ = nullptr;
  deleteQueuedIcons();
  updateEditMenu(1);
  insertionEnded();
}

void GraphEditor::deleteQueuedIcons() {
  // Queued icons were never built, so the rules object deletes them as they are. One may have
  // been selected as a related icon of an icon inserted before it.
  while (insertQueue_->size() > 0) {
    IconNode* icon = QOR_CAST(IconNode, insertQueue_->removeFirst());
    if (isSelected(icon)) select_icons_.removeSame(*icon);
    if (icon->isKindOf(class_IconArc))
      semant_->destroyLink(static_cast<IconArc*>(icon));
    else
      semant_->destroyIcon(icon);
  }
}

void GraphEditor::insertionEnded() {
  restoreStatus(0);
  invalidate();
  if (insertQueue_->size() > 0) insertIcon(String(""), 0, 0);
}

// ---- comments

void GraphEditor::startCommentPlacement() {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  QOR_ASSERT_TEXT(currentComment_ == currentIcon_->commentIcon(), "currentComment == currentIcon->commentIcon()");
  currentIcon_->buildComment();
  if (currentComment_->size() == 0) {
    restoreStatus(0);
    releaseCurrentIcon();
    currentComment_ = nullptr;
    window_->redraw();
    if (insertQueue_->size() > 0) insertIcon(String(""), 0, 0);
    return;
  }
  CppGraphic* graphic = window_->graphic();
  // The comment follows the pointer on its own and rejoins the icon where it is put down.
  currentIcon_->compositeIcon()->remove(currentComment_);
  drawIcon(currentIcon_);
  currentComment_->setY(-100);
  graphic->enableMouseMove();
  graphic->grabPointer(1, 0);
  processPendingEvents();
  showStatus(String(kPlaceLabelPrompt));
}

void GraphEditor::moveComment(GraphicEventData& event) {
  QOR_ASSERT_TEXT(currentComment_ != nullptr, "nil != currentComment");
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  CppGraphic* graphic = window_->graphic();
  graphic->eraseIcon(currentComment_);
  currentComment_->moveTo(event.x, event.y);
  graphic->drawIcon(currentComment_);
}

void GraphEditor::placeComment(GraphicEventData& event) {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  QOR_ASSERT_TEXT(currentComment_ != nullptr, "nil != currentComment");
  CppGraphic* graphic = window_->graphic();
  showStatus(String(""));
  graphic->ungrabPointer();
  graphic->eraseIcon(currentComment_);
  graphic->disableMouseMove();
  // Kept relative to the icon, so that it moves with it.
  currentComment_->moveTo(event.x - currentIcon_->x(), event.y - currentIcon_->y());
  currentIcon_->compositeIcon()->add(currentComment_);
  restoreStatus(0);
  releaseCurrentIcon();
  currentComment_ = nullptr;
  window_->redraw();
  if (insertQueue_->size() > 0) insertIcon(String(""), 0, 0);
}

// ---- drags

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
    graphic->removeIcon(icon->compositeIcon());
    board_->remove(icon);
    graphic->drawIcon(icon->compositeIcon());
    semant_->iconDragged(icon);
    setStatus(DraggingOne);
    dragStep(event);
  }
}

void GraphEditor::startGroupDrag(GraphicEventData& event) {
  CppGraphic* graphic = window_->graphic();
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
    graphic->removeIcon(icon->compositeIcon());
    board_->remove(icon);
    graphic->drawIcon(icon->compositeIcon());
    semant_->iconDragged(icon);
  }
  setStatus(MovingManyIcons);
  dragStep(event);
}

// ---- helpers

void GraphEditor::runGuarded(const char* (Semantic::*action)(IconNode*), int releaseFirst) {
  BusyCursor busy(form());
  setStatus(CriticalStatus);
  try {
    if (const char* message = (semant_->*action)(currentIcon_)) error(String(message));
    if (releaseFirst) releaseCurrentIcon();
  } catch (...) {
    restoreStatus(0);
    throw;
  }
  restoreStatus(0);
}

void GraphEditor::isolateCurrentIcon() {
  IconNode* icon = currentIcon_;
  if (!isSelected(icon)) return;
  toggleSelection();
  currentIcon_ = icon;
  icon->highLight(pressPoint_);
  drawIcon(icon);
}

int GraphEditor::isSelected(IconNode* icon) const { return select_icons_.findSame(*icon) != nil; }

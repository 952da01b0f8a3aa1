// GraphEditor: inserting new icons: their parameter windows, the icon following the pointer to
// where it is put down, the icons inserted with it, and placing an icon's comment.
#include <iostream>

#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "zun/error.h"
#include "zun/integer.h"

using namespace graphedt;

namespace {

const char* const kPlaceIconPrompt = "Select the position where insert the icon";
const char* const kPlaceLabelPrompt = "Select the position where insert the label";

}  // namespace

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

void GraphEditor::dropFollowingIcon(GraphicEventData& event) {
  if (endedWithoutIcon()) return;
  dragStep(event);
  dropNewIcon(event);
}

void GraphEditor::dropNewIcon(GraphicEventData&) {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  IconNode* icon = currentIcon_;
  CppGraphic* graphic = window_->graphic();
  icon->compositeIcon()->drawFunction(kCopyMode);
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
  graphic->hideIcon(currentComment_);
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

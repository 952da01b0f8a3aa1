// DrawEditor's pointer handlers: a press, its delayed drag and its release, dispatched on the
// status through one table; hover cursors, double-click and zoom centring.
#include <cmath>

#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "gui/dynicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/polyline.h"
#include "kelvarin/widget.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/orderedc.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

constexpr int kLeft = 1;
constexpr int kShift = 4;
constexpr int kShiftOrControl = kShift | 8;

GraphicEventData& eventOf(const Cback& cb) { return *static_cast<GraphicEventData*>(cb.callData()); }

// The arc whose control point the frame holds, or null.
const DrawArc* arcOf(const DrawingObject* frame) {
  const DrawingObject* target = static_cast<const IconSelector*>(frame)->target();
  return target->isKindOf(class_DrawArc) ? static_cast<const DrawArc*>(target) : nullptr;
}

// The cursor over a resize handle, by the handle's place once mirroring is undone.
const char* const kHandleCursors[] = {
    "top_left_corner", "top_right_corner", "bottom_left_corner", "bottom_right_corner",
    "top_side",        "left_side",        "right_side", "bottom_side",
};

}  // namespace

// What each status does when a held left button has moved far and long enough (startDrag), on
// every move of it (drag) and at its release.
struct DrawEditor::StatusHandlers {
  void (DrawEditor::*startDrag)();
  void (DrawEditor::*drag)(const FloatPoint& q);
  void (DrawEditor::*release)(const FloatPoint& q);
};

const DrawEditor::StatusHandlers DrawEditor::kStatusHandlers[LastStatus] = {
    /* Ready              */ {nullptr, nullptr, nullptr},
    /* ReadyToResize      */ {&DrawEditor::startResize, nullptr, &DrawEditor::releasePress},
    /* ReadyToMoveCtrlPnt */ {&DrawEditor::startMoveCtrlPnt, nullptr, &DrawEditor::releasePress},
    /* SelectingIcons     */ {nullptr, &DrawEditor::dragRubberBand, &DrawEditor::releaseRubberBand},
    /* PopupMenuUp        */ {nullptr, nullptr, nullptr},
    /* MovePrepare        */ {&DrawEditor::startMove, nullptr, &DrawEditor::releasePress},
    /* MoveOrDeselect     */ {&DrawEditor::startMove, nullptr, &DrawEditor::releaseDeselect},
    /* MovingIcons        */ {nullptr, &DrawEditor::dragSelection, &DrawEditor::releaseMove},
    /* PastingIcons       */ {nullptr, &DrawEditor::dragSelection, &DrawEditor::releasePaste},
    /* InsertingIcon      */ {&DrawEditor::startInsertDrag, &DrawEditor::dragInsert, &DrawEditor::releaseInsert},
    /* ResizingIcon       */ {nullptr, &DrawEditor::dragFrame, &DrawEditor::releaseResize},
    /* MovingControlPoint */ {nullptr, &DrawEditor::dragControlPoint, &DrawEditor::releaseCtrlPnt},
};

void DrawEditor::failPrecondition(const char* condition) {
  if (selectionRect_ != nullptr) {
    graphic_->removeIcon(selectionRect_);
    delete selectionRect_;
    selectionRect_ = nullptr;
  }
  showFrames();
  iconToDrag_ = nullptr;
  setStatus(Ready);
  // The changes made so far stay undoable, and the next press can open its own group.
  if (currentAction_ != nullptr) endDo();
  ExceptionAction(ASSERTFLD, ERROR_SEVERITY, condition, "drawedt", 0);
}

// ---- press

int DrawEditor::downGraphic(Cback& cb) {
  GraphicEventData& e = eventOf(cb);
  if (status_ == InsertingIcon && e.button == kLeft && insertStatus_ == 0) pressInserting(e);
  if (status_ != Ready) return 0;
  if (e.button == kLeft)
    leftPressReady(e);
  else
    otherPressReady(e);
  return 0;
}

void DrawEditor::leftPressReady(const GraphicEventData& e) {
  if (iconToDrag_ != nullptr) return failPrecondition("iconToDrag == 0");
  if (currentAction_ != nullptr) return failPrecondition("currentAction == 0");
  // Shift adds to the selection; on a selected object Control too lets the release deselect it.
  const int additive = (e.modifiers & kShift) != 0;
  iconToDrag_ = hitSelectors(e.x, e.y);
  if (iconToDrag_ == nullptr) iconToDrag_ = findIcon(e.x, e.y, 1);
  else if (e.modifiers & kShiftOrControl) setStatus(MoveOrDeselect);
  if (iconToDrag_ == nullptr) return startRubberBand(e.x, e.y, additive);
  beginDo();
  if (!iconToDrag_->isMemberOf(class_IconSelector)) iconToDrag_ = selectIcon(iconToDrag_, additive, 1);
  graphic_->redraw();
  if (status_ == Ready) setStatus(MovePrepare);
  armDrag(e.x, e.y);
}

void DrawEditor::armDrag(double x, double y) {
  pressPoint_ = FloatPoint(x, y);
  dragStarted_ = 0;
  pressClock_.reset();
}

void DrawEditor::startRubberBand(double x, double y, int additive) {
  if (selectionRect_ != nullptr) return failPrecondition("selectionRect == 0");
  beginDo();
  if (!additive) deselectAll(1);
  selectionRect_ = new DrawRect(x, y, 0, 0, String("red"));
  graphic_->addIcon(selectionRect_);
  setStatus(SelectingIcons);
}

// ---- drag

// The squared distance is compared with the threshold itself: the drag starts sooner than a
// plain distance test would let it.
int DrawEditor::dragMayStart(double x, double y) const {
  const double dx = x - pressPoint_.x(), dy = y - pressPoint_.y();
  return dx * dx + dy * dy >= dragThreshold() && pressClock_.elapsed() >= kDragDelayMs;
}

int DrawEditor::moveDownGraphic(Cback& cb) {
  const GraphicEventData& e = eventOf(cb);
  if ((e.button & kLeft) == 0) return 0;
  const FloatPoint q = gui_->snapPoint(e.x, e.y);
  gui_->showPosition(q);
  rawPoint_ = FloatPoint(e.x, e.y);
  if (iconToDrag_ != nullptr && !dragStarted_) {
    if (!dragMayStart(e.x, e.y)) return 0;
    dragStarted_ = 1;
    const StatusHandlers& row = kStatusHandlers[status_];
    if (row.startDrag != nullptr) (this->*row.startDrag)();
  }
  dragStep(q);
  return 0;
}

void DrawEditor::dragStep(const FloatPoint& q) {
  if (status_ < Ready || status_ >= LastStatus) return;
  const StatusHandlers& row = kStatusHandlers[status_];
  if (row.drag == nullptr) return;
  (this->*row.drag)(q);
  graphic_->redraw();
}

void DrawEditor::startMove() {
  setStatus(MovingIcons);
  pressPoint_ = gui_->snapPoint(pressPoint_.x(), pressPoint_.y());
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = static_cast<IconSelector*>(selectedIcons_.atIndex(static_cast<int>(i)));
    frame->setGrabOffset(FloatPoint(pressPoint_.x() - frame->x(), pressPoint_.y() - frame->y()));
  }
  hideFrames();
  iconToDrag_ = nullptr;
}

void DrawEditor::startResize() {
  setStatus(ResizingIcon);
  resized_ = false;
  if (resizeStart_ != nullptr) resizeStart_->destroyDeep();
  const DrawingObject* target = iconToDrag_ != nullptr ? static_cast<IconSelector*>(iconToDrag_)->target() : nullptr;
  // A rectangle kept in floats rounds a side below a float's spacing at its place to 0, and so
  // loses the sign that decides a line's direction: what keeps its shape is kept exactly.
  const bool keptWhole = target != nullptr && (target->isKindOf(class_CompositeIcon) || target->keepsWholeShape());
  resizeStart_ = keptWhole ? keptForUndo(*target, false) : nullptr;
  hideFrames();
}

void DrawEditor::startMoveCtrlPnt() {
  setStatus(MovingControlPoint);
  if (const DrawArc* arc = arcOf(iconToDrag_)) {
    arcStart64Before_ = arc->startAngle64();
    arcExtent64Before_ = arc->extentAngle64();
  }
  static_cast<IconSelector*>(iconToDrag_)->vertexSteps(vertexInBefore_, vertexOutBefore_);
  hideFrames();
}

void DrawEditor::dragFrame(const FloatPoint& q) {
  if (iconToDrag_ != nullptr && static_cast<IconSelector*>(iconToDrag_)->resize(q.x(), q.y())) resized_ = true;
}

void DrawEditor::dragControlPoint(const FloatPoint& q) {
  if (iconToDrag_ != nullptr) static_cast<IconSelector*>(iconToDrag_)->moveControlPoint(q.x(), q.y());
}

void DrawEditor::dragSelection(const FloatPoint& q) {
  if (iconToDrag_ == nullptr) moveSelectionTo(q);
}

void DrawEditor::dragRubberBand(const FloatPoint&) {
  if (iconToDrag_ != nullptr || selectionRect_ == nullptr) return;
  selectionRect_->setBoundingBox(selectionRect_->x(), selectionRect_->y(), rawPoint_.x() - selectionRect_->x(),
                                 rawPoint_.y() - selectionRect_->y());
}

// Frames are out of the display list while their objects change under the pointer. Both take
// one pass over the display list, whatever the size of the selection.
void DrawEditor::hideFrames() {
  std::unordered_set<const Object*> frames;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) frames.insert(selectedIcons_.atIndex(static_cast<int>(i)));
  dropFromView(frames);
}

void DrawEditor::showFrames() {
  std::unordered_set<const Object*> shown;
  const OrderedCltn& view = *graphic_->icons();
  for (unsigned i = 0; i < view.size(); ++i) shown.insert(view.atIndex(static_cast<int>(i)));
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    DrawingObject* frame = static_cast<DrawingObject*>(selectedIcons_.atIndex(static_cast<int>(i)));
    if (shown.count(frame) == 0) graphic_->addIcon(frame);
  }
}

// ---- release

int DrawEditor::upGraphic(Cback& cb) {
  const GraphicEventData& e = eventOf(cb);
  const FloatPoint q = gui_->snapPoint(e.x, e.y);
  rawPoint_ = FloatPoint(e.x, e.y);
  if (e.button != kLeft) {
    if (status_ == InsertingIcon) otherReleaseInserting(q);
    return 0;
  }
  const StatusHandlers& row = kStatusHandlers[status_];
  if (row.release != nullptr) (this->*row.release)(q);
  return 0;
}

// The press's group closes: empty when the press changed nothing.
void DrawEditor::endPress() {
  iconToDrag_ = nullptr;
  setStatus(Ready);
  endDo();
  updateMenus();
}

void DrawEditor::releasePress(const FloatPoint&) { endPress(); }

void DrawEditor::releaseDeselect(const FloatPoint&) {
  deselectIcon(static_cast<IconSelector*>(iconToDrag_), 1);
  endPress();
  graphic_->redraw();
}

void DrawEditor::releaseMove(const FloatPoint& q) {
  showFrames();
  if (iconToDrag_ != nullptr) return failPrecondition("iconToDrag == 0");
  const FloatPoint p = moveSelectionTo(q);
  doAdd(3, new FloatPoint(p - pressPoint_));
  graphic_->redraw();
  endPress();
}

void DrawEditor::releaseResize(const FloatPoint& q) {
  dragStep(q);
  showFrames();
  IconSelector* frame = static_cast<IconSelector*>(iconToDrag_);
  const int position = selectedIcons_.indexOf(*frame);
  if (position < 0) return failPrecondition("selIndex >= 0");
  Object* before = resizeStart_ != nullptr ? resizeStart_ : nil;
  resizeStart_ = nullptr;
  // A drag whose every step was refused (a handle of a drawing of no height along its height)
  // changed nothing, and leaves no step to undo.
  if (!resized_) {
    if (before != nil) before->destroyDeep();
    endPress();
    return;
  }
  doAdd(4, new FloatRect(frame->savedFrame()), new FloatRect(frame->frameRect()), new Integer(position), before,
        before != nil ? keptAfter(*frame->target(), *before) : nil);
  endPress();
}

void DrawEditor::releaseCtrlPnt(const FloatPoint& q) {
  dragStep(q);
  showFrames();
  IconSelector* frame = static_cast<IconSelector*>(iconToDrag_);
  const int handle = frame->currentHandle();
  FloatPoint before, after;
  frame->currentHandleCenter(before);
  frame->repositionControlPoints();
  frame->currentHandleCenter(after);
  // An arc's end put back on its old place cannot tell a full ellipse from an empty arc, nor one
  // turn from another: the record keeps the angles before and after. A polyline's vertex put back
  // on its handle's centre lands a float's rounding off its neighbours, which can turn a step that
  // was none into one that decides the side its box is anchored on: the record keeps the steps
  // into and out of the vertex before and after.
  Object* shape = nil;
  if (const DrawArc* arc = arcOf(frame)) {
    OrderedCltn* list = new OrderedCltn();
    for (int angle64 : {arcStart64Before_, arcExtent64Before_, arc->startAngle64(), arc->extentAngle64()})
      list->add(new Integer(angle64));
    shape = list;
  } else if (frame->target()->isKindOf(class_PolyLine)) {
    FloatPoint in, out;
    frame->vertexSteps(in, out);
    OrderedCltn* list = new OrderedCltn();
    for (const FloatPoint& step : {vertexInBefore_, vertexOutBefore_, in, out}) list->add(new FloatPoint(step));
    shape = list;
  }
  doAdd(11, new FloatPoint(before), new FloatPoint(after), new Integer(handle),
        new Integer(selectedIcons_.indexOf(*frame)), shape);
  endPress();
}

void DrawEditor::releasePaste(const FloatPoint& q) {
  if (iconToDrag_ != nullptr) return failPrecondition("iconToDrag == 0");
  dragStep(q);
  doAdd(7);
  endPress();
}

void DrawEditor::releaseRubberBand(const FloatPoint& q) {
  dragStep(q);
  finishRubberBand();
}

// Only objects whose whole hit box lies inside the band are taken, whichever way it was drawn.
void DrawEditor::finishRubberBand() {
  if (selectionRect_ == nullptr) return failPrecondition("selectionRect != 0");
  graphic_->removeIcon(selectionRect_);
  const HitBox band = hitBox(selectionRect_, 0);
  delete selectionRect_;
  selectionRect_ = nullptr;
  const double threshold = dragThreshold();
  OrderedCltn inside;
  for (unsigned i = 0; i < drawingIcons_.size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(i)));
    if (hitBox(icon, threshold).inside(band)) inside.add(icon);
  }
  selectIcons(inside, 1);
  endDo();
  setStatus(Ready);
  updateMenus();
  graphic_->redraw();
}

// ---- hover, double-click, zoom

int DrawEditor::moveGraphic(Cback& cb) {
  const GraphicEventData& e = eventOf(cb);
  const FloatPoint q = gui_->snapPoint(e.x, e.y);
  gui_->showPosition(q);
  rawPoint_ = FloatPoint(e.x, e.y);
  if (status_ == PastingIcons) {
    moveSelectionTo(q);
    graphic_->redraw();
  } else if (status_ == InsertingIcon) {
    hoverInserting(q);
  } else if (status_ == Ready) {
    showHoverCursor(e.x, e.y, e.modifiers);
  }
  return 0;
}

// The cursor says what a press would do; the one shown before any frame was hovered comes back
// when the pointer leaves the frames.
void DrawEditor::showHoverCursor(double x, double y, int modifiers) {
  CppWidget* top = topLevel();
  IconSelector* frame = hitSelectors(x, y);
  if (frame == nullptr) {
    if (hasSavedCursor_) top->setCursor(savedCursor_);
    hasSavedCursor_ = 0;
    return;
  }
  if (modifiers & kShiftOrControl) setStatus(Ready);
  const HCURSOR current = top->cursor();
  const char* name = "fleur";
  if (status_ == ReadyToMoveCtrlPnt) name = "hand2";
  else if (status_ == ReadyToResize && frame->mirroredHandle() >= 1 && frame->mirroredHandle() <= 8)
    name = kHandleCursors[frame->mirroredHandle() - 1];
  top->setCursorByName(String(name));
  if (!hasSavedCursor_) savedCursor_ = current, hasSavedCursor_ = 1;
  setStatus(Ready);
}

int DrawEditor::doubleClickGraphic(Cback& cb) {
  const GraphicEventData& e = eventOf(cb);
  if (e.button != kLeft || status_ != Ready) return 0;
  if (iconToDrag_ != nullptr) return failPrecondition("iconToDrag == 0"), 0;
  DrawingObject* hit = findIcon(e.x, e.y, 0);
  if (hit != nullptr && hit->isMemberOf(class_IconSelector)) {
    IconSelector* frame = static_cast<IconSelector*>(hit);
    DrawingObject* target = frame->target();
    if (target->isMemberOf(class_DrawString) || target->isKindOf(class_DynamicIcon)) {
      openModifyDialog(frame);
    } else {
      frame->addControlPoints(
          String(target->foreground() == "drawEditorColor2" ? "drawEditorColor8" : "drawEditorColor2"));
      graphic_->redraw();
    }
  }
  iconToDrag_ = nullptr;
  return 0;
}

// Every frame takes the new handle size and is centred in turn, so the last selected one ends
// in the middle of the view.
int DrawEditor::zoomed(Cback&) {
  double hPos, hFraction, vPos, fraction;
  graphic_->horizontalScroll(hPos, hFraction);
  graphic_->verticalScroll(vPos, fraction);
  const FloatRect world = graphic_->world();
  const double handleSize = world.width() * fraction / 120;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = static_cast<IconSelector*>(selectedIcons_.atIndex(static_cast<int>(i)));
    frame->setHandleSize(handleSize);
    double x, y, w, h;
    frame->getBoundingBox(x, y, w, h);
    hPos = (x + w / 2 - world.origin().x()) / world.width() - fraction / 2;
    vPos = (y + h / 2 - world.origin().y()) / world.height() - fraction / 2;
  }
  graphic_->setHorizontalScroll(hPos, fraction, 0);
  graphic_->setVerticalScroll(vPos, fraction, 1);
  return 0;
}

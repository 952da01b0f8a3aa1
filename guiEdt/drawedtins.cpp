// DrawEditor's insertion of new objects: a kind chosen in the Insert menu, the tool bar or the
// popup starts an object that follows the pointer; each kind's tool says how presses, moves and
// releases place, size and finish it; the finished object joins the drawing as one insertion.
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/drawinsert.h"
#include "gui/activeicon.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/pulldown.h"
#include "zun/cback.h"
#include "zun/error.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

// The tool of the object under insertion: its kind's, or the placing one for an object that came
// from a dialog.
const InsertTool& toolFor(const String& label) {
  const InsertTool* tool = InsertTool::of(label);
  if (tool == nullptr) tool = InsertTool::of(String("Active Icons"));
  return *tool;
}

}  // namespace

int DrawEditor::insertChosen(Cback& cb) {
  if (cb.reason() == InsertIcon)
    startInsert(*static_cast<String*>(cb.callData()));
  else
    startInsert(static_cast<PulldownMenu*>(cb.owner())->selectedChoice());
  return 0;
}

double DrawEditor::leastSize() const { return dragThreshold() / 100; }

// The object starts a twentieth of the visible width big, at the visible area's top left corner.
void DrawEditor::startInsert(const String& label) {
  if (status_ == InsertingIcon) finishInsert();
  if (status_ != Ready) return;
  insertLabel_ = label;
  double px, fx, py, fy;
  graphic_->horizontalScroll(px, fx);
  graphic_->verticalScroll(py, fy);
  const FloatRect world = graphic_->world();
  const double s = world.width() * fx / 20, x0 = world.width() * px, y0 = world.height() * py;
  String color;
  gui_->currentColor(color);
  const InsertTool* tool = InsertTool::of(label);
  DrawingObject* icon = tool != nullptr ? tool->make(x0, y0, s) : nullptr;
  DrawingObject* described = nullptr;
  if (label == "Text") {
    described = new DrawString(String(), x0, y0, 1);
    described->foreground(color);
  } else if (icon == nullptr) {
    described = newActiveIcon(label);
  }
  if (described != nullptr) {
    // Described in its dialog first; its Ok hands it to the pointer.
    OrderedCltn labels, values;
    collectParams(described, labels, values);
    gui_->openEditDialog(described, dialogTitle(described, String("Insert")), labels, values);
    addCallbackOn(described, AnyCback, &DrawEditor::editDialogCallback, nil);
    return;
  }
  if (icon == nullptr) return;
  icon->foreground(color);
  iconToDrag_ = icon;
  setStatus(InsertingIcon);
  insertStatus_ = 0;
  graphic_->icons()->addAtIndex(static_cast<int>(drawingIcons_.size()), icon);
  graphic_->redraw();
}

void DrawEditor::insertStep(const FloatPoint& q) {
  const int next = toolFor(insertLabel_).step(*iconToDrag_, insertStatus_, q);
  if (next != InsertTool::kDone) {
    insertStatus_ = next;
    return;
  }
  if (insertStatus_ == 0) insertStatus_ = 1;
  finishInsert();
}

void DrawEditor::finishInsert() {
  if (status_ != InsertingIcon) return failPrecondition("status == InsertingIcon");
  DrawingObject* icon = iconToDrag_;
  if (insertStatus_ == 0) {
    graphic_->removeIcon(icon);
    delete icon;
  } else {
    toolFor(insertLabel_).finish(*icon);
    addNewIcon(icon, 0);
  }
  insertStatus_ = 0;
  setStatus(Ready);
  iconToDrag_ = nullptr;
  graphic_->redraw();
  updateMenus();
}

// With two or more selected the new object joins the selection; a single one makes way for it.
void DrawEditor::addNewIcon(DrawingObject* icon, int addToView) {
  if (addToView) graphic_->icons()->addAtIndex(static_cast<int>(drawingIcons_.size()), icon);
  drawingIcons_.add(icon);
  beginDo();
  if (selectedIcons_.size() == 1) deselectAll(1);
  doAdd(5);
  endDo();
  selectIcon(icon, 1, 0);
  updateMenus();
  graphic_->redraw();
}

// ---- the pointer while inserting

void DrawEditor::pressInserting(const GraphicEventData& e) {
  armDrag(e.x, e.y);
  toolFor(insertLabel_).press(*iconToDrag_);
  InsertTool::follow(*iconToDrag_, gui_->snapPoint(e.x, e.y));
  graphic_->redraw();
}

void DrawEditor::startInsertDrag() {
  if (insertStatus_ == 0) insertStatus_ = 1;
}

void DrawEditor::dragInsert(const FloatPoint& q) {
  if (iconToDrag_ == nullptr) return;
  const InsertTool& tool = toolFor(insertLabel_);
  if (tool.isPointList())
    insertStep(q);
  else if (insertStatus_ == 1)
    InsertTool::size(*iconToDrag_, q, leastSize());
}

void DrawEditor::hoverInserting(const FloatPoint& q) {
  if (insertStatus_ == 0)
    InsertTool::follow(*iconToDrag_, q);
  else
    toolFor(insertLabel_).hover(*iconToDrag_, insertStatus_, q, rawPoint_, leastSize());
  graphic_->redraw();
}

void DrawEditor::releaseInsert(const FloatPoint& q) {
  insertStep(q);
  graphic_->redraw();
}

// The right button ends a point list; a short one takes the pointer's place as a vertex first.
void DrawEditor::otherReleaseInserting(const FloatPoint& q) {
  const InsertTool& tool = toolFor(insertLabel_);
  if (!tool.isPointList()) return;
  if (tool.stepsAtRightRelease(*iconToDrag_))
    insertStep(q);
  else
    finishInsert();
  graphic_->redraw();
}

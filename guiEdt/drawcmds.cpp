// DrawEditor's editing commands: Delete, Group and Ungroup, Activate and Deactivate, the stacking
// order, flips and turns, the colour of the selection and adding or removing control points. A
// user's call records the command; Undo and Redo call the same commands without recording.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "gui/activeicon.h"
#include "gui/dynicon.h"
#include "gui/solidactive.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/keptobjects.h"
#include "kelvarin/graphic.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

// Whether one new group of these objects stays within what a group read back may unfold into,
// counted as the reading counts it: each object once per place it is held.
bool fitOneGroup(std::vector<const DrawingObject*> toVisit) {
  size_t drawings = 0;
  while (!toVisit.empty()) {
    const DrawingObject* ob = toVisit.back();
    toVisit.pop_back();
    if (++drawings > CompositeIcon::kMostReadDrawings) return false;
    if (!ob->isKindOf(class_CompositeIcon)) continue;
    const CompositeIcon& group = *static_cast<const CompositeIcon*>(ob);
    for (unsigned i = 0; i < group.size(); ++i) toVisit.push_back(group.atIndex(static_cast<int>(i)));
  }
  return true;
}

const char kTooManyForOneGroup[] =
    "Too many drawing objects for one group: the drawing saved could not be opened again";

OrderedCltn* indexesOf(const std::vector<IconSelector*>& frames) {
  OrderedCltn* list = new OrderedCltn();
  for (IconSelector* frame : frames) list->add(new Integer(frame->index()));
  return list;
}

// The tool-bar commands that turn or flip every selected object, with the code that records them.
struct TurnTool {
  const char* name;
  int code;
};
constexpr TurnTool kTurnTools[] = {
    {"Flip Horizontal", 16}, {"Flip Vertical", 15}, {"Rotate", 14}, {"Unrotate", -14}};

}  // namespace

// The frames' kept indexes are set again here: an Undelete or Uncut that put objects back below
// a selected one has moved it since it was selected.
std::vector<IconSelector*> DrawEditor::sortedSelection() {
  const std::unordered_map<const Object*, int> indexOf = placesIn(drawingIcons_);
  std::vector<IconSelector*> frames;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = frameAt(i);
    frame->setIndex(indexOf.at(frame->target()));
    frames.push_back(frame);
  }
  std::sort(frames.begin(), frames.end(), [](const IconSelector* a, const IconSelector* b) { return a->index() < b->index(); });
  return frames;
}

DrawingObject* DrawEditor::removeFromDrawing(DrawingObject* item, int deselect, int record) {
  DrawingObject* icon = item;
  if (item->isMemberOf(class_IconSelector)) {
    IconSelector* frame = static_cast<IconSelector*>(item);
    icon = deselect ? deselectIcon(frame, record) : frame->target();
  }
  removeDrawingIcon(icon);
  return icon;
}

IconSelector* DrawEditor::insertIntoDrawing(DrawingObject* icon, int select, int additive, int record, int index) {
  insertDrawingIcon(icon, index < 0 ? static_cast<int>(drawingIcons_.size()) : index);
  return select ? selectIcon(icon, additive, record) : nullptr;
}

// ---- Delete

// The record keeps the objects for Undo and counts them in the history's size; unrecorded, they go.
void DrawEditor::deleteIcons(int record) {
  if (status_ != Ready || selectedIcons_.size() == 0) return;
  OrderedCltn* removed = new OrderedCltn();
  OrderedCltn* indexes = record ? new OrderedCltn() : nullptr;
  removeSelectionInto(*removed, indexes);
  if (!record) {
    removed->destroyDeep();
    return;
  }
  doOne(13, indexes, KeptObjects::measured(removed));
  updateMenus();
  graphic_->redraw();
}

// ---- Group and Ungroup

// A user groups two objects at least; an Undo of an Ungroup gives back a group of any size, one
// member included (a drawing read from a one-layer file is such a group), at the group's origin.
int DrawEditor::groupIcons(int position, const FloatPoint* origin) {
  const unsigned fewest = position < 0 ? 2 : 1;
  if (status_ != Ready || selectedIcons_.size() < fewest) return 0;
  if (position > static_cast<int>(drawingIcons_.size() - selectedIcons_.size())) return 0;
  const std::vector<IconSelector*> sorted = sortedSelection();
  std::vector<const DrawingObject*> members;
  for (IconSelector* frame : sorted) members.push_back(frame->target());
  if (!fitOneGroup(members)) {
    gui_->errorMessage(String(kTooManyForOneGroup));
    return 0;
  }
  FloatRect r = sorted.front()->boundingRect().normalized();
  for (IconSelector* frame : sorted) r = r.merge(frame->boundingRect().normalized());
  const FloatPoint at = origin != nullptr ? *origin : r.origin();
  DynamicIcon* group = new DynamicIcon(at.x(), at.y());
  OrderedCltn* indexes = position < 0 ? indexesOf(sorted) : nullptr;
  // Each member's place in the selection goes with the record, so that Undo selects the members
  // again in that order: older records name places in the selection.
  OrderedCltn* places = position < 0 ? new OrderedCltn() : nullptr;
  if (places != nullptr)
    for (IconSelector* frame : sorted) places->add(new Integer(selectedIcons_.indexOf(*frame)));
  for (IconSelector* frame : sorted) {
    DrawingObject* icon = removeFromDrawing(frame, 0, 0);
    icon->moveBy(-at.x(), -at.y());
    group->add(icon);
  }
  insertIntoDrawing(group, 1, 0, 0, position);
  if (position >= 0) return 1;
  doOne(8, indexes, new Integer(drawingIcons_.indexOf(*group)), places);
  updateMenus();
  graphic_->redraw();
  return 1;
}

// Undo's indexes must place every member where the drawing has room for it, each counted with the
// members put back before it; anything else is refused before the drawing changes.
int DrawEditor::ungroupIcons(const OrderedCltn* indexes, const OrderedCltn* places) {
  if (status_ != Ready || selectedIcons_.size() != 1 || !frameAt(0)->target()->isMemberOf(class_DynamicIcon)) return 0;
  DynamicIcon* group = static_cast<DynamicIcon*>(frameAt(0)->target());
  if (indexes != nullptr) {
    if (indexes->size() != group->size()) return 0;
    unsigned room = drawingIcons_.size() - 1;
    for (unsigned i = 0; i < indexes->size(); ++i, ++room)
      if (static_cast<unsigned>(static_cast<Integer*>(indexes->atIndex(static_cast<int>(i)))->value()) > room) return 0;
  }
  const int groupIndex = drawingIcons_.indexOf(*group);
  removeFromDrawing(frameAt(0), 0, 0);
  const double gx = group->x(), gy = group->y();
  deselectAll(0);
  OrderedCltn* placed = indexes == nullptr ? new OrderedCltn() : nullptr;
  for (unsigned i = 0; i < group->size(); ++i) {
    DrawingObject* member = group->atIndex(static_cast<int>(i));
    member->moveBy(gx, gy);
    const int index = indexes == nullptr ? -1 : static_cast<Integer*>(indexes->atIndex(static_cast<int>(i)))->value();
    IconSelector* frame = insertIntoDrawing(member, 1, 1, 0, index);
    if (placed != nullptr) placed->add(new Integer(frame->index()));
  }
  group->empty();
  delete group;
  if (places != nullptr) reorderSelection(*places);
  if (indexes != nullptr) return 1;
  doOne(-8, placed, new Integer(groupIndex), nil, new FloatPoint(gx, gy));
  updateMenus();
  graphic_->redraw();
  return 1;
}

// Frame k goes to place places[k], when the places are exactly those of the selection.
void DrawEditor::reorderSelection(const OrderedCltn& places) {
  const unsigned n = selectedIcons_.size();
  if (places.size() != n) return;
  std::vector<Object*> order(n, nullptr);
  for (unsigned k = 0; k < n; ++k) {
    const unsigned place = static_cast<unsigned>(static_cast<Integer*>(places.atIndex(static_cast<int>(k)))->value());
    if (place >= n || order[place] != nullptr) return;
    order[place] = selectedIcons_.atIndex(static_cast<int>(k));
  }
  selectedIcons_.empty();
  for (Object* frame : order) selectedIcons_.add(frame);
}

// ---- Activate and Deactivate: the object and its state indicator take each other's place.

void DrawEditor::activateIcon(int record) {
  if (status_ != Ready || selectedIcons_.size() != 1) return;
  DrawingObject* icon = frameAt(0)->target();
  if (icon->isKindOf(class_ActiveIcon)) return;
  if (!fitOneGroup({icon})) {
    gui_->errorMessage(String(kTooManyForOneGroup));
    return;
  }
  const int index = drawingIcons_.indexOf(*icon);
  // Built while the object is still in the drawing: an object that cannot be wrapped stays there.
  SolidActive* active = new SolidActive(icon);
  deselectAll(0);
  removeFromDrawing(icon, 0, 0);
  insertIntoDrawing(active, 1, 0, 0, index);
  if (!record) return;
  doOne(19);
  graphic_->redraw();
}

// The record keeps the indicator, emptied, and where its drawing lay inside it: its Undo gives back
// its settings, and its size where that is no longer its drawing's, with the drawing itself.
void DrawEditor::deactivateIcon(int record) {
  if (status_ != Ready || selectedIcons_.size() != 1 || !frameAt(0)->target()->isMemberOf(class_SolidActive)) return;
  SolidActive* active = static_cast<SolidActive*>(frameAt(0)->target());
  if (active->icon() == nullptr) return;
  const FloatPoint inside(active->icon()->DrawIcon::x(), active->icon()->DrawIcon::y());
  const int index = drawingIcons_.indexOf(*active);
  deselectAll(0);
  removeFromDrawing(active, 0, 0);
  insertIntoDrawing(active->releaseIcon(), 1, 0, 0, index);
  if (!record) {
    delete active;
    return;
  }
  doOne(-19, active, new FloatPoint(inside));
  graphic_->redraw();
}

// ---- Bubble Up and Bubble Down

void DrawEditor::bubbleUp(int record) { restack(1, record); }
void DrawEditor::bubbleDown(int record) { restack(0, record); }

// The selected objects keep their relative order and go above or below all the others in one
// pass over the drawing; their frames stay and keep the new indexes.
void DrawEditor::restack(int toTop, int record) {
  if (status_ != Ready || selectedIcons_.size() == 0) return;
  const std::vector<IconSelector*> sorted = sortedSelection();
  OrderedCltn* indexes = record ? indexesOf(sorted) : nullptr;
  std::unordered_set<const Object*> moving;
  std::vector<DrawingObject*> order;
  for (IconSelector* frame : sorted) moving.insert(frame->target());
  if (!toTop)
    for (IconSelector* frame : sorted) order.push_back(frame->target());
  for (unsigned i = 0; i < drawingIcons_.size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(i)));
    if (moving.count(icon) == 0) order.push_back(icon);
  }
  if (toTop)
    for (IconSelector* frame : sorted) order.push_back(frame->target());
  replaceDrawing(order);
  const int first = toTop ? static_cast<int>(order.size() - sorted.size()) : 0;
  for (unsigned k = 0; k < sorted.size(); ++k) sorted[k]->setIndex(first + static_cast<int>(k));
  if (!record) return;
  doOne(toTop ? 17 : 18, indexes);
  graphic_->redraw();
}

// The selected objects, in drawing order, go back to the recorded indexes, lowest first. They
// are paired by drawing order, not by order of selection: the record lists the indexes in
// drawing order, and a selection made in another order would put each at another's place.
int DrawEditor::unrestack(const OrderedCltn& indexes) {
  QOR_ASSERT_TEXT(indexes.size() == selectedIcons_.size(), "indexes->size() == selectedIcons.size()");
  const std::vector<IconSelector*> sorted = sortedSelection();
  std::vector<int> targets;
  for (unsigned i = 0; i < indexes.size(); ++i) targets.push_back(static_cast<Integer*>(indexes.atIndex(static_cast<int>(i)))->value());
  std::sort(targets.begin(), targets.end());
  std::unordered_set<const Object*> moving;
  for (IconSelector* frame : sorted) moving.insert(frame->target());
  std::vector<DrawingObject*> others, order;
  for (unsigned i = 0; i < drawingIcons_.size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(i)));
    if (moving.count(icon) == 0) others.push_back(icon);
  }
  size_t k = 0, j = 0;
  while (k < sorted.size() || j < others.size()) {
    const bool movedHere = k < sorted.size() && (j == others.size() || targets[k] <= static_cast<int>(order.size()));
    if (movedHere) sorted[k]->setIndex(static_cast<int>(order.size()));
    order.push_back(movedHere ? sorted[k++]->target() : others[j++]);
  }
  replaceDrawing(order);
  return 1;
}

// ---- the tool bar and the palette

// A tool pressed while an object is being inserted only places it: the command would act on the
// new object (an Undo would take it away again at once).
int DrawEditor::commandEvent(Cback& cb) {
  if (status_ == InsertingIcon) {
    finishInsert();
    return 0;
  }
  if (status_ != Ready) return 0;
  const String& name = *static_cast<String*>(cb.callData());
  for (const TurnTool& tool : kTurnTools)
    if (name == tool.name) return turnSelection(tool.code), 0;
  if (name == "Bubble Up")
    bubbleUp(1);
  else if (name == "Bubble Down")
    bubbleDown(1);
  else if (name == "Undo")
    undoLast();
  else if (name == "Redo")
    redoNext();
  return 0;
}

// A turn records each frame's centre: its Undo and Redo turn about the same points. An activated
// object or a panel icon does not turn, and a group holding one has another frame after the turn.
// A turn of what does not turn is not recorded; a flip turns over the signs of every box.
void DrawEditor::turnSelection(int code) {
  if (selectedIcons_.size() == 0) return;
  OrderedCltn* pivots = code == 14 || code == -14 ? new OrderedCltn() : nullptr;
  bool changed = pivots == nullptr;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = frameAt(i);
    if (code == 16) {
      frame->flipHorizontal();
    } else if (code == 15) {
      frame->flipVertical();
    } else {
      pivots->add(new FloatPoint(frame->center()));
      if (frame->rotate(code > 0, *static_cast<FloatPoint*>(pivots->last()))) changed = true;
    }
  }
  if (changed)
    doOne(code, pivots != nullptr ? pivots : nil);
  else if (pivots != nullptr)
    pivots->destroyDeep();
  graphic_->redraw();
}

// A colour chosen while a drag or a popup holds an open group would have to record into it;
// only Ready and an insertion take the colour.
int DrawEditor::changeColor(Cback&) {
  String color;
  gui_->currentColor(color);
  if (status_ == InsertingIcon && iconToDrag_ != nullptr) {
    iconToDrag_->foreground(color);
  } else if (status_ == Ready && selectedIcons_.size() > 0) {
    OrderedCltn* before = new OrderedCltn();
    for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
      before->add(frameAt(i)->colors());
      frameAt(i)->target()->foreground(color);
    }
    doOne(9, new String(color), before);
  }
  updateMenus();
  graphic_->redraw();
  return 0;
}

// ---- control points of the frame the point popup was shown for

void DrawEditor::addControlPoint(IconSelector* frame) {
  const int position = selectedIcons_.indexOf(*frame);
  if (position < 0) return failPrecondition("selIndex >= 0");
  const FloatPoint centre = frame->boundingRect().normalized().center();
  doOne(12, new Integer(frame->currentHandle()), new Integer(position), new FloatPoint(centre));
  frame->insertControlPoint(centre);
}

void DrawEditor::removeControlPoint(IconSelector* frame) {
  const int position = selectedIcons_.indexOf(*frame);
  if (position < 0) return failPrecondition("selIndex >= 0");
  FloatPoint at;
  frame->currentHandleCenter(at);
  doOne(-12, new Integer(frame->currentHandle()), new Integer(position), new FloatPoint(at));
  frame->removeControlPoint();
}

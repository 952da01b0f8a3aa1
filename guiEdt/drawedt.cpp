// DrawEditor: lifecycle, the status names, hit tests and the selection frames of the drawing.
#include "guiEdt/drawedt.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/widget.h"
#include "kelvarin/zoommenu.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/symbol.h"

// Keeps three lists in step: the drawing's objects in stacking order, the view's display list,
// which begins with those same objects in the same order, and the selection, a list of frames that
// each point at one object. An object joins or leaves the first two together, and whoever takes
// one out becomes its owner. Frames are made on selection and deleted on deselection, while the
// objects they point at stay. The hit tests search the lists from the end, so the topmost object
// or the latest frame wins. Selection changes are recorded for Undo when the caller passes record.
QOR_DEFINE_CLASS(DrawEditor, Object, 1, QOR_READERS(DrawEditor), nullptr)

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

const Symbol CloseRequest("CloseRequest");

namespace {

// Indexed by the status value itself, so the names must stand in the order of the statuses, with
// Ready at 0.
const char* const kStatusNames[] = {
    "Ready",        "ReadyToResize", "ReadyToMoveCtrlPnt", "SelectingIcons", "PopupMenuUp",    "MovePrepare",
    "MoveOrDeselect", "MovingIcons", "PastingIcons",       "InsertingIcon",  "ResizingIcon", "MovingControlPoint",
    "LastStatus",
};

// A frame is drawn in a colour its object does not already have.
String frameColorFor(const DrawingObject& icon) {
  // An object in drawEditorColor16 gets a frame in drawEditorColor11; an object in another colour
  // gets drawEditorColor16.
  return String(icon.foreground() == "drawEditorColor16" ? "drawEditorColor11" : "drawEditorColor16");
}

}  // namespace

const char* DrawEditor::statusName(int status) {
  // The range test comes before the table is indexed, so a value outside it gives "Unknown".
  return status >= Ready && status <= LastStatus ? kStatusNames[status] : "Unknown";
}

// graphic_ is fetched from gui_, and members are initialised in the order of their declaration, so
// gui_ has to be declared before graphic_.
DrawEditor::DrawEditor(CppWidget* parent, const String& fileName, int withOpenEntry)
    : gui_(new DrawEdtGui(parent, fileName, withOpenEntry)), graphic_(gui_->graphic()) {
  registerCallbacks();
  // The window names the file only once the file proves to hold a drawing.
  gui_->setFileName(String());
  openDrawing(fileName);
  updateMenus();
}

DrawEditor::DrawEditor() : DrawEditor(nullptr, String(""), 0) {}
// An editor is not a storable object: the reading constructors and both storers go straight to the
// calls that report an illegal use.
DrawEditor::DrawEditor(std::istream& in, DrawEditor& where) : Object(in, where) { illegalStreamConstructor(); }
DrawEditor::DrawEditor(int* fd, DrawEditor& where) : Object(fd, where) { illegalBinaryConstructor(); }
void DrawEditor::storer(std::ostream&) const { illegalStreamStorer(); }
void DrawEditor::storer(int*) const { illegalBinaryStorer(); }

DrawEditor::~DrawEditor() {
  // Has to run while gui_ still exists, because it takes the objects out of the view that belongs
  // to that window.
  clearDrawing();
  dropPasteBuffer();
  delete gui_;
}

void DrawEditor::registerCallbacks() {
  addCallbackOn(graphic_, DownGraphic, &DrawEditor::downGraphic, nil);
  addCallbackOn(graphic_, MoveDownGraphic, &DrawEditor::moveDownGraphic, nil);
  addCallbackOn(graphic_, UpGraphic, &DrawEditor::upGraphic, nil);
  addCallbackOn(graphic_, MoveGraphic, &DrawEditor::moveGraphic, nil);
  addCallbackOn(graphic_, DoubleClickGraphic, &DrawEditor::doubleClickGraphic, nil);
  addCallbackOn(gui_->zoomMenu(), Zoomed, &DrawEditor::zoomed, nil);
  addCallbackOn(gui_, ChangeColor, &DrawEditor::changeColor, nil);
  addCallbackOn(gui_, CommandEvent, &DrawEditor::commandEvent, nil);
  registerMenuCallbacks();
  addCallbackOn(gui_->fileMenu(), AnyCback, &DrawEditor::fileMenuEvent, nil);
}

// The dialogs go first, while their objects still exist: a dialog left on a deleted object could
// neither be confirmed nor closed. The view only lists the objects; the editor deletes them after
// taking them out of it. The grid and anything else the window put in the view stay.
void DrawEditor::clearDrawing() {
  closeAllEditDialogs();
  // Everything about to be deleted is gathered first, so that one pass clears the view before the
  // first delete and the view never lists a deleted object.
  std::unordered_set<const Object*> gone;
  for (unsigned i = 0; i < drawingIcons_.size(); ++i) gone.insert(drawingIcons_.atIndex(static_cast<int>(i)));
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) gone.insert(selectedIcons_.atIndex(static_cast<int>(i)));
  if (selectionRect_ != nullptr) gone.insert(selectionRect_);
  // An object under insertion is not yet in drawingIcons_, so the loop above has not collected it.
  if (status_ == InsertingIcon) gone.insert(iconToDrag_);
  if (graphic_ != nullptr) dropFromView(gone);
  // Frames are deleted before the drawing's objects, so that no frame outlives the object it
  // points at.
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) delete selectedIcons_.atIndex(static_cast<int>(i));
  selectedIcons_.empty();
  for (unsigned i = 0; i < drawingIcons_.size(); ++i) delete drawingIcons_.atIndex(static_cast<int>(i));
  drawingIcons_.empty();
  delete selectionRect_;
  selectionRect_ = nullptr;
  // An object under insertion is the editor's until it joins the drawing.
  if (status_ == InsertingIcon) delete iconToDrag_;
  // In any other status the pointer is just dropped, not deleted. status_ itself stays as it was.
  iconToDrag_ = nullptr;
  while (actionsDone_.size() > 0) actionsDone_.removeLast()->destroyDeep();
  // The history's sizes and its redo position are reset along with its records, so that they
  // describe an empty history.
  groupBytes_.clear();
  recordBytes_ = 0;
  redoIndex_ = 0;
  // The group still being recorded is destroyed by itself, since emptying actionsDone_ does not
  // reach it.
  if (currentAction_ != nullptr) currentAction_->destroyDeep();
  currentAction_ = nullptr;
  if (resizeStart_ != nullptr) resizeStart_->destroyDeep();
  resizeStart_ = nullptr;
}

void DrawEditor::setStatus(int status) {
  status_ = status;
  CppLabel* label = gui_->statusLabel();
  if (statusName(status) != label->getLabel()) label->setLabel(String(statusName(status)));
}

CppWidget* DrawEditor::topLevel() const { return gui_->parentWidget(); }

// The end of the list is the top of the stack: findIcon looks there first.
void DrawEditor::addDrawingIcon(DrawingObject* icon) { insertDrawingIcon(icon, static_cast<int>(drawingIcons_.size())); }

// The drawing's objects come first in the display list, in the same order.
void DrawEditor::insertDrawingIcon(DrawingObject* icon, int index) {
  // One index serves both lists because the drawing is the front part of the display list. With
  // three objects and one frame in the view, index 3 puts the new object fourth in both, ahead of
  // the frame.
  graphic_->icons()->addAtIndex(index, icon);
  drawingIcons_.addAtIndex(index, icon);
}

// The object must be in the drawing. It is taken out but not deleted, so the caller owns it
// afterwards, and a frame on it has to be removed separately.
void DrawEditor::removeDrawingIcon(DrawingObject* icon) {
  closeEditDialogOf(icon);
  graphic_->removeIcon(icon);
  drawingIcons_.removeAtIndex(drawingIcons_.indexOf(*icon));
}

// The objects are kept, and their indexes noted, in the order they were selected: Undelete
// selects them again in that order, so that older records naming places in the selection find
// the same frames. One pass over the drawing and one over the display list, whatever the size of
// the selection.
void DrawEditor::removeSelectionInto(OrderedCltn& removed, OrderedCltn* indexes) {
  // The indexes are those from before the removal. With A B C D in the drawing and D, then B
  // selected, removed gets D, B and indexes gets 3, 1, while the drawing keeps A C. Without
  // indexes the map is not needed and stays empty.
  std::unordered_map<const Object*, int> indexOf;
  if (indexes != nullptr) indexOf = placesIn(drawingIcons_);
  std::unordered_set<const Object*> gone;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    DrawingObject* icon = frameAt(i)->target();
    closeEditDialogOf(icon);
    removed.add(icon);
    gone.insert(icon);
    if (indexes != nullptr) indexes->add(new Integer(indexOf.at(icon)));
  }
  // Comes after the loop because it deletes the frames from which the loop reads the targets.
  deselectAll(0);
  dropFromView(gone);
  std::vector<DrawingObject*> kept;
  for (unsigned i = 0; i < drawingIcons_.size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(i)));
    if (gone.count(icon) == 0) kept.push_back(icon);
  }
  // Refilled in the old relative order, so the drawing still matches the front of the display
  // list.
  drawingIcons_.empty();
  for (DrawingObject* icon : kept) drawingIcons_.add(icon);
}

// Maps each object, by its address, to its place, which spares a search of the list for every
// object looked up. Should an object occur twice, emplace keeps the first place.
std::unordered_map<const Object*, int> DrawEditor::placesIn(const OrderedCltn& list) {
  std::unordered_map<const Object*, int> places(list.size());
  for (unsigned i = 0; i < list.size(); ++i) places.emplace(list.atIndex(static_cast<int>(i)), static_cast<int>(i));
  return places;
}

// Rebuilds the display list from what is to stay, in its old order. Nothing is deleted here, so
// callers that delete do it after this call.
void DrawEditor::dropFromView(const std::unordered_set<const Object*>& gone) {
  OrderedCltn& view = *graphic_->icons();
  std::vector<Object*> kept;
  for (unsigned i = 0; i < view.size(); ++i)
    if (gone.count(view.atIndex(static_cast<int>(i))) == 0) kept.push_back(view.atIndex(static_cast<int>(i)));
  view.empty();
  for (Object* ob : kept) view.add(ob);
}

void DrawEditor::replaceDrawing(const std::vector<DrawingObject*>& icons) {
  OrderedCltn& view = *graphic_->icons();
  std::vector<Object*> others;
  // Entries past the drawing's old size are the frames and whatever else the view shows: with
  // three objects and five entries, those at 3 and 4. They must be collected before drawingIcons_
  // is emptied, since its size marks where they begin.
  for (unsigned i = drawingIcons_.size(); i < view.size(); ++i) others.push_back(view.atIndex(static_cast<int>(i)));
  view.empty();
  drawingIcons_.empty();
  for (DrawingObject* icon : icons) {
    view.add(icon);
    drawingIcons_.add(icon);
  }
  for (Object* ob : others) view.add(ob);
}

// A position past the end gives null, so callers that use the frame at once check the size of the
// selection first.
IconSelector* DrawEditor::frameAt(unsigned position) const {
  return position < selectedIcons_.size() ? static_cast<IconSelector*>(selectedIcons_.atIndex(static_cast<int>(position)))
                                          : nullptr;
}

// A distance in the drawing's own units: a world 2400 wide with a scroll fraction of 0.5 gives 10.
// A smaller fraction gives a finer threshold.
double DrawEditor::dragThreshold() const {
  double position, fraction;
  graphic_->horizontalScroll(position, fraction);
  return graphic_->world().width() * fraction / 120;
}

// Plain numbers, not rectangle objects: a scan of a large drawing tests every object.
DrawEditor::HitBox DrawEditor::hitBox(DrawingObject* icon, double threshold) {
  double x, y, w, h;
  icon->getBoundingBox(x, y, w, h);
  // A flipped object has a negative width or height; its box is turned to run upwards first, so x
  // 10 with width -4 becomes x 6 with width 4. Otherwise the next step would take any negative
  // size for a small one.
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  // A box below the threshold grows evenly about its centre, so that thin lines can be hit: x 6
  // with width 4 and threshold 10 becomes 3 to 13, still centred on 8.
  if (w < threshold) x -= (threshold - w) / 2, w = threshold;
  if (h < threshold) y -= (threshold - h) / 2, h = threshold;
  return HitBox{x, y, x + w, y + h};
}

FloatRect DrawEditor::hitRect(DrawingObject* icon) const {
  const HitBox box = hitBox(icon, dragThreshold());
  return FloatRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

int DrawEditor::hitTest(double x, double y, DrawingObject* icon) const { return hitBox(icon, dragThreshold()).holds(x, y); }

// Unless drawingOnly is set, the frames are tried before the objects, so the result may be a
// selection frame, and the caller has to tell the two apart. Null means that nothing was hit.
DrawingObject* DrawEditor::findIcon(double x, double y, int drawingOnly) const {
  // Worked out once for the whole scan, where hitTest asks the view again for each object.
  const double threshold = dragThreshold();
  if (!drawingOnly) {
    // The index is signed because the loop ends by going below zero.
    for (int i = static_cast<int>(selectedIcons_.size()) - 1; i >= 0; --i) {
      DrawingObject* frame = static_cast<DrawingObject*>(selectedIcons_.atIndex(i));
      if (hitBox(frame, threshold).holds(x, y)) return frame;
    }
  }
  for (int i = static_cast<int>(drawingIcons_.size()) - 1; i >= 0; --i) {
    DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(i));
    if (hitBox(icon, threshold).holds(x, y)) return icon;
  }
  return nullptr;
}

// Handles win over bodies: a handle of any frame is looked for before any frame's body.
IconSelector* DrawEditor::hitSelectors(double x, double y) {
  const double threshold = dragThreshold();
  IconSelector* body = nullptr;
  for (int i = static_cast<int>(selectedIcons_.size()) - 1; i >= 0; --i) {
    IconSelector* frame = static_cast<IconSelector*>(selectedIcons_.atIndex(i));
    // Set on each frame visited, also to 0, so a handle from an earlier press does not linger on a
    // frame that is now missed.
    frame->setCurrentHandle(frame->hitHandle(x, y));
    if (frame->currentHandle() != 0) {
      // The kind of handle decides which drag may follow. The status changes here only for a
      // handle; a hit on a body leaves it to the caller.
      if (frame->onControlPoint()) {
        setStatus(ReadyToMoveCtrlPnt);
      } else {
        // The rectangle is saved while it still has its size from before the resize.
        frame->setSavedFrame(frame->frameRect());
        setStatus(ReadyToResize);
      }
      return frame;
    }
    // The first body found from the end is remembered, but the search goes on, since a frame
    // further down may still have a handle at this point.
    if (body == nullptr && hitBox(frame, threshold).holds(x, y)) body = frame;
  }
  return body;
}

IconSelector* DrawEditor::selectIcon(DrawingObject* icon, int additive, int record) {
  QOR_ASSERT_TEXT(icon != nullptr, "iconToSelect != 0");
  QOR_ASSERT_TEXT(!icon->isMemberOf(class_IconSelector), "!iconToSelect->isMemberOf(class_IconSelector)");
  // This searches the whole drawing; callers that already know the index use selectIndexed
  // instead.
  const int index = drawingIcons_.indexOf(*icon);
  QOR_ASSERT_TEXT(index >= 0, "icon->index >= 0");
  return selectIndexed(icon, index, additive, record);
}

IconSelector* DrawEditor::selectIndexed(DrawingObject* icon, int index, int additive, int record) {
  // Has to come before the new frame is added, or that frame would be removed with the others. It
  // passes record on, so that the lost selection is recorded too.
  if (!additive) deselectAll(record);
  IconSelector* frame = new IconSelector(icon, dragThreshold(), frameColorFor(*icon));
  frame->setIndex(index);
  graphic_->addIcon(frame);
  selectedIcons_.add(frame);
  // Recorded after the frame has joined, so the last position is its own. deselectIcon records the
  // same pair under -2.
  if (record) doAdd(2, new Integer(static_cast<int>(selectedIcons_.size()) - 1), new Integer(index));
  return frame;
}

// Deletes the frame, so the caller's pointer to it is no longer valid afterwards; the object stays
// in the drawing and is returned.
DrawingObject* DrawEditor::deselectIcon(IconSelector* frame, int record) {
  const int inSelect = selectedIcons_.indexOf(*frame);
  QOR_ASSERT(inSelect >= 0);
  DrawingObject* icon = frame->target();
  const int inIcons = drawingIcons_.indexOf(*icon);
  QOR_ASSERT(inIcons >= 0);
  if (record) doAdd(-2, new Integer(inSelect), new Integer(inIcons));
  graphic_->removeIcon(frame);
  selectedIcons_.removeAtIndex(inSelect);
  delete frame;
  return icon;
}

void DrawEditor::deselectAll(int record) {
  // Recorded first, because the record is made from the frames and their positions, which are gone
  // after this method.
  if (record) recordSelection(-1, selectedIcons_);
  std::unordered_set<const Object*> frames;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) frames.insert(selectedIcons_.atIndex(static_cast<int>(i)));
  // The view lets go of the frames before they are deleted.
  dropFromView(frames);
  selectedIcons_.deleteContents();
}

// Adds to the present selection. The places are looked up in one map and all new frames go into a
// single record, instead of a search and a record for each object.
void DrawEditor::selectIcons(const OrderedCltn& icons, int record) {
  const std::unordered_map<const Object*, int> indexOf = placesIn(drawingIcons_);
  OrderedCltn frames;
  for (unsigned i = 0; i < icons.size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(icons.atIndex(static_cast<int>(i)));
    QOR_ASSERT_TEXT(!icon->isMemberOf(class_IconSelector), "!iconToSelect->isMemberOf(class_IconSelector)");
    const auto found = indexOf.find(icon);
    QOR_ASSERT_TEXT(found != indexOf.end(), "icon->index >= 0");
    frames.add(selectIndexed(icon, found->second, 1, 0));
  }
  if (record) recordSelection(1, frames);
}

namespace {

// Gives -1 for an object that is not in the list, as a search by index would.
int placeIn(const std::unordered_map<const Object*, int>& places, const Object* ob) {
  const auto found = places.find(ob);
  return found != places.end() ? found->second : -1;
}

}  // namespace

// Positions in the selection and indexes in the drawing, in the frames' order.
void DrawEditor::recordSelection(int code, const OrderedCltn& frames) {
  // An empty list leaves no record, so deselecting when nothing is selected adds no step to the
  // history.
  if (frames.size() == 0) return;
  const std::unordered_map<const Object*, int> positionOf = placesIn(selectedIcons_), indexOf = placesIn(drawingIcons_);
  OrderedCltn* positions = new OrderedCltn(static_cast<int>(frames.size()));
  OrderedCltn* indexes = new OrderedCltn(static_cast<int>(frames.size()));
  // With A B C in the drawing and C, then A selected, deselecting all records positions 0, 1 and
  // indexes 2, 0.
  for (unsigned i = 0; i < frames.size(); ++i) {
    IconSelector* frame = static_cast<IconSelector*>(frames.atIndex(static_cast<int>(i)));
    positions->add(new Integer(placeIn(positionOf, frame)));
    indexes->add(new Integer(placeIn(indexOf, frame->target())));
  }
  doAdd(code, positions, indexes);
}

namespace {

// The shift that keeps [low, low + size] inside [0, limit]; 0 when it fits already.
double clampShift(double low, double size, double limit) {
  // size may be negative, so either end can be the lower one; hence the min and max below.
  const double high = low + size;
  // The low side is tested first: -3 with size 10 gives 3, while 95 with size 10 and limit 100
  // gives -5 from the next test. Something larger than the limit that sticks out below is moved to
  // 0 and still sticks out above.
  if (std::min(low, high) < 0) return -std::min(low, high);
  if (std::max(low, high) > limit) return limit - std::max(low, high);
  return 0;
}

}  // namespace

// Moves the whole selection with the pointer at q, corrected so that the frames stay inside the
// world, and returns the corrected point. With nothing selected, q comes back unchanged.
FloatPoint DrawEditor::moveSelectionTo(const FloatPoint& q) {
  const FloatRect world = graphic_->world();
  double px = q.x(), py = q.y();
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = static_cast<IconSelector*>(selectedIcons_.atIndex(static_cast<int>(i)));
    double bx, by, bw, bh;
    frame->getBoundingBox(bx, by, bw, bh);
    const FloatPoint& grab = frame->grabOffset();
    // px less the frame's x and the grab offset is how far the frame would travel; adding bx gives
    // its new left edge. With px 4, x 20, grab 5 and bx 18 that edge is -3, so px becomes 7. Each
    // later frame is tested against the point already corrected.
    px += clampShift(px - frame->x() - grab.x() + bx, bw, world.width());
    py += clampShift(py - frame->y() - grab.y() + by, bh, world.height());
  }
  // A second loop, because every frame must follow the same final point. Moved in the first loop,
  // early frames would miss later corrections and the selection would lose its arrangement.
  for (unsigned i = 0; i < selectedIcons_.size(); ++i)
    static_cast<IconSelector*>(selectedIcons_.atIndex(static_cast<int>(i)))->dragTo(px, py);
  return FloatPoint(px, py);
}

// DrawEditor's replay of action records: one step per action code, found in one table; a code
// and its reverse share a step. Positions are places in the selection and indexes places in the
// drawing; both are checked as unsigned numbers, so a negative one fails too.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gui/activeicon.h"
#include "gui/solidactive.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/keptobjects.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/polyline.h"
#include "kelvarin/shaperecord.h"
#include "zun/arrayob.h"
#include "zun/error.h"
#include "zun/floatrect.h"
#include "zun/integer.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

unsigned unsignedOf(Object* ob) { return static_cast<unsigned>(static_cast<Integer*>(ob)->value()); }
int intOf(Object* ob) { return static_cast<Integer*>(ob)->value(); }
OrderedCltn& listOf(Object* ob) { return *static_cast<OrderedCltn*>(ob); }

// What a redo puts back: the very object its undo took, held in op1 and handed over, or else a
// deep copy of the one kept in op2.
Object* takeHeldOrCopy(ArrayOb& r) {
  Object* held = r.at(1);
  if (held != nil) {
    r.at(1) = nil;
    return held;
  }
  QOR_ASSERT_TEXT(r.at(2) != nil, "array[2] != nil");
  return r.at(2)->deepCopy();
}

// The rectangle to set, taken the same way round as the frame now is where the frame's side has
// the other sign than the one recorded: the same region described the other way round. A turn and
// its reverse may leave a group's box so, where its first members have (almost) no extent, and the
// recorded rectangle set as it is would mirror the drawing.
FloatRect sameWayRound(const FloatRect& to, const FloatRect& recorded, const FloatRect& now) {
  double x = to.rawOrigin().x(), y = to.rawOrigin().y(), w = to.width(), h = to.height();
  if (recorded.width() * now.width() < 0) x += w, w = -w;
  if (recorded.height() * now.height() < 0) y += h, h = -h;
  return FloatRect(x, y, w, h);
}

// The control-point handles take a colour their object does not have.
String controlPointColor(const DrawingObject& icon) {
  return String(icon.foreground() == "drawEditorColor2" ? "drawEditorColor8" : "drawEditorColor2");
}

}  // namespace

struct DrawEditor::ActionStep {
  int code;  // the code's magnitude: the step serves the code and its reverse
  int (DrawEditor::*run)(int code, ArrayOb& record, const String& label);
};

const DrawEditor::ActionStep DrawEditor::kActionSteps[] = {
    {1, &DrawEditor::selectMany},  {2, &DrawEditor::selectOne},    {3, &DrawEditor::motion},
    {4, &DrawEditor::resizeFrame}, {5, &DrawEditor::insertion},    {6, &DrawEditor::removal},
    {7, &DrawEditor::paste},       {9, &DrawEditor::colorIcons},   {11, &DrawEditor::moveCtrlPnt},
    {12, &DrawEditor::editCtrlPnt}, {13, &DrawEditor::removal},    {14, &DrawEditor::turnOrFlip},
    {15, &DrawEditor::turnOrFlip}, {16, &DrawEditor::turnOrFlip},  {8, &DrawEditor::groupStep},
    {10, &DrawEditor::modifyStep}, {17, &DrawEditor::bubbleStep},  {18, &DrawEditor::bubbleStep},
    {19, &DrawEditor::activateStep},
};

int DrawEditor::executeAction(int code, ArrayOb& record, const String& label) {
  for (const ActionStep& step : kActionSteps)
    if (step.code == code || step.code == -code) return (this->*step.run)(code, record, label);
  std::cerr << "Unimplemented actin " << actionName(code).chars() << '\n';
  return 1;
}

// A reselected object takes back the place in the selection its record names, so that later
// records naming places in the selection find the same frames.
void DrawEditor::selectIconAt(unsigned index, unsigned position) {
  IconSelector* frame =
      selectIndexed(static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(index))), static_cast<int>(index), 1, 0);
  if (position >= selectedIcons_.size()) return;
  selectedIcons_.removeLast();
  selectedIcons_.addAtIndex(static_cast<int>(position), frame);
}

Object* DrawEditor::keptForUndo(const DrawingObject& icon, bool withPens) {
  if (icon.keepsWholeShape()) return new ShapeRecord(icon, withPens);
  return KeptObjects::copyOf(icon);
}

Object* DrawEditor::keptAfter(const DrawingObject& icon, const Object& before) {
  if (!before.isMemberOf(class_ShapeRecord)) return KeptObjects::copyOf(icon);
  const ShapeRecord& shape = static_cast<const ShapeRecord&>(before);
  return new ShapeRecord(icon, shape.withPens(), &shape);
}

bool DrawEditor::keptMatches(const Object& kept, DrawingObject& icon) {
  if (kept.isMemberOf(class_KeptObjects)) {
    const Object* copy = static_cast<const KeptObjects&>(kept).objects();
    return copy != nullptr && keptMatches(*copy, icon);
  }
  if (kept.isMemberOf(class_ShapeRecord)) {
    const ShapeRecord& shape = static_cast<const ShapeRecord&>(kept);
    return shape.sameAs(ShapeRecord(icon, shape.withPens(), &shape));
  }
  DrawingObject& copy = const_cast<DrawingObject&>(static_cast<const DrawingObject&>(kept));
  if (copy.isA() != icon.isA()) return false;
  if (icon.isKindOf(class_ActiveIcon) && icon.keepsWholeShape()) {
    OrderedCltn settings, keptSettings;
    static_cast<ActiveIcon&>(icon).getParameters(settings);
    static_cast<ActiveIcon&>(copy).getParameters(keptSettings);
    bool same = settings.size() == keptSettings.size() && ShapeRecord(copy, true).sameAs(ShapeRecord(icon, true));
    for (unsigned i = 0; same && i < settings.size(); ++i)
      same = static_cast<String*>(settings.atIndex(static_cast<int>(i)))->isEqual(*keptSettings.atIndex(static_cast<int>(i)));
    settings.deleteContents();
    keptSettings.deleteContents();
    return same;
  }
  std::ostringstream now, before;
  icon.storeText(now);
  copy.storeText(before);
  return now.str() == before.str();
}

int DrawEditor::giveBack(unsigned index, const Object& kept) {
  if (kept.isMemberOf(class_KeptObjects)) {
    putBack(index, *static_cast<const DrawingObject*>(static_cast<const KeptObjects&>(kept).objects()));
    return 1;
  }
  DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(index)));
  const bool fits = static_cast<const ShapeRecord&>(kept).restore(*icon);
  if (IconSelector* frame = frameOf(icon)) frame->rebuildFromTarget();
  return fits ? 1 : 0;
}

void DrawEditor::putBack(unsigned index, const DrawingObject& kept) {
  DrawingObject* gone = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(index)));
  IconSelector* frame = frameOf(gone);
  const int position = frame != nullptr ? selectedIcons_.indexOf(*frame) : -1;
  if (frame != nullptr) deselectIcon(frame, 0);
  closeEditDialogOf(gone);
  std::vector<DrawingObject*> icons;
  for (unsigned i = 0; i < drawingIcons_.size(); ++i)
    icons.push_back(i == index ? static_cast<DrawingObject*>(kept.deepCopy())
                               : static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(i))));
  replaceDrawing(icons);
  if (position >= 0) selectIconAt(index, static_cast<unsigned>(position));
  delete gone;
}

int DrawEditor::selectMany(int code, ArrayOb& r, const String& label) {
  if (code > 0) {
    OrderedCltn& indexes = listOf(r.at(2));
    for (unsigned i = 0; i < indexes.size(); ++i) {
      const unsigned index = unsignedOf(indexes.atIndex(static_cast<int>(i)));
      if (index >= drawingIcons_.size())
        return reportActionError(label + " error: icon to select not found", r);
      selectIconAt(index, unsignedOf(listOf(r.at(1)).atIndex(static_cast<int>(i))));
    }
    return 1;
  }
  return deselectMany(listOf(r.at(1)), label, r);
}

// The frames leave the selection one by one from the last position named, as single deselections
// would take them, and leave the view together.
int DrawEditor::deselectMany(const OrderedCltn& positions, const String& label, ArrayOb& r) {
  std::vector<Object*> kept;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) kept.push_back(selectedIcons_.atIndex(static_cast<int>(i)));
  std::vector<Object*> leaving;
  bool allFound = true;
  for (int i = static_cast<int>(positions.size()) - 1; i >= 0; --i) {
    const unsigned position = unsignedOf(positions.atIndex(i));
    if (position >= kept.size()) {
      allFound = false;
      break;
    }
    leaving.push_back(kept[position]);
    kept.erase(kept.begin() + position);
  }
  dropFromView(std::unordered_set<const Object*>(leaving.begin(), leaving.end()));
  selectedIcons_.empty();
  for (Object* frame : kept) selectedIcons_.add(frame);
  for (Object* frame : leaving) delete frame;
  return allFound ? 1 : reportActionError(label + " error: icon to deselect not found", r);
}

int DrawEditor::selectOne(int code, ArrayOb& r, const String& label) {
  if (code > 0) {
    const unsigned index = unsignedOf(r.at(2));
    if (index >= drawingIcons_.size()) return reportActionError(label + " error: icon to select not found", r);
    selectIconAt(index, unsignedOf(r.at(1)));
    return 1;
  }
  IconSelector* frame = frameAt(unsignedOf(r.at(1)));
  if (frame == nullptr) return reportActionError(label + " error: icon to deselect not found", r);
  deselectIcon(frame, 0);
  return 1;
}

int DrawEditor::motion(int code, ArrayOb& r, const String&) {
  const FloatPoint& by = *static_cast<FloatPoint*>(r.at(1));
  const double sign = code > 0 ? 1 : -1;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = frameAt(i);
    frame->moveTo(frame->x() + sign * by.x(), frame->y() + sign * by.y());
  }
  return 1;
}

// A shape, group or panel icon is given back as it was kept before and after: members that keep a
// size of their own, and positions kept in floats, make a resize of one no scaling that another
// undoes. A drag scales step by step, so that no single scaling from the state before gives the
// state after. Only an object that keeps no shape of its own takes the recorded rectangle.
int DrawEditor::resizeFrame(int code, ArrayOb& r, const String& label) {
  IconSelector* frame = frameAt(unsignedOf(r.at(3)));
  const String failure = label + (code > 0 ? " error: icon to resize not found" : " error: icon to unresize not found");
  if (frame == nullptr) return reportActionError(failure, r);
  if (r.at(code > 0 ? 5 : 4) != nil) {
    if (!giveBack(static_cast<unsigned>(drawingIcons_.indexOf(*frame->target())), *r.at(code > 0 ? 5 : 4)))
      return reportActionError(failure, r);
    return 1;
  }
  const FloatRect& recorded = *static_cast<FloatRect*>(r.at(code > 0 ? 1 : 2));
  frame->setFrameRect(sameWayRound(*static_cast<FloatRect*>(r.at(code > 0 ? 2 : 1)), recorded, frame->frameRect()));
  return 1;
}

// Redo gives back the very object the undo took; a record inverted after the undo holds it in op2
// and answers a copy when it is needed again. The copy is deep: a group's members must not be
// shared with the object the record keeps and deletes.
int DrawEditor::insertion(int code, ArrayOb& r, const String& label) {
  if (code > 0) {
    DrawingObject* icon = static_cast<DrawingObject*>(takeHeldOrCopy(r));
    addDrawingIcon(icon);
    selectIcon(icon, 1, 0);
    return 1;
  }
  IconSelector* frame = selectedIcons_.size() > 0 ? frameAt(selectedIcons_.size() - 1) : nullptr;
  if (frame == nullptr) return reportActionError(label + " error: icon to remove not found", r);
  DrawingObject* icon = deselectIcon(frame, 0);
  removeDrawingIcon(icon);
  if (r.at(1) != nil) r.at(1)->destroyDeep();
  r.at(1) = icon;
  return 1;
}

// Cut and Delete take the selected objects into the record, which keeps them while they are out of
// the drawing; an inverse made of the record shares them, so that whichever of the two takes them
// out, the other puts them back. The reverses put them back at the recorded indexes, lowest index
// first so that each lands where it was, and select the objects again in the order they had been
// selected, so that later records naming places in the selection find the same frames.
int DrawEditor::removal(int code, ArrayOb& r, const String& label) {
  // A record made without a place for them gets one.
  if (r.at(2) == nil) r.at(2) = new KeptObjects();
  KeptObjects& kept = *static_cast<KeptObjects*>(r.at(2));
  if (code > 0) {
    OrderedCltn* removed = new OrderedCltn();
    // A Cut also gives the clipboard the objects again.
    if (code == 6)
      cutSelection(*removed, nullptr);
    else
      removeSelectionInto(*removed, nullptr);
    kept.keep(removed);
    return 1;
  }
  OrderedCltn& indexes = listOf(r.at(1));
  if (kept.objects() == nil || kept.objects()->size() != indexes.size())
    return reportActionError(label + " error: removed icons not found", r);
  OrderedCltn* deleted = static_cast<OrderedCltn*>(kept.take());
  std::vector<std::pair<int, DrawingObject*>> byIndex;
  for (unsigned i = 0; i < indexes.size(); ++i)
    byIndex.emplace_back(intOf(indexes.atIndex(static_cast<int>(i))),
                         static_cast<DrawingObject*>(deleted->atIndex(static_cast<int>(i))));
  std::sort(byIndex.begin(), byIndex.end(),
            [](const std::pair<int, DrawingObject*>& a, const std::pair<int, DrawingObject*>& b) { return a.first < b.first; });
  // One merge of the drawing and the returning objects: each lands at its index, as inserting
  // them one by one from the lowest index would place them.
  std::vector<DrawingObject*> merged;
  unsigned next = 0;
  for (const auto& entry : byIndex) {
    while (static_cast<int>(merged.size()) < entry.first && next < drawingIcons_.size())
      merged.push_back(static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(next++))));
    merged.push_back(entry.second);
  }
  while (next < drawingIcons_.size()) merged.push_back(static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(next++))));
  replaceDrawing(merged);
  for (unsigned i = 0; i < deleted->size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(deleted->atIndex(static_cast<int>(i)));
    const int index = intOf(indexes.atIndex(static_cast<int>(i)));
    const bool landed = static_cast<unsigned>(index) < merged.size() && merged[static_cast<unsigned>(index)] == icon;
    selectIndexed(icon, landed ? index : drawingIcons_.indexOf(*icon), 1, 0);
  }
  delete deleted;
  return 1;
}

int DrawEditor::paste(int code, ArrayOb& r, const String&) {
  if (code > 0) {
    OrderedCltn* list = static_cast<OrderedCltn*>(takeHeldOrCopy(r));
    for (unsigned i = 0; i < list->size(); ++i) {
      DrawingObject* icon = static_cast<DrawingObject*>(list->atIndex(static_cast<int>(i)));
      addDrawingIcon(icon);
      selectIcon(icon, 1, 0);
    }
    delete list;
    return 1;
  }
  OrderedCltn* list = new OrderedCltn();
  while (selectedIcons_.size() > 0) {
    DrawingObject* icon = deselectIcon(frameAt(0), 0);
    removeDrawingIcon(icon);
    list->add(icon);
  }
  if (r.at(1) != nil) r.at(1)->destroyDeep();
  r.at(1) = list;
  return 1;
}

int DrawEditor::colorIcons(int code, ArrayOb& r, const String& label) {
  if (code > 0) {
    const String& color = *static_cast<String*>(r.at(1));
    gui_->setCurrentColor(color);
    for (unsigned i = 0; i < selectedIcons_.size(); ++i) frameAt(i)->target()->foreground(color);
    return 1;
  }
  OrderedCltn& snapshots = listOf(r.at(2));
  if (snapshots.size() != selectedIcons_.size())
    return reportActionError(label + " error: icons to reset color not found", r);
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) frameAt(i)->setColors(snapshots.atIndex(static_cast<int>(i)));
  return 1;
}

int DrawEditor::moveCtrlPnt(int code, ArrayOb& r, const String& label) {
  IconSelector* frame = frameAt(unsignedOf(r.at(4)));
  if (frame == nullptr) return reportActionError(label + " error: icon to move control point not found", r);
  frame->addControlPoints(controlPointColor(*frame->target()));
  frame->setCurrentHandle(intOf(r.at(3)));
  DrawingObject* target = frame->target();
  if (r.at(5) != nil && target->isKindOf(class_DrawArc)) {
    // An arc's record keeps its angles, in 64ths of a degree: start, extent before; start, extent after.
    OrderedCltn& angles = listOf(r.at(5));
    const int first = code > 0 ? 2 : 0;
    DrawArc* arc = static_cast<DrawArc*>(target);
    arc->setStartAngle(intOf(angles.atIndex(first)) / 64.0);
    arc->setExtentAngle(intOf(angles.atIndex(first + 1)) / 64.0);
  } else {
    const FloatPoint& to = *static_cast<FloatPoint*>(r.at(code > 0 ? 2 : 1));
    frame->moveControlPoint(to.x(), to.y());
    // A polyline's record keeps the steps into and out of the vertex: before, then after.
    if (r.at(5) != nil && target->isKindOf(class_PolyLine)) {
      OrderedCltn& steps = listOf(r.at(5));
      const int first = code > 0 ? 2 : 0;
      frame->setVertexSteps(*static_cast<FloatPoint*>(steps.atIndex(first)), *static_cast<FloatPoint*>(steps.atIndex(first + 1)));
    }
  }
  frame->repositionControlPoints();
  return 1;
}

int DrawEditor::editCtrlPnt(int code, ArrayOb& r, const String& label) {
  IconSelector* frame = frameAt(unsignedOf(r.at(2)));
  if (frame == nullptr)
    return reportActionError(
        label + (code > 0 ? " error: icon to add control point not found" : " error: icon to remove control point not found"), r);
  frame->addControlPoints(controlPointColor(*frame->target()));
  frame->setCurrentHandle(intOf(r.at(1)));
  if (code > 0)
    frame->insertControlPoint(*static_cast<FloatPoint*>(r.at(3)));
  else
    frame->removeControlPoint();
  return 1;
}

// A turn's record names the centre each frame turned about, when it was recorded with them.
int DrawEditor::turnOrFlip(int code, ArrayOb& r, const String&) {
  const OrderedCltn* pivots = r.at(1) != nil ? &listOf(r.at(1)) : nullptr;
  if (pivots != nullptr && pivots->size() != selectedIcons_.size()) pivots = nullptr;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    IconSelector* frame = frameAt(i);
    if (code == 14 || code == -14) {
      const FloatPoint pivot = pivots != nullptr ? *static_cast<FloatPoint*>(pivots->atIndex(static_cast<int>(i))) : frame->center();
      frame->rotate(code > 0, pivot);
    } else if (code == 15 || code == -15) {
      frame->flipVertical();
    } else {
      frame->flipHorizontal();
    }
  }
  return 1;
}

int DrawEditor::groupStep(int code, ArrayOb& r, const String& label) {
  if (code > 0) {
    const FloatPoint* origin = r.at(4) != nil ? static_cast<FloatPoint*>(r.at(4)) : nullptr;
    if (!groupIcons(intOf(r.at(2)), origin)) return reportActionError(label + " error: icons to group not found", r);
    return 1;
  }
  const OrderedCltn* places = r.at(3) != nil ? &listOf(r.at(3)) : nullptr;
  if (!ungroupIcons(&listOf(r.at(1)), places)) return reportActionError(label + " error: icon to ungroup not found", r);
  return 1;
}

// Undo gives the object back as it was kept: the values it showed, typed back, are rounded, and
// would not give back a size a member refused or a side the world squeezed where a group has none.
// A group takes back its shape and pens in place, a panel icon comes back as a copy; a shape takes
// back what Modify sets (a text's characters, the box, the colour). Redo types the values again.
int DrawEditor::modifyStep(int code, ArrayOb& r, const String& label) {
  const unsigned index = unsignedOf(r.at(1));
  if (index >= drawingIcons_.size()) return reportActionError(label + " error: icon to modify not found", r);
  DrawingObject* icon = static_cast<DrawingObject*>(drawingIcons_.atIndex(static_cast<int>(index)));
  if (code > 0) {
    applyParams(icon, listOf(r.at(3)));
    return 1;
  }
  const Object& before = *r.at(2);
  const Object* keptCopy = before.isMemberOf(class_KeptObjects) ? static_cast<const KeptObjects&>(before).objects() : nil;
  if (before.isMemberOf(class_ShapeRecord) || keptCopy->isKindOf(class_CompositeIcon)) {
    if (!giveBack(index, before)) return reportActionError(label + " error: icon to modify not found", r);
    return 1;
  }
  const DrawingObject& kept = *static_cast<const DrawingObject*>(keptCopy);
  double x, y, w, h;
  kept.getBoundingBox(x, y, w, h);
  if (icon->isMemberOf(class_DrawString) && kept.isMemberOf(class_DrawString))
    static_cast<DrawString*>(icon)->setText(static_cast<const DrawString&>(kept).text());
  icon->setBoundingBox(x, y, w, h);
  icon->foreground(kept.foreground());
  if (IconSelector* frame = frameOf(icon)) frame->rebuildFromTarget();
  return 1;
}

int DrawEditor::bubbleStep(int code, ArrayOb& r, const String&) {
  if (code == 17) bubbleUp(0);
  else if (code == 18) bubbleDown(0);
  else return unrestack(listOf(r.at(1)));
  return 1;
}

// The Undo of a Deactivate wraps the drawing again, where it lay inside, in a copy of the emptied
// indicator it kept: its name, colours, state and size.
int DrawEditor::activateStep(int code, ArrayOb& r, const String& label) {
  if (code < 0) {
    deactivateIcon(0);
    return 1;
  }
  if (r.at(1) == nil) {
    activateIcon(0);
    return 1;
  }
  if (selectedIcons_.size() != 1 || frameAt(0)->target()->isKindOf(class_ActiveIcon))
    return reportActionError(label + " error: icon to activate not found", r);
  DrawingObject* icon = frameAt(0)->target();
  const int index = drawingIcons_.indexOf(*icon);
  SolidActive* active = static_cast<SolidActive*>(r.at(1)->deepCopy());
  deselectAll(0);
  removeFromDrawing(icon, 0, 0);
  const FloatPoint& inside = *static_cast<FloatPoint*>(r.at(2));
  icon->DrawIcon::moveTo(inside.x(), inside.y());
  active->wrapAgain(icon);
  insertIntoDrawing(active, 1, 0, 0, index);
  return 1;
}

// DrawEditor's history: action records gathered into groups, the newest groups kept within a number
// and a size, Undo and Redo replaying them.
#include <cstdlib>
#include <iostream>
#include <string>

#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/keptobjects.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/graphic.h"
#include "zun/arrayob.h"
#include "zun/floatrect.h"
#include "zun/error.h"
#include "zun/integer.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

constexpr int kRecordSize = 6;

// Names of the codes 1 to 19 and of their reverses.
const char* const kActionNames[][2] = {
    {"SelectMany", "DeselectMany"}, {"Selection", "Deselection"},   {"Motion", "Unmotion"},
    {"Resize", "Unresize"},         {"Insertion", "RemoveLast"},    {"Cut", "Uncut"},
    {"Paste", "Unpaste"},           {"Group", "Ungroup"},           {"ColorIcons", "UncolorIcons"},
    {"Modify", "Unmodify"},         {"MoveCtrlPnt", "UnmoveCtrlPnt"}, {"AddCtrlPnt", "DelCtrlPnt"},
    {"Delete", "Undelete"},         {"Rotate", "Unrotate"},         {"FlipVert", "UnflipVert"},
    {"FlipHoriz", "UnflipHoriz"},   {"BubbleUp", "UnbubbleUp"},     {"BubbleDown", "UnbubbleDown"},
    {"Activate", "Deactivate"},
};
constexpr int kLastCode = static_cast<int>(sizeof kActionNames / sizeof kActionNames[0]);

int codeOf(const ArrayOb& record) { return static_cast<Integer*>(record.atIndex(0))->value(); }

bool samePoint(const Object* a, const Object* b) {
  const FloatPoint& p = *static_cast<const FloatPoint*>(a);
  const FloatPoint& q = *static_cast<const FloatPoint*>(b);
  return p.x() == q.x() && p.y() == q.y();
}

// Whether the first half of the list (a control point's steps or angles before) equals the second
// (after).
bool halvesAlike(const OrderedCltn& list) {
  const unsigned half = list.size() / 2;
  for (unsigned i = 0; i < half; ++i) {
    const Object* before = list.atIndex(static_cast<int>(i));
    const Object* after = list.atIndex(static_cast<int>(half + i));
    const bool alike = before->isMemberOf(class_Integer)
                           ? static_cast<const Integer*>(before)->value() == static_cast<const Integer*>(after)->value()
                           : samePoint(before, after);
    if (!alike) return false;
  }
  return true;
}

}  // namespace

// Each record tells from what it keeps, or from the objects it names as they now are, whether its
// step left everything as it was; one that did joins no group, so that every Undo changes
// something. Turns, flips and Modify keep nothing to tell it by cheaply: their commands record
// only what changed.
bool DrawEditor::changesNothing(ArrayOb& record) {
  const auto op = [&record](int k) { return record.atIndex(k); };
  switch (codeOf(record)) {
    case 3: {
      const FloatPoint& by = *static_cast<const FloatPoint*>(op(1));
      return by.x() == 0 && by.y() == 0;
    }
    case 4:
      // Kept shapes before and after, or copies, or only the frame's rectangles.
      if (op(4) == nil || op(5) == nil)
        return op(4) == op(5) && *static_cast<const FloatRect*>(op(1)) == *static_cast<const FloatRect*>(op(2));
      if (op(5)->isMemberOf(class_ShapeRecord))
        return op(4)->isMemberOf(class_ShapeRecord) && static_cast<ShapeRecord*>(op(4))->sameAs(*static_cast<ShapeRecord*>(op(5)));
      {
        // A whole copy after is kept as the history keeps copies, wrapped with its size.
        const Object* after = op(5);
        if (after->isMemberOf(class_KeptObjects)) after = static_cast<const KeptObjects*>(after)->objects();
        return after != nil && keptMatches(*op(4), *const_cast<DrawingObject*>(static_cast<const DrawingObject*>(after)));
      }
    case 9: {
      // A colour reaches only some parts of a panel icon (a label's text, not its frame): the
      // objects are compared with their colours before, not with the colour.
      const OrderedCltn& before = *static_cast<const OrderedCltn*>(op(2));
      for (unsigned i = 0; i < selectedIcons_.size(); ++i)
        if (!IconSelector::hasColors(*frameAt(i)->target(), *before.atIndex(static_cast<int>(i)))) return false;
      return true;
    }
    case 11:
      return samePoint(op(1), op(2)) && (op(5) == nil || halvesAlike(*static_cast<const OrderedCltn*>(op(5))));
    case 17:
    case 18: {
      // The objects go to the top or the bottom in their order: they were there already when their
      // indexes were the last ones or the first.
      const OrderedCltn& indexes = *static_cast<const OrderedCltn*>(op(1));
      const int first = codeOf(record) == 17 ? static_cast<int>(drawingIcons_.size() - indexes.size()) : 0;
      for (unsigned i = 0; i < indexes.size(); ++i)
        if (static_cast<const Integer*>(indexes.atIndex(static_cast<int>(i)))->value() != first + static_cast<int>(i)) return false;
      return true;
    }
    default:
      return false;
  }
}

String DrawEditor::actionName(int code) {
  if (code != 0 && code >= -kLastCode && code <= kLastCode) return String(kActionNames[std::abs(code) - 1][code < 0]);
  return String(("Unknown action " + std::to_string(code)).c_str());
}

void DrawEditor::beginDo() {
  QOR_ASSERT_TEXT(currentAction_ == nullptr, "currentAction == 0");
  currentAction_ = new OrderedCltn();
  selectionAtBegin_ = selectedTargets();
}

std::vector<const DrawingObject*> DrawEditor::selectedTargets() const {
  std::vector<const DrawingObject*> targets;
  targets.reserve(selectedIcons_.size());
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) targets.push_back(frameAt(i)->target());
  return targets;
}

// Whether the group only selects and deselects, and leaves the selection as it began: a band or
// a click that takes the objects already selected, in their order.
bool DrawEditor::reselectsOnly(const OrderedCltn& group) const {
  for (unsigned i = 0; i < group.size(); ++i) {
    const int code = codeOf(*static_cast<const ArrayOb*>(group.atIndex(static_cast<int>(i))));
    if (std::abs(code) != 1 && std::abs(code) != 2) return false;
  }
  return selectedTargets() == selectionAtBegin_;
}

void DrawEditor::doAdd(int code, Object* op1, Object* op2, Object* op3, Object* op4, Object* op5) {
  ArrayOb* record = new ArrayOb(kRecordSize);
  Object* const parts[kRecordSize] = {new Integer(code), op1, op2, op3, op4, op5};
  for (int i = 0; i < kRecordSize; ++i) record->at(i) = parts[i];
  if (currentAction_ == nullptr) {
    std::cerr << "doAdd ";
    parts[0]->printTo(std::cerr);
    std::cerr << " outside a DO sequence\n";
    record->destroyDeep();
    return;
  }
  if (changesNothing(*record))
    record->destroyDeep();
  else
    currentAction_->add(record);
}

void DrawEditor::endDo() {
  QOR_ASSERT_TEXT(currentAction_ != nullptr, "currentAction != 0");
  OrderedCltn* group = currentAction_;
  currentAction_ = nullptr;
  if (group->size() == 0 || reselectsOnly(*group)) {
    group->destroyDeep();
    return;
  }
  // Undone groups stay reachable: their inverses follow them, newest undone first.
  for (int i = static_cast<int>(actionsDone_.size()) - 1; i >= redoIndex_; --i)
    invertGroup(*static_cast<OrderedCltn*>(actionsDone_.atIndex(i)));
  keepGroup(group);
  while (actionsDone_.size() > static_cast<unsigned>(kHistoryLimit) ||
         (actionsDone_.size() > 1 && historyBytes() > historyByteLimit_)) {
    actionsDone_.removeFirst()->destroyDeep();
    recordBytes_ -= groupBytes_.front();
    groupBytes_.pop_front();
  }
  gui_->setChanged(1);
  redoIndex_ = static_cast<int>(actionsDone_.size());
}

void DrawEditor::doOne(int code, Object* op1, Object* op2, Object* op3, Object* op4, Object* op5) {
  beginDo();
  doAdd(code, op1, op2, op3, op4, op5);
  endDo();
}

// An undone insertion or paste hands the objects it holds over to its inverse, which gives them
// back when it is undone in turn.
void DrawEditor::invertGroup(OrderedCltn& group) {
  OrderedCltn* inverse = new OrderedCltn();
  for (int i = static_cast<int>(group.size()) - 1; i >= 0; --i) {
    ArrayOb& record = *static_cast<ArrayOb*>(group.atIndex(i));
    const int code = codeOf(record);
    ArrayOb* copy;
    if (code == 5 || code == 7) {
      copy = new ArrayOb(kRecordSize);
      copy->at(0) = new Integer(-code);
      copy->at(2) = record.at(1);
      record.at(1) = nil;
    } else {
      copy = static_cast<ArrayOb*>(record.deepCopy());
      static_cast<Integer*>(copy->at(0))->value(-code);
    }
    inverse->add(copy);
  }
  keepGroup(inverse);
}

// The group's records are counted part by part once; what they keep (copies, removed objects) is
// counted apart while they keep it, so that a Delete undone takes no room for the objects it gave
// back, and a record and its inverse sharing them count them once.
void DrawEditor::keepGroup(OrderedCltn* group) {
  actionsDone_.add(group);
  size_t bytes = KeptObjects::bytesOf(group);
  for (unsigned i = 0; i < group->size(); ++i) {
    const ArrayOb& record = *static_cast<const ArrayOb*>(group->atIndex(static_cast<int>(i)));
    for (int k = 1; k < kRecordSize; ++k) {
      Object* operand = record.atIndex(k);
      bytes += KeptObjects::bytesOf(operand);
      if (operand->isMemberOf(class_KeptObjects)) static_cast<KeptObjects*>(operand)->countIn(keptBytes_);
    }
  }
  groupBytes_.push_back(bytes);
  recordBytes_ += bytes;
}

int DrawEditor::undoLast() {
  if (status_ != Ready) return 0;
  if (redoIndex_ == 0 || actionsDone_.size() == 0) return 1;
  QOR_ASSERT_TEXT(currentAction_ == nullptr, "currentAction == 0");
  QOR_ASSERT_TEXT(static_cast<unsigned>(redoIndex_) <= actionsDone_.size(), "redoIndex <= actionsDone.size()");
  --redoIndex_;
  runGroup(*static_cast<OrderedCltn*>(actionsDone_.atIndex(redoIndex_)), 1);
  return 1;
}

int DrawEditor::redoNext() {
  if (status_ != Ready) return 0;
  QOR_ASSERT_TEXT(redoIndex_ >= 0, "redoIndex >= 0");
  if (static_cast<unsigned>(redoIndex_) >= actionsDone_.size()) return 1;
  QOR_ASSERT_TEXT(currentAction_ == nullptr, "currentAction == 0");
  runGroup(*static_cast<OrderedCltn*>(actionsDone_.atIndex(redoIndex_++)), 0);
  return 1;
}

// A record that does not fit is reported and skipped; the others still run.
void DrawEditor::runGroup(OrderedCltn& group, int undo) {
  const int n = static_cast<int>(group.size());
  for (int k = 0; k < n; ++k) {
    ArrayOb& record = *static_cast<ArrayOb*>(group.atIndex(undo ? n - 1 - k : k));
    executeAction(undo ? -codeOf(record) : codeOf(record), record, String(undo ? "Undo" : "Redo"));
  }
  updateMenus();
  graphic_->redraw();
}

int DrawEditor::reportActionError(const String& text, ArrayOb& record) {
  gui_->errorMessage(text);
  std::cerr << text.chars() << '\n';
  record.printTo(std::cerr);
  std::cerr << '\n' << "SElection was " << '\n';
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) {
    double x, y, w, h;
    frameAt(i)->getBoundingBox(x, y, w, h);
    std::cerr << '\t';
    FloatRect(x, y, w, h).printTo(std::cerr);
    std::cerr << '\n';
  }
  return 0;
}

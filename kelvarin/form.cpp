// CppForm: attachment records, the first layout that grows the form, and the relayout on resize.
#include "kelvarin/form.h"

#include <algorithm>
#include <vector>

#include "zun/error.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"

// Keeps one attachment record per child and computes child positions and sizes from those records.
// The attach methods fill in the records, in some cases moving the child at once. manage() then
// sorts the children so that siblings come before those tied to them, runs the first layout and
// grows the form to fit. After that, resize() lays the children out again inside a size that is
// given from outside. Both layouts treat the horizontal and vertical directions with the same
// code, and both depend on the order of the child list.
QOR_DEFINE_CLASS(FormPosData, Object, 1, QOR_READERS(FormPosData), nullptr)
QOR_DEFINE_CLASS(CppForm, CppComposite, 1, QOR_READERS(CppForm), nullptr)

FormPosData::FormPosData(std::istream& in, FormPosData& where) : Object(in, where) { illegalStreamConstructor(); }
FormPosData::FormPosData(int* fd, FormPosData& where) : Object(fd, where) { illegalBinaryConstructor(); }
void FormPosData::storer(std::ostream&) const { illegalStreamStorer(); }
void FormPosData::storer(int*) const { illegalBinaryStorer(); }

// This marker is an address that belongs to no widget, so it must be compared against before an
// attachment is followed. A side that holds it has a percentage in its offset field.
CppWidget* positionAttach() { return reinterpret_cast<CppWidget*>(static_cast<intptr_t>(-1)); }

namespace {

// A reordering that has not settled by then is caught in a cycle of sibling attachments.
constexpr int kMaxReorderSteps = 1000;

// The fraction is cut off: 50 percent of 333 is 166.
int percentOf(int size, int percent) { return static_cast<int>(size * percent / 100.0); }

// Each entry in the child list is an Assoc with the widget as key and its FormPosData as value.
Assoc* entryAt(OrderedCltn* list, int i) { return QOR_CAST(Assoc, list->atIndex(i)); }
FormPosData* recordOf(Assoc* entry) { return QOR_CAST(FormPosData, entry->value()); }

int entryIndex(OrderedCltn* list, const CppWidget* w) {
  // Widgets are matched by address, and -1 means the widget is not a child of this form.
  for (unsigned i = 0; i < list->size(); ++i)
    if (entryAt(list, static_cast<int>(i))->key() == w) return static_cast<int>(i);
  return -1;
}

}  // namespace

CppForm::CppForm(CppWidget* parent, const char* name, int flag) : CppComposite(parent, name, flag) {
  createWindow("QorWindow", name, static_cast<int>(WS_CHILD | WS_VISIBLE), 0, 0, 10, 10);
}

CppForm::CppForm() : CppComposite(nullptr, "CppForm", 1) { illegalMethod("creator"); }

CppForm::~CppForm() {
  // The list is emptied first, so each child's destructor finds no entry of its own to remove.
  OrderedCltn* list = children();
  std::vector<Assoc*> entries;
  // The pointers are saved before the list is emptied, as the list is the way to reach them.
  for (unsigned i = 0; i < list->size(); ++i) entries.push_back(entryAt(list, static_cast<int>(i)));
  list->empty();
  for (Assoc* entry : entries) {
    // The record and the widget are both reached through the entry, so the entry goes last.
    delete recordOf(entry);
    delete static_cast<CppWidget*>(entry->key());
    delete entry;
  }
}

void CppForm::addChild(CppWidget* c) {
  // The form owns the record and the Assoc until removeChild or the destructor frees them. A child
  // with no further attachments is placed by its left and top offsets from the form's corner.
  FormPosData* record = new FormPosData;
  record->leftAttach = this;
  record->topAttach = this;
  children()->add(new Assoc(c, record));
}

void CppForm::removeChild(CppWidget* c) {
  OrderedCltn* list = children();
  const int i = entryIndex(list, c);
  if (i < 0) {
    // Only a child being deleted by the form's own destructor has no entry left.
    if (list->size() == 0) return;
    list->remove(Assoc(c, nil));  // raises the list's not-found error
    return;
  }
  // The entry and its record are freed here, but the widget itself is left to whoever is removing
  // it.
  Assoc* entry = entryAt(list, i);
  list->removeAtIndex(i);
  delete recordOf(entry);
  delete entry;
  // A side tied to the departed child becomes free rather than pointing at a deleted widget.
  for (unsigned k = 0; k < list->size(); ++k) {
    // In a later resize, a near side freed this way keeps its current position and a freed far
    // side keeps the current extent.
    FormPosData* r = recordOf(entryAt(list, static_cast<int>(k)));
    for (CppWidget** side : {&r->leftAttach, &r->rightAttach, &r->topAttach, &r->bottomAttach})
      if (*side == c) *side = nullptr;
  }
}

CppWidget* CppForm::child(int index) {
  OrderedCltn* list = children();
  QOR_ASSERT_TEXT(index >= 0 && index < static_cast<int>(list->size()), "index >= 0 && index < children->size()");
  return QOR_CAST(CppWidget, entryAt(list, index)->key());
}

FormPosData* CppForm::posData(CppWidget* c) {
  OrderedCltn* list = children();
  const int i = entryIndex(list, c);
  return recordOf(QOR_CAST(Assoc, i < 0 ? static_cast<Object*>(nil) : list->atIndex(i)));
}

void CppForm::raiseChild(CppWidget* w) {
  OrderedCltn* list = children();
  const int i = entryIndex(list, w);
  // Only the list order changes here: the entry moves to the end and is laid out last, until
  // orderBySiblings has reason to move it.
  if (i >= 0) list->add(list->removeAtIndex(i));
}

// The fields and moves of one direction, so both directions share one attachment routine.
struct FormDirection {
  // Near means left or top and far means right or bottom; the member pointers pick the fields and
  // accessors for one direction.
  CppWidget* FormPosData::*nearAttach;
  int FormPosData::*nearOffset;
  CppWidget* FormPosData::*farAttach;
  int FormPosData::*farOffset;
  int (CppWidget::*position)();
  int (CppWidget::*extent)();
  void (CppWidget::*setPosition)(int);
};

const FormDirection kAcross{&FormPosData::leftAttach,  &FormPosData::leftOffset, &FormPosData::rightAttach,
                        &FormPosData::rightOffset, &CppWidget::x,           &CppWidget::width,
                        &CppWidget::setX};
const FormDirection kDown{&FormPosData::topAttach,    &FormPosData::topOffset, &FormPosData::bottomAttach,
                      &FormPosData::bottomOffset, &CppWidget::y,           &CppWidget::height,
                      &CppWidget::setY};

void CppForm::attachAlong(const FormDirection& d, CppWidget* nearWidget, CppWidget* farWidget, int offset) {
  // With the form as far widget, the near widget's far side is tied to the form's edge and nothing
  // moves yet.
  if (farWidget == this) {
    setSide(nearWidget, d.farAttach, d.farOffset, this, offset);
    return;
  }
  // Otherwise the far widget's near side is tied and the widget moves at once. With a sibling at
  // 10 of extent 80 and an offset of 5, it goes to 95. A null near widget frees the side and
  // leaves the position alone.
  setSide(farWidget, d.nearAttach, d.nearOffset, nearWidget, offset);
  if (nearWidget == this)
    (farWidget->*d.setPosition)(offset);
  else if (nearWidget)
    (farWidget->*d.setPosition)((nearWidget->*d.position)() + (nearWidget->*d.extent)() + offset);
}

void CppForm::setSide(CppWidget* w, CppWidget* FormPosData::*attach, int FormPosData::*offset, CppWidget* to,
                      int value) {
  // The record is changed in place, so the next layout picks up the new attachment.
  FormPosData* r = posData(w);
  r->*attach = to;
  r->*offset = value;
}

void CppForm::attachHoriz(CppWidget* left, CppWidget* right, int offset) { attachAlong(kAcross, left, right, offset); }
void CppForm::attachVert(CppWidget* top, CppWidget* bottom, int offset) { attachAlong(kDown, top, bottom, offset); }

void CppForm::attachTopLeft(CppWidget* w, int x, int y) {
  attachHoriz(this, w, x);
  attachVert(this, w, y);
}

void CppForm::attachLeftOpposite(CppWidget* w, int offset) {
  // A side tied to its own widget is measured from the form's opposite edge, and the negative
  // offset suits nearSide's addition: 30 is stored as -30 and gives a left side of 170 in a form
  // 200 wide.
  setSide(w, &FormPosData::leftAttach, &FormPosData::leftOffset, w, -offset);
}
void CppForm::attachRightOpposite(CppWidget* w, int offset) {
  // For the far side the stored value is negated again by the layout: 120 puts the right edge at
  // 120 from the form's left, so a child starting at 20 becomes 100 wide.
  setSide(w, &FormPosData::rightAttach, &FormPosData::rightOffset, w, -offset);
}
void CppForm::attachTopOpposite(CppWidget* w, int offset) {
  setSide(w, &FormPosData::topAttach, &FormPosData::topOffset, w, -offset);
}
void CppForm::attachBottomOpposite(CppWidget* w, int offset) {
  setSide(w, &FormPosData::bottomAttach, &FormPosData::bottomOffset, w, -offset);
}

void CppForm::attachLeftPosition(CppWidget* w, int percent) {
  // The offset field holds the percentage here, not a distance.
  setSide(w, &FormPosData::leftAttach, &FormPosData::leftOffset, positionAttach(), percent);
}
void CppForm::attachRightPosition(CppWidget* w, int percent) {
  setSide(w, &FormPosData::rightAttach, &FormPosData::rightOffset, positionAttach(), percent);
}
void CppForm::attachTopPosition(CppWidget* w, int percent) {
  setSide(w, &FormPosData::topAttach, &FormPosData::topOffset, positionAttach(), percent);
}
void CppForm::attachBottomPosition(CppWidget* w, int percent) {
  setSide(w, &FormPosData::bottomAttach, &FormPosData::bottomOffset, positionAttach(), percent);
}

void CppForm::orderBySiblings() {
  OrderedCltn* list = children();
  const int count = static_cast<int>(list->size());
  if (count == 0) return;
  int i = 0;
  // Every step either swaps two entries or moves on by one. Two siblings tied to each other would
  // swap forever, so the limit ends the search and leaves the order reached by then.
  for (int step = 0; step < kMaxReorderSteps; ++step) {
    Assoc* current = entryAt(list, i);
    CppWidget* c = static_cast<CppWidget*>(current->key());
    FormPosData* r = recordOf(current);
    bool swapped = false;
    for (CppWidget* target : {r->leftAttach, r->rightAttach, r->topAttach, r->bottomAttach}) {
      // Free sides, percentages, the widget itself and the form put no demand on the order.
      if (!target || target == positionAttach() || target == c || target == this) continue;
      const int j = entryIndex(list, target);
      // A target that is not in the list has index -1 and is ignored as well. If A in the list A,
      // B, C is tied to C, the two change places, giving C, B, A.
      if (j > i) {
        Object* ahead = list->atIndex(j);
        list->at(j) = current;
        list->at(i) = ahead;
        swapped = true;
        break;
      }
    }
    // After a swap the index stays put, because the entry just brought forward may itself depend
    // on a later one.
    if (!swapped && ++i == count) return;
  }
}

namespace {

// One axis of a child's record, with the widget's accessors for that axis.
struct Axis {
  // The attachments and offsets are copies taken for one layout step, so changes to the record do
  // not reach an Axis already built.
  CppWidget* nearAttach;
  CppWidget* farAttach;
  int nearOffset;
  int farOffset;
  int (CppWidget::*position)();
  int (CppWidget::*extent)();
  void (CppWidget::*setExtent)(int);
};

Axis horizontal(const FormPosData& r) {
  return {r.leftAttach, r.rightAttach, r.leftOffset, r.rightOffset, &CppWidget::x, &CppWidget::width,
          &CppWidget::setWidth};
}

Axis vertical(const FormPosData& r) {
  return {r.topAttach, r.bottomAttach, r.topOffset, r.bottomOffset, &CppWidget::y, &CppWidget::height,
          &CppWidget::setHeight};
}

bool isSibling(CppWidget* attach, const CppForm* form, const CppWidget* c) {
  // Only a side that passes this test may have its position and extent read as another widget's.
  return attach && attach != form && attach != c && attach != positionAttach();
}

// Where the near side (left or top) goes; a side tied to the form keeps its place on a resize.
int nearSide(const Axis& a, const CppForm* form, CppWidget* c, int formSize, bool formEdgeFixed) {
  // On a resize the flag is true and a side tied to the form falls through to the last line, which
  // returns the child's current position.
  if (a.nearAttach == form && !formEdgeFixed) return a.nearOffset;
  if (a.nearAttach == c) return formSize + a.nearOffset;
  // A side at 25 percent of a form 300 wide goes to 75.
  if (a.nearAttach == positionAttach()) return percentOf(formSize, a.nearOffset);
  // The sibling's position and extent must already be up to date, which is why the list is sorted
  // first.
  if (isSibling(a.nearAttach, form, c))
    return (a.nearAttach->*a.position)() + (a.nearAttach->*a.extent)() + a.nearOffset;
  return (c->*a.position)();
}

// The first layout along one axis: sizes the child and grows the form to hold it.
int manageAxis(const Axis& a, const CppForm* form, CppWidget* c, int& formSize) {
  // The near side comes first, since the extents below are measured from it.
  const int p = nearSide(a, form, c, formSize, false);
  if (a.farAttach == c) {
    const int extent = -a.farOffset - p;
    (c->*a.setExtent)(extent);
    formSize = std::max(formSize, p + extent);
  } else if (a.farAttach == form || !a.farAttach) {
    // With the near side measured from the far edge too, both offsets fix the extent: -30 and 5
    // give 25.
    if (a.farAttach == form && a.nearAttach == c) (c->*a.setExtent)(-a.nearOffset - a.farOffset);
    // The child is not stretched to the form's edge here; the form grows instead. A child at 20
    // with extent 100 and a far offset of 10 needs a form of at least 130.
    formSize = std::max(formSize, (c->*a.extent)() + p + a.farOffset);
  } else if (a.farAttach == positionAttach()) {
    (c->*a.setExtent)(static_cast<int>(formSize * a.farOffset / 100.0 - p));
  } else {
    // The child fills the gap up to the sibling: with the sibling at 150, an offset of 5 and a
    // near side of 20, the extent is 125.
    const int extent = (a.farAttach->*a.position)() - a.farOffset - p;
    (c->*a.setExtent)(extent);
    formSize = std::max(formSize, p + extent);
  }
  return p;
}

// The relayout along one axis against a given form size: the near side and the new extent.
void resizeAxis(const Axis& a, const CppForm* form, CppWidget* c, int formSize, int current, int& p, int& extent) {
  // The form size is fixed here and the child adapts: in a form of 300, a near side of 20 and a
  // far offset of 10 give an extent of 270. A free far side keeps the current extent.
  p = nearSide(a, form, c, formSize, true);
  if (a.farAttach == form)
    extent = formSize - p - a.farOffset;
  else if (a.farAttach == positionAttach())
    extent = static_cast<int>(formSize * a.farOffset / 100.0 - p);
  else if (a.farAttach == c)
    extent = -a.farOffset - p;
  else if (a.farAttach)
    extent = (a.farAttach->*a.position)() - p - a.farOffset;
  else
    extent = current;
}

}  // namespace

void CppForm::placeForManage(int& formWidth, int& formHeight) {
  OrderedCltn* list = children();
  for (unsigned k = 0; k < list->size(); ++k) {
    Assoc* entry = entryAt(list, static_cast<int>(k));
    CppWidget* c = QOR_CAST(CppWidget, entry->key());
    if (c->isChild() != 1) continue;
    const FormPosData& r = *recordOf(entry);
    // The form size is passed by reference, so growth caused by one child is seen by the children
    // after it and by the next pass.
    const int x = manageAxis(horizontal(r), this, c, formWidth);
    const int y = manageAxis(vertical(r), this, c, formHeight);
    c->moveTo(x, y);
  }
}

void CppForm::manage() {
  for (int i = 0; i < static_cast<int>(children()->size()); ++i) {
    CppWidget* c = child(i);
    // Children are managed before any measuring, so a nested form has already grown to its own
    // size.
    if (c->isChild() == 1) c->manage();
  }
  orderBySiblings();
  // The layout starts from the present size and raises it only through std::max, so manage() never
  // makes the form smaller.
  int formWidth = width(), formHeight = height();
  // Later passes see the sizes that earlier children and passes gave their siblings.
  for (int pass = 0; pass < 4; ++pass) placeForManage(formWidth, formHeight);
  // The base version is called on purpose: CppForm::resize would lay out the children again if the
  // form were already managed.
  CppWidget::resize(formWidth, formHeight);
  setManaged(1);
}

void CppForm::resize(int newWidth, int newHeight) {
  CppWidget::resize(newWidth, newHeight);
  // Before manage() has run, the form just takes the new size and its children stay where they
  // are.
  if (!isManaged()) return;
  OrderedCltn* list = children();
  for (unsigned k = 0; k < list->size(); ++k) {
    Assoc* entry = entryAt(list, static_cast<int>(k));
    CppWidget* c = QOR_CAST(CppWidget, entry->key());
    if (c->isChild() != 1) continue;
    const FormPosData& r = *recordOf(entry);
    int cx, cy, cw, ch;
    // The present width and height are needed for children whose right or bottom side is free.
    c->widgetRect(cx, cy, cw, ch);
    int x, y, w, h;
    resizeAxis(horizontal(r), this, c, newWidth, cw, x, w);
    resizeAxis(vertical(r), this, c, newHeight, ch, y, h);
    // Moving and sizing happen within the loop, so a child tied to an earlier sibling reads that
    // sibling's new place. This relies on the list order, which is not sorted again here.
    c->moveTo(x, y);
    // A form smaller than its margins gives zero or negative extents: 25 wide with a left side of
    // 20 and an offset of 10 gives -5, which is raised to 1.
    c->resize(std::max(w, 1), std::max(h, 1));
  }
}

// CppForm: child rectangles for each kind of attachment, at the first layout and after a resize.
#include <functional>
#include <string>
#include <vector>

#include "kelvarin/form.h"
#include "kelvarin_fixture.h"

namespace kt {
namespace {

// Child a is 40 x 20 and made first, child b is 60 x 30.
struct Case {
  const char* name;
  // Runs before manage, so the first layout already sees the attachments.
  std::function<void(CppForm*, CppWidget* a, CppWidget* b)> attach;
  Rect a, b;                   // after manage
  int formWidth, formHeight;   // after manage
  int resizeWidth, resizeHeight;
  Rect aResized, bResized;
};

// At manage a right or bottom side tied to the form makes the form large enough and leaves the
// child its own size; the stretching comes with the resize. In the third case a stays 40 wide in a
// form of 60, then becomes 100 - 8 = 92.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"unattached children sit at the corner with their own size", [](CppForm*, CppWidget*, CppWidget*) {},
       {0, 0, 40, 20}, {0, 0, 60, 30}, 60, 30, 200, 100, {0, 0, 40, 20}, {0, 0, 60, 30}},
      {"offsets from the form, a sibling on the left and the form's right edge",
       [](CppForm* f, CppWidget* a, CppWidget* b) {
         // a ends at 5 + 40 = 45, so b starts at 55 and the form needs 55 + 60 + 8 = 123 by 3 + 30
         // = 33. At width 200, b keeps its left side and grows to 200 - 8 - 55 = 137.
         f->attachTopLeft(a, 5, 7);
         f->attachHoriz(a, b, 10);
         f->attachVert(f, b, 3);
         f->attachHoriz(b, f, 8);
       },
       {5, 7, 40, 20}, {55, 3, 60, 30}, 123, 33, 200, 100, {5, 7, 40, 20}, {55, 3, 137, 30}},
      {"right side tied to the form stretches on resize",
       [](CppForm* f, CppWidget* a, CppWidget*) { f->attachHoriz(a, f, 8); },
       {0, 0, 40, 20}, {0, 0, 60, 30}, 60, 30, 100, 50, {0, 0, 92, 20}, {0, 0, 60, 30}},
      {"percent positions, truncated",
       [](CppForm* f, CppWidget* a, CppWidget*) {
         // At width 201 the sides fall on 100.5 and 150.75, cut to 100 and 150, which gives the
         // width 50.
         f->attachLeftPosition(a, 50);
         f->attachRightPosition(a, 75);
       },
       {30, 0, 15, 20}, {0, 0, 60, 30}, 60, 30, 201, 50, {100, 0, 50, 20}, {0, 0, 60, 30}},
      {"right opposite gives the width and grows the form",
       [](CppForm* f, CppWidget* a, CppWidget*) {
         // The right side lies 120 from the form's left edge, so a is 120 - 20 = 100 wide instead
         // of its own 40.
         f->attachHoriz(f, a, 20);
         f->attachRightOpposite(a, 120);
       },
       {20, 0, 100, 20}, {0, 0, 60, 30}, 120, 30, 300, 50, {20, 0, 100, 20}, {0, 0, 60, 30}},
      {"left opposite follows the form's right edge",
       [](CppForm* f, CppWidget* a, CppWidget*) {
         // The left side lies 50 before the form's right edge: 60 - 50 = 10 at first, 200 - 50 =
         // 150 after the resize.
         f->attachLeftOpposite(a, 50);
         f->attachHoriz(a, f, 10);
       },
       {10, 0, 40, 20}, {0, 0, 60, 30}, 60, 30, 200, 100, {150, 0, 40, 20}, {0, 0, 60, 30}},
      {"top and bottom opposites",
       [](CppForm* f, CppWidget* a, CppWidget* b) {
         // a's bottom lies 50 below the form's top, which makes a 40 high and the form 50. Both
         // sides of b count from the form's bottom, so it runs from 50 - 25 = 25 to 50 - 5 = 45
         // and keeps the height 20 when it moves.
         f->attachTopLeft(a, 0, 10);
         f->attachBottomOpposite(a, 50);
         f->attachTopOpposite(b, 25);
         f->attachVert(b, f, 5);
       },
       {0, 10, 40, 40}, {0, 25, 60, 20}, 60, 50, 200, 100, {0, 10, 40, 40}, {0, 75, 60, 20}},
      {"a sibling made later is laid out first",
       [](CppForm* f, CppWidget* a, CppWidget* b) {
         // a depends on b, so b has to be placed first: a goes to 60 + 10 = 70 and 30 + 4 = 34.
         f->attachHoriz(b, a, 10);
         f->attachVert(b, a, 4);
       },
       {70, 34, 40, 20}, {0, 0, 60, 30}, 110, 54, 300, 100, {70, 34, 40, 20}, {0, 0, 60, 30}},
      {"right side tied to a sibling",
       [](CppForm* f, CppWidget* a, CppWidget* b) {
         f->attachTopLeft(b, 100, 0);
         // attachHoriz between two siblings ties the left side of the second, so this right side
         // is set in the position data directly. It ends at 100 - 5 = 95.
         f->posData(a)->rightAttach = b;
         f->posData(a)->rightOffset = 5;
         f->attachHoriz(b, f, 0);
       },
       {0, 0, 95, 20}, {100, 0, 60, 30}, 160, 30, 300, 60, {0, 0, 95, 20}, {100, 0, 200, 30}},
      {"a cycle of sibling attachments is still placed",
       [](CppForm* f, CppWidget* a, CppWidget* b) {
         // Both ties cannot hold at once. b's does: 480 + 40 + 10 = 530, and 600 + 40 + 10 = 650
         // after the resize. One trip round the cycle adds 60 + 10 + 40 + 10 = 120, so 480 equals
         // four trips and 600 five.
         f->attachHoriz(a, b, 10);
         f->attachHoriz(b, a, 10);
       },
       {480, 0, 40, 20}, {530, 0, 60, 30}, 590, 30, 600, 40, {600, 0, 40, 20}, {650, 0, 60, 30}},
      {"sizes that would vanish on resize become 1",
       [](CppForm* f, CppWidget* a, CppWidget*) {
         // A form of 5 leaves 5 - 8 = -3 for each dimension, which is raised to 1.
         f->attachHoriz(a, f, 8);
         f->attachVert(a, f, 8);
       },
       {0, 0, 40, 20}, {0, 0, 60, 30}, 60, 30, 5, 5, {0, 0, 1, 1}, {0, 0, 60, 30}},
  };
  return table;
}

class Form : public ::testing::Test {
 protected:
  void TearDown() override { delete top_; }
  CppTopLevel* top_ = new CppTopLevel("form tests");
};

TEST_F(Form, AttachmentsPlaceTheChildrenAtManageAndOnResize) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    CppForm* form = new CppForm(top_, "form", 0);
    Pane* a = new Pane(form, "a", 40, 20);
    Pane* b = new Pane(form, "b", 60, 30);
    c.attach(form, a, b);
    form->manage();
    EXPECT_EQ(rectOf(a), c.a);
    EXPECT_EQ(rectOf(b), c.b);
    EXPECT_EQ(form->width(), c.formWidth);
    EXPECT_EQ(form->height(), c.formHeight);
    form->resize(c.resizeWidth, c.resizeHeight);
    EXPECT_EQ(rectOf(a), c.aResized);
    EXPECT_EQ(rectOf(b), c.bResized);
    // The form keeps the size it is given even where a child sticks out, as b does in the cycle
    // case.
    EXPECT_EQ(form->width(), c.resizeWidth);
    delete form;
  }
}

TEST_F(Form, AnEmptyFormKeepsItsSizeAndAnUnmanagedOneMovesNoChild) {
  CppForm* empty = new CppForm(top_, "empty", 0);
  empty->manage();
  EXPECT_EQ(empty->width(), 10);
  EXPECT_EQ(empty->height(), 10);
  EXPECT_TRUE(empty->isManaged());
  CppForm* form = new CppForm(top_, "form", 0);
  Pane* a = new Pane(form, "a", 40, 20);
  form->attachHoriz(a, form, 8);
  // The form takes the new size, but a layout would have made a 300 - 8 = 292 wide; that waits for
  // manage.
  form->resize(300, 200);
  EXPECT_EQ(rectOf(a), (Rect{0, 0, 40, 20}));
  EXPECT_EQ(form->width(), 300);
}

TEST_F(Form, ChildrenListIsTheLayoutOrderAndRaiseMovesAChildLast) {
  CppForm* form = new CppForm(top_, "form", 0);
  Pane* a = new Pane(form, "a");
  Pane* b = new Pane(form, "b");
  Pane* c = new Pane(form, "c");
  // The order is now b, c, a. b is then tied to a, which comes after it, so manage has to reorder
  // the list before it can place b.
  form->raiseChild(a);
  EXPECT_EQ(form->child(0), b);
  EXPECT_EQ(form->child(2), a);
  form->attachHoriz(a, b, 0);
  form->manage();
  // b swaps places with the sibling it is tied to.
  EXPECT_EQ(form->child(0), a);
  EXPECT_EQ(form->child(1), c);
  EXPECT_EQ(form->child(2), b);
}

TEST_F(Form, StrangersAndBadIndexesAreRefused) {
  CppForm* form = new CppForm(top_, "form", 0);
  Pane* a = new Pane(form, "a");
  Pane* stranger = new Pane(top_, "stranger");
  EXPECT_EQ(raisedCode([&] { form->attachLeftPosition(stranger, 10); }), CASTBADCL);
  // The form has one child, so index 1 is the first one past the end.
  EXPECT_EQ(raisedCode([&] { form->child(1); }), ASSERTFLD);
  EXPECT_EQ(raisedCode([&] { delete class_CppForm.create(); }), ILLEGALMETHOD);
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { form->posData(a)->storer(out); }), ILLEGALMETHOD);
}

// Regression: a side tied to a deleted sibling pointed at freed memory at the next layout.
TEST_F(Form, DeletingASiblingFreesTheSidesTiedToIt) {
  CppForm* form = new CppForm(top_, "form", 0);
  Pane* a = new Pane(form, "a", 40, 20);
  Pane* b = new Pane(form, "b", 60, 30);
  form->attachHoriz(a, b, 10);
  form->manage();
  // Deleting the child has to clear b's reference to it as well as take it off the form's list,
  // because the next layout follows leftAttach.
  delete a;
  EXPECT_EQ(form->posData(b)->leftAttach, nullptr);
  form->manage();
  EXPECT_EQ(rectOf(b), (Rect{50, 0, 60, 30})) << "a free left side keeps its place";
  form->resize(200, 100);
  EXPECT_EQ(rectOf(b), (Rect{50, 0, 60, 30}));
}

}  // namespace
}  // namespace kt

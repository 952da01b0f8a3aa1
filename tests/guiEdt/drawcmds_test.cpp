// DrawEditor's editing commands: the stacking order, Group and Ungroup, Activate and Deactivate,
// flips and turns from the tool bar, and colours from the palette, each with its Undo.
#include <sstream>
#include <string>
#include <vector>

#include "gui/dynicon.h"
#include "gui/labelicon.h"
#include "gui/solidactive.h"
#include "tests/guiEdt/drawedt_support.h"
#include "zun/integer.h"
#include "zun/storetext.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;

class DrawCmdsTest : public drawedttest::DrawEdtBoxTest {
 protected:
  // Five rectangles named by their x: 100, 200, ... 500.
  void five() {
    for (int i = 1; i <= 5; ++i) rect(100 * i, 100, 50, 40);
  }
  // The drawing's objects by the hundreds of their x, in painting order.
  std::vector<int> order() const {
    std::vector<int> out;
    for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
      out.push_back(static_cast<int>(boxOf(object(static_cast<int>(i))).origin().x()) / 100);
    return out;
  }
  DrawingObject* object(int i) const { return static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(i)); }
  // Shift-clicks the objects whose x is 100 times each number, in that order.
  void pick(std::vector<int> hundreds) {
    press(900, 700), release(900, 700);
    for (int h : hundreds) press(100 * h + 25, 120, 4), release(100 * h + 25, 120);
  }
};

TEST_F(DrawCmdsTest, BubblesMoveTheSelectionToTheTopOrBottomInItsOwnOrder) {
  five();
  const struct {
    const char* tool;
    std::vector<int> picked;
    std::vector<int> after;
  } cases[] = {
      {"Bubble Up", {1, 3}, {2, 4, 5, 1, 3}},
      {"Bubble Down", {1, 3}, {1, 3, 2, 4, 5}},
      // Picked in the other order: the undo still puts each back at its own index.
      {"Bubble Up", {3, 1}, {2, 4, 5, 1, 3}},
      {"Bubble Down", {5, 2}, {2, 5, 1, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    pick(c.picked);
    tool(c.tool);
    EXPECT_EQ(order(), c.after);
    for (unsigned i = 0; i < editor_->selectedIcons().size(); ++i)
      EXPECT_EQ(object(frame(static_cast<int>(i))->index()), frame(static_cast<int>(i))->target());
    editor_->undoLast();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5}));
    editor_->redoNext();
    EXPECT_EQ(order(), c.after);
    editor_->undoLast();
  }
}

TEST_F(DrawCmdsTest, GroupPlacesTheGroupAtTheSelectionsCornerAndUngroupGivesThePlacesBack) {
  five();
  pick({4, 2});
  editor_->groupIcons(-1);
  ASSERT_EQ(editor_->drawingIcons().size(), 4u);
  DrawingObject* group = object(3);
  ASSERT_TRUE(group->isMemberOf(class_DynamicIcon));
  EXPECT_EQ(FloatPoint(group->x(), group->y()), FloatPoint(200, 100));
  // Members keep the drawing order, placed relative to the group.
  EXPECT_EQ(boxOf(static_cast<DynamicIcon*>(group)->atIndex(1)).origin(), FloatPoint(200, 0));
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  // Moving the group moves its members.
  pressDragRelease(225, 120, 245, 140);
  editor_->ungroupIcons(nullptr);
  EXPECT_EQ(order(), (std::vector<int>{1, 3, 5, 2, 4}));
  EXPECT_EQ(boxOf(object(3)).origin(), FloatPoint(220, 120));
  EXPECT_EQ(editor_->selectedIcons().size(), 2u);
  editor_->undoLast();  // the ungroup
  editor_->undoLast();  // the move
  editor_->undoLast();  // the group: the members go back to their indexes, selected
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5}));
  ASSERT_EQ(editor_->selectedIcons().size(), 2u);
  EXPECT_EQ(frame(0)->target(), object(3));  // in the order they were picked
  editor_->undoLast();
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(frame(0)->target(), object(3));
}

TEST_F(DrawCmdsTest, GroupAndUngroupRefuseTheWrongSelection) {
  five();
  pick({1});
  EXPECT_EQ(editor_->groupIcons(-1), 0);
  EXPECT_EQ(editor_->ungroupIcons(nullptr), 0);
  OrderedCltn tooFew;
  tooFew.add(new Integer(0));
  pick({1, 2});
  editor_->groupIcons(-1);
  EXPECT_EQ(editor_->ungroupIcons(&tooFew), 0);
  EXPECT_EQ(order(), (std::vector<int>{3, 4, 5, 1}));
  tooFew.deleteContents();
}

// A group holding one group of 1023 lines in 1024 places unfolds into as many drawings as a group
// read back may hold: alone it opens again, grouped with more or wrapped in an indicator not.
TEST_F(DrawCmdsTest, GroupAndActivateRefuseWhatCouldNotBeOpenedAgain) {
  DynamicIcon* lines = new DynamicIcon(0, 0);
  for (int i = 0; i < 1023; ++i) lines->add(new DrawLine(0, 0, 50, 40, String("black")));
  DynamicIcon* heavy = new DynamicIcon(100, 100);
  for (int i = 0; i < 1024; ++i) static_cast<CompositeIcon*>(heavy)->add(lines);
  editor_->addDrawingIcon(heavy);
  rect(500, 100, 50, 40);
  const std::string tooMany = "Too many drawing objects for one group: the drawing saved could not be opened again";
  pick({1, 5});
  EXPECT_EQ(editor_->groupIcons(-1), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{tooMany});
  pick({1});
  editor_->activateIcon(1);
  EXPECT_EQ(boxes_, (std::vector<std::string>{tooMany, tooMany}));
  EXPECT_EQ(object(0), heavy);

  String error;
  std::ostringstream stored;
  storeObject(stored, editor_->drawingIcons());
  std::istringstream in(stored.str());
  Object* read = tryReadText(error, in, "OrderedCltn");
  EXPECT_EQ(error, "");
  ASSERT_NE(read, nil);
  read->destroyDeep();
}

TEST_F(DrawCmdsTest, ActivateWrapsTheObjectInAStateIndicatorInItsPlace) {
  five();
  DrawingObject* r = object(1);
  pick({2});
  editor_->activateIcon(1);
  ASSERT_TRUE(object(1)->isMemberOf(class_SolidActive));
  EXPECT_EQ(static_cast<SolidActive*>(object(1))->icon(), r);
  EXPECT_EQ(boxOf(object(1)).origin(), FloatPoint(200, 100));
  EXPECT_EQ(frame(0)->target(), object(1));
  editor_->activateIcon(1);  // a panel icon is not wrapped again
  editor_->undoLast();
  EXPECT_EQ(object(1), r);
  EXPECT_EQ(boxOf(r).origin(), FloatPoint(200, 100));
  editor_->redoNext();
  editor_->deactivateIcon(1);
  EXPECT_EQ(object(1), r);
  EXPECT_EQ(editor_->actionsDone().size(), 3u);  // the pick, Activate, Deactivate
  editor_->deactivateIcon(1);  // not an indicator: nothing
  EXPECT_EQ(editor_->actionsDone().size(), 3u);
}

TEST_F(DrawCmdsTest, FlipsAndTurnsFromTheToolBarAreUndone) {
  DrawLine* l = line(100, 100, 60, 20);
  press(130, 110), release(130, 110);
  for (const char* name : {"Flip Horizontal", "Flip Vertical", "Rotate", "Unrotate"}) {
    SCOPED_TRACE(name);
    const FloatRect before = boxOf(l);
    const unsigned groups = editor_->actionsDone().size();
    tool(name);
    EXPECT_NE(boxOf(l), before);
    EXPECT_EQ(editor_->actionsDone().size(), groups + 1);
    tool("Undo");
    EXPECT_EQ(boxOf(l), before);
    tool("Redo");
  }
  press(900, 700), release(900, 700);
  const unsigned groups = editor_->actionsDone().size();
  tool("Rotate");  // nothing selected: nothing to record
  EXPECT_EQ(editor_->actionsDone().size(), groups);
}

TEST_F(DrawCmdsTest, AColourUndoneGivesEachMemberOfAGroupItsOwnColourBack) {
  rect(100, 100, 50, 40)->foreground(String("green"));
  rect(200, 100, 50, 40)->foreground(String("blue"));
  DrawingObject* third = rect(300, 100, 50, 40);
  pick({1, 2});
  editor_->groupIcons(-1);
  press(325, 120, 4), release(325, 120);
  palette("drawEditorColor3");
  DynamicIcon* group = static_cast<DynamicIcon*>(object(1));
  EXPECT_EQ(group->atIndex(0)->foreground(), "drawEditorColor3");
  EXPECT_EQ(group->atIndex(1)->foreground(), "drawEditorColor3");
  EXPECT_EQ(third->foreground(), "drawEditorColor3");
  editor_->undoLast();
  EXPECT_EQ(group->atIndex(0)->foreground(), "green");
  EXPECT_EQ(group->atIndex(1)->foreground(), "blue");
  EXPECT_EQ(third->foreground(), "black");
  editor_->redoNext();
  EXPECT_EQ(group->atIndex(1)->foreground(), "drawEditorColor3");
}

}  // namespace

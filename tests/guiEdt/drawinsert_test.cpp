// DrawEditor's insertion of new objects, worked by scripted pointer input on the virtual clock:
// boxes placed by a click and sized by hover or by a drag, arcs by three more clicks, point lists
// vertex by vertex until the right button, and texts through their dialog first.
#include <string>
#include <vector>

#include "kelvarin/dialog.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/pulldown.h"
#include "tests/guiEdt/drawedt_support.h"
#include "zun/arrayob.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/integer.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawEdtTest;
using drawedttest::DrawingObject;

class DrawInsertTest : public DrawEdtTest {
 protected:
  // A kind chosen on the tool bar.
  void tool(const char* name) {
    String label(name);
    editor_->gui()->notifyCallbacks(InsertIcon, &label);
  }
  void click(double x, double y) {
    press(x, y);
    release(x, y);
  }
  void rightClick(double x, double y) {
    fire(DownGraphic, x, y, 3, 0);
    fire(UpGraphic, x, y, 3, 0);
  }
  DrawingObject* inserted() const { return editor_->insertedIcon(); }
  DrawingObject* last() const {
    const OrderedCltn& icons = editor_->drawingIcons();
    return icons.size() > 0 ? static_cast<DrawingObject*>(icons.atIndex(static_cast<int>(icons.size()) - 1)) : nullptr;
  }
  // The codes of the newest group's records.
  std::vector<int> lastGroup() const {
    std::vector<int> codes;
    const OrderedCltn& groups = editor_->actionsDone();
    if (groups.size() == 0) return codes;
    const OrderedCltn& group = *static_cast<OrderedCltn*>(groups.atIndex(static_cast<int>(groups.size()) - 1));
    for (unsigned i = 0; i < group.size(); ++i)
      codes.push_back(static_cast<Integer*>(static_cast<ArrayOb*>(group.atIndex(static_cast<int>(i)))->at(0))->value());
    return codes;
  }
  static std::vector<FloatPoint> verticesOf(DrawingObject* icon) {
    PolyLine& line = *static_cast<PolyLine*>(icon);
    std::vector<FloatPoint> points;
    for (int i = 0; i <= line.pointCount(); ++i) {
      double x, y;
      line.vertexPosition(i, x, y);
      points.emplace_back(x, y);
    }
    return points;
  }
};

TEST_F(DrawInsertTest, ARectangleIsPlacedByAClickSizedByHoverAndFixedByTheNextClick) {
  tool("Rectangle");
  ASSERT_NE(inserted(), nullptr);
  EXPECT_EQ(editor_->status(), DrawEditor::InsertingIcon);
  EXPECT_EQ(boxOf(inserted()), FloatRect(0, 0, 24, 24)) << "a twentieth of the visible width, at its corner";
  EXPECT_EQ(graphic()->icons()->indexOf(*inserted()), 0) << "shown after the drawing, not in it";

  hover(101, 99);
  EXPECT_EQ(boxOf(inserted()), FloatRect(100, 100, 24, 24)) << "it follows the snapped pointer";
  click(101, 99);
  EXPECT_EQ(editor_->insertStatus(), 1);
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
  hover(160, 140);
  EXPECT_EQ(boxOf(inserted()), FloatRect(100, 100, 60, 40));
  hover(100, 100);
  EXPECT_EQ(boxOf(inserted()), FloatRect(100, 100, 60, 40)) << "a size below the least one is not taken";
  click(160, 140);

  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_TRUE(last()->isMemberOf(class_DrawRect));
  EXPECT_EQ(boxOf(last()), FloatRect(100, 100, 60, 40));
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(lastGroup(), std::vector<int>{5});
  editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
}

TEST_F(DrawInsertTest, ADragPlacesAndSizesAtOnce) {
  tool("Filled Ellipse");
  hover(100, 100);
  press(100, 100);
  wait();
  dragTo(148, 132);
  release(148, 132);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_TRUE(last()->isMemberOf(class_FillArc));
  EXPECT_EQ(boxOf(last()), FloatRect(100, 100, 48, 32));
}

TEST_F(DrawInsertTest, AnotherKindChosenBeforePlacingDropsTheFirstAndRecordsNothing) {
  tool("Rectangle");
  tool("Ellipse");
  EXPECT_TRUE(inserted()->isMemberOf(class_DrawArc));
  EXPECT_EQ(graphic()->icons()->size(), 1u);
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
  EXPECT_EQ(editor_->actionsDone().size(), 0u);
}

// Place, size, start angle, end angle: the arc joins the drawing at the fourth click.
TEST_F(DrawInsertTest, AnArcNeedsThreeClicksAfterPlacing) {
  tool("Arc");
  hover(200, 200);
  click(200, 200);
  hover(260, 260);
  click(260, 260);
  EXPECT_EQ(editor_->insertStatus(), 2);
  hover(230, 201);  // straight above the centre (230, 230)
  EXPECT_DOUBLE_EQ(static_cast<DrawArc*>(inserted())->startAngle(), 90);
  click(230, 201);
  EXPECT_EQ(editor_->insertStatus(), 3);
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
  hover(230, 259);  // straight below
  click(230, 259);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  const DrawArc& arc = *static_cast<DrawArc*>(last());
  EXPECT_DOUBLE_EQ(arc.startAngle(), 90);
  EXPECT_DOUBLE_EQ(arc.extentAngle(), 180) << "counter-clockwise from the top to the bottom";
}

// A vertex per click; a second click on the same place adds no segment of length 0; the right
// button drops the vertex that followed the pointer.
TEST_F(DrawInsertTest, APolylineTakesAVertexPerClickAndEndsWithTheRightButton) {
  tool("Polyline");
  hover(100, 100);
  click(100, 100);
  hover(148, 100);
  click(148, 100);
  click(148, 100);
  hover(148, 152);
  click(148, 152);
  hover(200, 152);
  EXPECT_EQ(verticesOf(inserted()),
            (std::vector<FloatPoint>{{100, 100}, {148, 100}, {148, 152}, {200, 152}}));
  rightClick(200, 152);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(verticesOf(last()), (std::vector<FloatPoint>{{100, 100}, {148, 100}, {148, 152}}));
}

TEST_F(DrawInsertTest, AShortPolylineEndedWithTheRightButtonKeepsItsLastVertexAtThePointer) {
  tool("Polygon");
  hover(100, 100);
  click(100, 100);
  rightClick(148, 100);
  EXPECT_EQ(editor_->status(), DrawEditor::InsertingIcon) << "two vertices: the pointer's place is taken";
  hover(148, 152);
  rightClick(148, 152);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_TRUE(last()->isMemberOf(class_Polygon));
  EXPECT_EQ(verticesOf(last()), (std::vector<FloatPoint>{{100, 100}, {148, 100}, {148, 152}}));
}

TEST_F(DrawInsertTest, AHeldButtonDrawsAPolylineFreeHand) {
  tool("Polyline");
  hover(100, 100);
  press(100, 100);
  wait();
  for (double x : {112.0, 124.0, 136.0}) dragTo(x, 100 + x / 4);
  release(136, 134);
  rightClick(136, 134);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(verticesOf(last()), (std::vector<FloatPoint>{{100, 100}, {112, 128}, {124, 132}, {136, 136}}));
}

// With one object selected the new one takes its place in the selection; with two or more it
// joins them.
TEST_F(DrawInsertTest, TheNewObjectReplacesASingleSelectionAndJoinsALargerOne) {
  DrawRect* a = rect(10, 10, 20, 20);
  DrawRect* b = rect(50, 10, 20, 20);
  editor_->selectIcon(a, 0, 0);
  tool("Line");
  click(200, 200);
  click(240, 220);
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(lastGroup(), (std::vector<int>{-1, 5}));
  editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().size(), 2u);
  EXPECT_EQ(frame(0)->target(), a) << "Undo gives the selection back";

  editor_->selectIcon(b, 1, 0);
  tool("Line");
  click(200, 200);
  click(240, 220);
  EXPECT_EQ(editor_->selectedIcons().size(), 3u);
}

// A text is described in its dialog first: shown only after Ok, it follows the pointer until the
// next click places it.
TEST_F(DrawInsertTest, ATextGoesThroughItsDialogFirst) {
  PulldownMenu* menu = editor_->gui()->insertMenu();
  String text("Text");
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&text) + 1)));
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  EXPECT_EQ(graphic()->icons()->size(), 0u);
  OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
  ASSERT_EQ(open->size(), 1u);
  DrawingObject* icon = static_cast<DrawingObject*>(open->atIndex(0));
  delete open;
  ParamDialog* dialog = editor_->gui()->editDialog(icon);
  EXPECT_EQ(std::string(dialog->getTitle().chars()), "Insert Text Attributes");
  // The new text is empty and one unit wide: 1.8 high, not the height a width of 8 gives.
  EXPECT_EQ(std::string(dialog->getValue(1).chars()), "8");
  EXPECT_EQ(std::string(dialog->getValue(2).chars()), "1.8");
  dialog->setValue(0, String("Tank"));
  dialog->setValue(1, String("10"));
  dialog->setValue(2, String(""));
  dialog->notifyCallbacks(OkButtonPressed, nil);

  EXPECT_EQ(inserted(), icon);
  hover(200, 100);
  EXPECT_EQ(boxOf(icon), FloatRect(200, 100, 40, 18));
  click(200, 100);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(std::string(static_cast<DrawString*>(last())->text().chars()), "Tank");
}

TEST_F(DrawInsertTest, ATextWhoseDialogIsCancelledIsNeverShown) {
  tool("Text");
  OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
  ASSERT_EQ(open->size(), 1u);
  editor_->gui()->editDialog(static_cast<DrawingObject*>(open->atIndex(0)))->notifyCallbacks(CancelButtonPressed, nil);
  delete open;
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  EXPECT_EQ(graphic()->icons()->size(), 0u);
  EXPECT_EQ(editor_->actionsDone().size(), 0u);
}

}  // namespace

// DrawEditor's history holds only steps that change something: a command, a drag or a Modify that
// leaves every object as it was records nothing, so that no Undo does nothing.
#include <functional>
#include <sstream>
#include <string>

#include "gui/labelicon.h"
#include "kelvarin/paramdia.h"
#include "tests/guiEdt/drawedt_support.h"

namespace {

using drawedttest::DrawingObject;

class Unchanged : public drawedttest::PanelEdtBoxTest {
 public:
  void TestBody() override {}
  using PanelEdtBoxTest::SetUp;
  using PanelEdtBoxTest::TearDown;

  // Every object's stored form in drawing order, and the selection: what a step must leave as is.
  std::string drawing() const {
    std::ostringstream text;
    const OrderedCltn& icons = editor_->drawingIcons();
    for (unsigned i = 0; i < icons.size(); ++i) icons.atIndex(static_cast<int>(i))->storeText(text);
    for (unsigned i = 0; i < editor_->selectedIcons().size(); ++i)
      text << " frame of " << icons.indexOf(*frame(static_cast<int>(i))->target());
    return text.str();
  }
  // The Modify dialog of the only selected object with the field of that label typed in.
  void modify(const char* label, const char* typed) {
    editor_->openModifyDialog(frame(0));
    ParamDialog* dialog = editor_->gui()->editDialog(frame(0)->target());
    OrderedCltn labels, values;
    editor_->collectParams(frame(0)->target(), labels, values);
    for (unsigned i = 0; i < labels.size(); ++i)
      if (std::string(static_cast<String*>(labels.atIndex(static_cast<int>(i)))->chars()) == label)
        dialog->setValue(static_cast<int>(i), String(typed));
    labels.deleteContents();
    values.deleteContents();
    dialog->notifyCallbacks(OkButtonPressed, nil);
  }
  // Pressed at the point, held past the drag delay, dragged away and back, and released there.
  void dragAwayAndBack(double x, double y) {
    press(x, y);
    wait();
    dragTo(x + 40, y + 28);
    dragTo(x, y);
    release(x, y);
  }
  void selectAlone(DrawingObject* icon) { editor_->selectIcon(icon, 0, 0); }
  DrawingObject* label(double x, double y, double height) {
    DrawingObject* icon = new LabelIcon(x, y, 80, height, 8);
    editor_->addDrawingIcon(icon);
    return icon;
  }
};

// Each row builds a drawing and a selection, then takes one step that leaves every object as it
// was: no step joins the history.
TEST(DrawUnchanged, StepThatChangesNothingIsNotRecorded) {
  const struct Row {
    const char* step;
    std::function<void(Unchanged&)> make;  // the drawing and the selection
    std::function<void(Unchanged&)> run;   // the step
  } rows[] = {
      {"Bubble Up of the topmost objects",
       [](Unchanged& t) {
         t.rect(100, 100, 60, 40);
         t.selectAlone(t.rect(200, 100, 60, 40));
         t.editor_->selectIcon(t.rect(300, 100, 60, 40), 1, 0);
       },
       [](Unchanged& t) { t.tool("Bubble Up"); }},
      {"Bubble Down of the lowest object",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.rect(200, 100, 60, 40);
       },
       [](Unchanged& t) { t.tool("Bubble Down"); }},
      {"Rotate of a label", [](Unchanged& t) { t.selectAlone(t.label(300, 150, 24)); },
       [](Unchanged& t) { t.tool("Rotate"); }},
      {"Unrotate of two labels",
       [](Unchanged& t) {
         t.selectAlone(t.label(300, 150, 24));
         t.editor_->selectIcon(t.label(100, 150, 30), 1, 0);
       },
       [](Unchanged& t) { t.tool("Unrotate"); }},
      {"Modify of a label, Height 0",
       [](Unchanged& t) {
         t.selectAlone(t.label(300, 150, 24));
         // The first Modify names the text's colour, which a label made in code leaves unnamed.
         t.modify("Width", "80");
       },
       [](Unchanged& t) { t.modify("Height", "0"); }},
      {"Modify of a rectangle, Height 0", [](Unchanged& t) { t.selectAlone(t.rect(100, 100, 60, 40)); },
       [](Unchanged& t) { t.modify("Height", "0"); }},
      {"Modify of a rectangle, Ok with its values", [](Unchanged& t) { t.selectAlone(t.rect(100, 100, 60, 40)); },
       [](Unchanged& t) { t.modify("Width", "60.00"); }},
      {"the colour the objects have",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.editor_->selectIcon(t.line(200, 100, 60, 40), 1, 0);
       },
       [](Unchanged& t) { t.palette("black"); }},
      {"a band around the objects already selected",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.editor_->selectIcon(t.rect(200, 100, 60, 40), 1, 0);
       },
       [](Unchanged& t) { t.pressDragRelease(60, 60, 300, 200); }},
      {"a move back to where it began", [](Unchanged& t) { t.selectAlone(t.rect(100, 100, 60, 40)); },
       [](Unchanged& t) { t.dragAwayAndBack(130, 120); }},
      {"a resize back to the box it began from", [](Unchanged& t) { t.selectAlone(t.line(100, 100, 60, 40)); },
       [](Unchanged& t) { t.dragAwayAndBack(160, 140); }},
      // A panel icon keeps a whole copy: laid out by a first resize, then resized back again.
      {"a panel icon resized back to the box it began from",
       [](Unchanged& t) {
         t.selectAlone(t.label(100, 100, 40));
         t.dragAwayAndBack(180, 140);
       },
       [](Unchanged& t) { t.dragAwayAndBack(180, 140); }},
      {"a vertex dragged back to its place",
       [](Unchanged& t) {
         t.selectAlone(t.polyline(100, 100, 200, 160, 300, 100));
         t.doubleClick(200, 130);
         ASSERT_EQ(t.frame(0)->size(), 11u);
       },
       [](Unchanged& t) { t.dragAwayAndBack(200, 160); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    Unchanged t;
    t.SetUp();
    row.make(t);
    const unsigned groups = t.editor_->actionsDone().size();
    const int undone = t.editor_->redoIndex();
    const std::string before = t.drawing();
    row.run(t);
    EXPECT_EQ(t.drawing(), before);
    EXPECT_EQ(t.editor_->actionsDone().size(), groups);
    EXPECT_EQ(t.editor_->redoIndex(), undone);
    EXPECT_EQ(t.boxes_, std::vector<std::string>{});
    t.TearDown();
  }
}

}  // namespace

// DrawEditor's history holds only steps that change something: a command, a drag or a Modify that
// leaves every object as it was records nothing, so that no Undo does nothing, and one that changes
// a little is recorded.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/labelicon.h"
#include "kelvarin/drawarc.h"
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
  // The stored form rounds a polyline's steps, which are floats: they are added to the last digit.
  std::string drawing() const {
    std::ostringstream text;
    text.precision(9);
    const OrderedCltn& icons = editor_->drawingIcons();
    for (unsigned i = 0; i < icons.size(); ++i) {
      const Object* icon = icons.atIndex(static_cast<int>(i));
      icon->storeText(text);
      if (!icon->isKindOf(class_PolyLine)) continue;
      const PolyLine& line = *static_cast<const PolyLine*>(icon);
      for (int k = 1; k <= line.pointCount(); ++k) {
        double dx, dy;
        line.point(k, dx, dy);
        text << ' ' << dx << ' ' << dy;
      }
    }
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
  // Pressed at the point, held past the drag delay, dragged away and back, and released there or
  // (dx, dy) off it.
  void dragAwayAndBack(double x, double y, double dx = 0, double dy = 0) {
    press(x, y);
    wait();
    dragTo(x + 40, y + 28);
    dragTo(x + dx, y + dy);
    release(x + dx, y + dy);
  }
  void selectAlone(DrawingObject* icon) { editor_->selectIcon(icon, 0, 0); }
  DrawingObject* label(double x, double y, double height) {
    DrawingObject* icon = new LabelIcon(x, y, 80, height, 8);
    editor_->addDrawingIcon(icon);
    return icon;
  }
};

void selectAll(Unchanged& t) { t.editor_->selectIcons(t.editor_->drawingIcons(), 0); }
DrawingObject* coloured(DrawingObject* icon, const char* colour) {
  icon->foreground(String(colour));
  return icon;
}
// A rectangle and a line of the colours, grouped, the group selected.
std::function<void(Unchanged&)> groupOf(const char* rectangle, const char* line) {
  return [rectangle, line](Unchanged& t) {
    coloured(t.rect(100, 100, 60, 40), rectangle);
    coloured(t.line(200, 100, 60, 40), line);
    selectAll(t);
    ASSERT_EQ(t.editor_->groupIcons(-1), 1);
  };
}
// A label whose text has the colour and a red rectangle, both selected.
std::function<void(Unchanged&)> labelAndRedRectangle(const char* text) {
  return [text](Unchanged& t) {
    coloured(t.label(300, 150, 24), text);
    coloured(t.rect(100, 100, 60, 40), "red");
    selectAll(t);
  };
}

// Drawings that a step and its twin both start from: one object selected alone.
void aRectangle(Unchanged& t) { t.selectAlone(t.rect(100, 100, 60, 40)); }
void aLine(Unchanged& t) { t.selectAlone(t.line(100, 100, 60, 40)); }
// The first Modify names the text's colour, which a label made in code leaves unnamed.
void aModifiedLabel(Unchanged& t) {
  t.selectAlone(t.label(300, 150, 24));
  t.modify("Width", "80");
}
// A panel icon keeps a whole copy: laid out by a first resize.
void aResizedLabel(Unchanged& t) {
  t.selectAlone(t.label(100, 100, 40));
  t.dragAwayAndBack(180, 140);
}
void aStateIndicator(Unchanged& t) {
  aRectangle(t);
  t.editor_->activateIcon(0);
}
void aPolylineWithHandles(Unchanged& t) {
  t.selectAlone(t.polyline(100, 100, 200, 160, 300, 100));
  t.doubleClick(200, 130);
  ASSERT_EQ(t.frame(0)->size(), 11u);
}

// The ellipse of the arc's box (300, 200, 200, 96) has angle 0 at (500, 248), 90 at (400, 200),
// 180 at (300, 248) and -90 at (400, 296), all on the lattice of snap steps; the quarter arc starts
// at 0.
void quarterArc(Unchanged& t) {
  DrawArc* arc = new DrawArc(300, 200, 200, 96, String("black"), 0, 90);
  t.editor_->addDrawingIcon(arc);
  t.selectAlone(arc);
  t.doubleClick(400, 248);
  ASSERT_EQ(t.frame(0)->size(), 10u);
}
// The arc's start handle dragged through the points, released on the last.
void dragStart(Unchanged& t, const std::vector<FloatPoint>& through) {
  t.press(500, 248);
  t.wait();
  for (const FloatPoint& p : through) t.dragTo(p.x(), p.y());
  t.release(through.back().x(), through.back().y());
}

// Each step that leaves every object as it was sits beside a twin that changes a little: the first
// records nothing, so that no Undo does nothing; the twin is recorded as one step, which Undo and
// Redo replay exactly. A check that took a change for none fails on the twin.
TEST(DrawUnchanged, OnlyAStepThatChangesSomethingIsRecorded) {
  const struct Row {
    const char* step;
    std::function<void(Unchanged&)> make;  // the drawing and the selection
    std::function<void(Unchanged&)> run;   // the step
    bool changes;
  } rows[] = {
      {"Bubble Up of the topmost objects",
       [](Unchanged& t) {
         t.rect(100, 100, 60, 40);
         t.selectAlone(t.rect(200, 100, 60, 40));
         t.editor_->selectIcon(t.rect(300, 100, 60, 40), 1, 0);
       },
       [](Unchanged& t) { t.tool("Bubble Up"); }, false},
      {"Bubble Up of the topmost object and one below another",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.rect(200, 100, 60, 40);
         t.editor_->selectIcon(t.rect(300, 100, 60, 40), 1, 0);
       },
       [](Unchanged& t) { t.tool("Bubble Up"); }, true},
      {"Bubble Down of the lowest object",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.rect(200, 100, 60, 40);
       },
       [](Unchanged& t) { t.tool("Bubble Down"); }, false},
      {"Bubble Down of the object above it",
       [](Unchanged& t) {
         t.rect(100, 100, 60, 40);
         t.selectAlone(t.rect(200, 100, 60, 40));
       },
       [](Unchanged& t) { t.tool("Bubble Down"); }, true},
      {"Rotate of a label", [](Unchanged& t) { t.selectAlone(t.label(300, 150, 24)); },
       [](Unchanged& t) { t.tool("Rotate"); }, false},
      {"Rotate of a label and a line",
       [](Unchanged& t) {
         t.label(300, 150, 24);
         t.line(100, 300, 60, 20);
         selectAll(t);
       },
       [](Unchanged& t) { t.tool("Rotate"); }, true},
      {"Unrotate of two labels",
       [](Unchanged& t) {
         t.label(300, 150, 24);
         t.label(100, 150, 30);
         selectAll(t);
       },
       [](Unchanged& t) { t.tool("Unrotate"); }, false},
      {"Unrotate of a label and a rectangle",
       [](Unchanged& t) {
         t.label(300, 150, 24);
         t.rect(100, 300, 60, 40);
         selectAll(t);
       },
       [](Unchanged& t) { t.tool("Unrotate"); }, true},
      {"Modify of a label, Height 0", aModifiedLabel, [](Unchanged& t) { t.modify("Height", "0"); }, false},
      {"Modify of a label, Height 30", aModifiedLabel, [](Unchanged& t) { t.modify("Height", "30"); }, true},
      {"Modify of a rectangle, Height 0", aRectangle, [](Unchanged& t) { t.modify("Height", "0"); }, false},
      {"Modify of a rectangle, Height 41", aRectangle, [](Unchanged& t) { t.modify("Height", "41"); }, true},
      {"Modify of a rectangle, Ok with its values", aRectangle, [](Unchanged& t) { t.modify("Width", "60.00"); },
       false},
      {"Modify of a rectangle, Width 60.5", aRectangle, [](Unchanged& t) { t.modify("Width", "60.5"); }, true},
      // A panel icon that wraps a drawing: its shape and pens stay, its settings may not.
      {"Modify of a state indicator, Ok with its values", aStateIndicator,
       [](Unchanged& t) { t.modify("Width", "60"); }, false},
      {"Modify of a state indicator, the colours of a state", aStateIndicator,
       [](Unchanged& t) { t.modify("Fore,Blink 3", "red,blue"); }, true},
      {"the colour the objects have",
       [](Unchanged& t) {
         t.rect(100, 100, 60, 40);
         t.line(200, 100, 60, 40);
         selectAll(t);
       },
       [](Unchanged& t) { t.palette("black"); }, false},
      {"a colour one of the objects lacks",
       [](Unchanged& t) {
         t.rect(100, 100, 60, 40);
         coloured(t.line(200, 100, 60, 40), "red");
         selectAll(t);
       },
       [](Unchanged& t) { t.palette("black"); }, true},
      {"the colour every member of a group has", groupOf("red", "red"), [](Unchanged& t) { t.palette("red"); },
       false},
      {"a colour the first member of a group has and the last lacks", groupOf("red", "black"),
       [](Unchanged& t) { t.palette("red"); }, true},
      // A colour reaches a label's text, not its frame.
      {"the colour of a label's text, with a rectangle of that colour", labelAndRedRectangle("red"),
       [](Unchanged& t) { t.palette("red"); }, false},
      {"a colour a label's text lacks, with a rectangle of that colour", labelAndRedRectangle("blue"),
       [](Unchanged& t) { t.palette("red"); }, true},
      {"a band around the objects already selected",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.editor_->selectIcon(t.rect(200, 100, 60, 40), 1, 0);
       },
       [](Unchanged& t) { t.pressDragRelease(60, 60, 300, 200); }, false},
      {"a band around the objects selected and one more",
       [](Unchanged& t) {
         t.selectAlone(t.rect(100, 100, 60, 40));
         t.editor_->selectIcon(t.rect(200, 100, 60, 40), 1, 0);
         t.rect(320, 100, 60, 40);
       },
       [](Unchanged& t) { t.pressDragRelease(60, 60, 400, 200); }, true},
      {"a move back to where it began", aRectangle, [](Unchanged& t) { t.dragAwayAndBack(130, 120); }, false},
      {"a move back to a snap step beside where it began", aRectangle,
       [](Unchanged& t) { t.dragAwayAndBack(130, 120, 4, 0); }, true},
      {"a resize back to the box it began from", aLine, [](Unchanged& t) { t.dragAwayAndBack(160, 140); }, false},
      {"a resize back to a snap step short of the box it began from", aLine,
       [](Unchanged& t) { t.dragAwayAndBack(160, 140, 0, -4); }, true},
      {"a panel icon resized back to the box it began from", aResizedLabel,
       [](Unchanged& t) { t.dragAwayAndBack(180, 140); }, false},
      {"a panel icon resized back to a snap step wider than the box it began from", aResizedLabel,
       [](Unchanged& t) { t.dragAwayAndBack(180, 140, 4, 0); }, true},
      {"a vertex dragged back to its place", aPolylineWithHandles, [](Unchanged& t) { t.dragAwayAndBack(200, 160); },
       false},
      {"a vertex dragged back to a snap step below its place", aPolylineWithHandles,
       [](Unchanged& t) { t.dragAwayAndBack(200, 160, 0, 4); }, true},
      // Its handle lands where it began; the step to the next vertex, off the lattice, a float's
      // rounding off.
      {"a vertex dragged back to its place before a vertex off the snap lattice",
       [](Unchanged& t) {
         t.selectAlone(t.polyline(100.37, 100, 200, 160, 300.13, 100));
         t.doubleClick(200, 130);
       },
       [](Unchanged& t) { t.dragAwayAndBack(200, 160); }, true},
      // The handle lands where it began in both; only the angles tell the whole turn.
      {"an arc's start dragged away and back to its place", quarterArc,
       [](Unchanged& t) { dragStart(t, {{400, 296}, {500, 248}}); }, false},
      {"an arc's start dragged a whole turn round to its place", quarterArc,
       [](Unchanged& t) { dragStart(t, {{400, 296}, {300, 248}, {400, 200}, {500, 248}}); }, true},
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
    const std::string after = t.drawing();
    EXPECT_EQ(t.boxes_, std::vector<std::string>{});
    if (!row.changes) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(t.editor_->actionsDone().size(), groups);
      EXPECT_EQ(t.editor_->redoIndex(), undone);
    } else {
      EXPECT_NE(after, before);
      EXPECT_EQ(t.editor_->actionsDone().size(), groups + 1);
      EXPECT_EQ(t.editor_->redoIndex(), undone + 1);
      t.editor_->undoLast();
      EXPECT_EQ(t.drawing(), before);
      t.editor_->redoNext();
      EXPECT_EQ(t.drawing(), after);
    }
    t.TearDown();
  }
}

}  // namespace

// Activate in the drawing editor: every imported drawing is wrapped in a state indicator in its
// place and given back by Undo, an object that cannot be wrapped stays in the drawing, and a
// wrapped object whose members are mirrored flips and resizes as the object alone does, each step
// undone exactly.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dynicon.h"
#include "kelvarin/drawline.h"
#include "platform/dialogs/file_dialog.h"
#include "tests/guiEdt/drawedt_support.h"
#include "tests/zun/raised.h"
#include "zun/error.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;

// Rounding allowed between pictures, in view units.
constexpr double kTolerance = 0.002;

// The world boxes of the plain drawing objects that the object draws, in painting order.
void collectLeaves(const DrawingObject& object, double ox, double oy, std::vector<FloatRect>& out) {
  if (!object.isKindOf(class_CompositeIcon)) {
    const FloatRect b = boxOf(&object);
    out.emplace_back(b.origin().x() + ox, b.origin().y() + oy, b.width(), b.height());
    return;
  }
  const CompositeIcon& group = static_cast<const CompositeIcon&>(object);
  for (unsigned i = 0; i < group.size(); ++i)
    collectLeaves(*group.atIndex(static_cast<int>(i)), ox + group.x(), oy + group.y(), out);
}

// What the drawing draws: the objects' kinds and their leaves' boxes, then the selected indexes
// with the boxes their frames show.
struct Picture {
  std::vector<std::string> kinds;
  std::vector<FloatRect> leaves;
  std::vector<int> selected;
};

// Empty when the leaves agree within the tolerance; otherwise how far each differing one is off.
std::string differences(const std::vector<FloatRect>& a, const std::vector<FloatRect>& b) {
  if (a.size() != b.size()) return "another number of leaves";
  std::ostringstream out;
  for (size_t i = 0; i < a.size(); ++i) {
    const FloatRect &p = a[i], &q = b[i];
    const double off = std::max({std::fabs(p.origin().x() - q.origin().x()), std::fabs(p.origin().y() - q.origin().y()),
                                 std::fabs(p.width() - q.width()), std::fabs(p.height() - q.height())});
    if (off > kTolerance) out << "leaf " << i << " " << off << " off; ";
  }
  return out.str();
}

std::string differences(const Picture& a, const Picture& b) {
  return std::string(a.kinds != b.kinds ? "other objects; " : "") +
         (a.selected != b.selected ? "another selection; " : "") + differences(a.leaves, b.leaves);
}

// In the panel editor, which imports DXF files.
class DrawActivateTest : public drawedttest::PanelEdtBoxTest {
 public:
  DrawingObject* object(int i) const { return static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(i)); }
  Picture picture() const {
    Picture p;
    const OrderedCltn& icons = editor_->drawingIcons();
    for (unsigned i = 0; i < icons.size(); ++i) {
      p.kinds.push_back(object(static_cast<int>(i))->className());
      collectLeaves(*object(static_cast<int>(i)), 0, 0, p.leaves);
    }
    for (unsigned i = 0; i < editor_->selectedIcons().size(); ++i) {
      p.selected.push_back(icons.indexOf(*frame(static_cast<int>(i))->target()));
      p.leaves.push_back(boxOf(frame(static_cast<int>(i))).normalized());
    }
    return p;
  }
  // The leaves and the frames, whatever wraps the objects.
  std::vector<FloatRect> drawn() const { return picture().leaves; }
  // The DXF text imported as a new drawing, selected; its console lines are kept off the output.
  void import(const std::string& text) {
    const std::string path = testing::TempDir() + "activate.dxf";
    std::ofstream(path) << text;
    importFile(path);
    std::remove(path.c_str());
  }
  void importFile(const std::string& path) {
    std::ostringstream printed;
    std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
    panel_->importDxfFile(String(path.c_str()));
    std::cout.rdbuf(saved);
  }
  void tool(const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  }
  // A drag of the selected frame's handle at the fractions of its box as seen (0, 0 the top left
  // corner) to the point; the frame must take a new size.
  void dragHandle(double fx, double fy, double x, double y) {
    const FloatRect b = boxOf(frame(0)).normalized();
    const double hx = b.origin().x() + fx * b.width(), hy = b.origin().y() + fy * b.height();
    ASSERT_NE(frame(0)->hitHandle(hx, hy), 0);
    pressDragRelease(hx, hy, x, y);
    EXPECT_NE(boxOf(frame(0)).normalized().width() * boxOf(frame(0)).normalized().height(), b.width() * b.height());
  }
};

// A closed polyline of six vertices: a layer group holding it, scaled into the world, answers
// its box a rounding error off wherever it is placed.
std::string sixVertices() {
  const double points[6][2] = {{-12.5, 31.7}, {40.3, -7.9}, {18.1, 44.6}, {-33.2, 12.9}, {9.7, -41.3}, {27.4, 3.3}};
  std::string text = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n";
  for (const auto& p : points)
    text += "0\nVERTEX\n8\n0\n10\n" + std::to_string(p[0]) + "\n20\n" + std::to_string(p[1]) + "\n";
  return text + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
}

// Every drawing imported from the project's DXF files and the six vertices is wrapped where it
// was drawn, recorded, and given back by Undo and Deactivate; Redo wraps it again.
TEST_F(DrawActivateTest, ActivateWrapsEveryImportedDrawingAndUndoGivesItBack) {
  std::vector<std::string> files;
  for (const char* folder : {QOR_DXF_FILES, QOR_DXF_CORPUS})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".dxf") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  files.push_back("");
  int wrapped = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file.empty() ? "six vertices" : file);
    if (file.empty()) import(sixVertices());
    else importFile(file);
    if (editor_->selectedIcons().size() != 1) continue;  // nothing drawn
    DrawingObject* drawing = frame(0)->target();
    const Picture before = picture();
    const unsigned groups = editor_->actionsDone().size();
    const Raised raised = raisedBy([&] { editor_->activateIcon(1); });
    ASSERT_FALSE(raised.thrown) << raised.message;
    ASSERT_TRUE(frame(0)->target()->isMemberOf(class_SolidActive));
    EXPECT_EQ(static_cast<SolidActive*>(frame(0)->target())->icon(), drawing);
    EXPECT_EQ(editor_->actionsDone().size(), groups + 1);
    EXPECT_EQ(differences(drawn(), before.leaves), "");
    editor_->undoLast();
    EXPECT_EQ(differences(picture(), before), "");
    EXPECT_EQ(frame(0)->target(), drawing);
    editor_->redoNext();
    editor_->deactivateIcon(1);
    EXPECT_EQ(differences(picture(), before), "");
    editor_->deleteIcons(1);
    ++wrapped;
  }
  EXPECT_EQ(wrapped, static_cast<int>(files.size()) - 1);  // one seed holds no drawing
}

// A rectangle that cannot be moved, as an object that cannot be wrapped.
class PinnedRect : public DrawRect {
 public:
  using DrawRect::DrawRect;
  void moveBy(double, double) override { QOR_ASSERT_TEXT(0, "pinned"); }
};

// The indicator is built before the object leaves the drawing: one that cannot be wrapped stays
// in its place, selected, and nothing is recorded.
TEST_F(DrawActivateTest, AnObjectThatCannotBeWrappedStaysInTheDrawing) {
  rect(100, 100, 40, 30);
  DrawRect* pinned = new PinnedRect(200, 100, 40, 30, String("black"));
  editor_->addDrawingIcon(pinned);
  press(220, 115), release(220, 115);
  const Picture before = picture();
  const unsigned groups = editor_->actionsDone().size();
  EXPECT_TRUE(raisedBy([&] { editor_->activateIcon(1); }).thrown);
  EXPECT_EQ(differences(picture(), before), "");
  EXPECT_EQ(object(1), pinned);
  EXPECT_EQ(editor_->actionsDone().size(), groups);
  editor_->undoLast();
  EXPECT_EQ(editor_->selectedIcons().size(), 0u);
  EXPECT_TRUE(boxes_.empty());
}

// One DXF square of four lines, which the import mirrors upright: its layer's box has a
// negative height.
const char kSquare[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
    "0\nLINE\n8\n0\n10\n100\n20\n0\n11\n100\n21\n100\n"
    "0\nLINE\n8\n0\n10\n100\n20\n100\n11\n0\n21\n100\n"
    "0\nLINE\n8\n0\n10\n0\n20\n100\n11\n0\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// One row: the object is made and selected, then the steps run on it alone and, in a second
// editor, on it activated. Both must draw the same, and the Undos of the steps, and of Activate,
// must give back what was drawn before.
struct MirroredCase {
  const char* what;
  std::function<void(DrawActivateTest&)> make;
  std::function<void(DrawActivateTest&)> steps;
  int recorded;  // the groups the steps record
};

class ActivateRun : public DrawActivateTest {
 public:
  void TestBody() override {}
  using DrawActivateTest::SetUp;
  using DrawActivateTest::TearDown;
};

TEST(DrawActivateMirrored, AWrappedObjectFlipsAndResizesAsItDoesAloneAndIsUndoneExactly) {
  auto rectangle = [](DrawActivateTest& t) { t.rect(100, 100, 40, 30), t.press(120, 115), t.release(120, 115); };
  const MirroredCase cases[] = {
      {"a rectangle flipped horizontally", rectangle, [](DrawActivateTest& t) { t.tool("Flip Horizontal"); }, 1},
      {"a filled rectangle drawn upwards, flipped vertically",
       [](DrawActivateTest& t) {
         t.editor_->addDrawingIcon(new class FillRect(100, 132, 40, -32, String("black")));
         t.press(120, 115), t.release(120, 115);
       },
       [](DrawActivateTest& t) { t.tool("Flip Vertical"); }, 1},
      {"a flipped rectangle resized by its right handle",
       [rectangle](DrawActivateTest& t) {
         rectangle(t);
         t.frame(0)->flipHorizontal();
       },
       [](DrawActivateTest& t) { t.dragHandle(1, 0.5, 160, 115); }, 1},
      {"an imported square, its corner handle dragged towards the middle",
       [](DrawActivateTest& t) { t.import(kSquare); },
       [](DrawActivateTest& t) {
         const FloatPoint middle = boxOf(t.frame(0)).center();
         t.dragHandle(1, 1, middle.x(), middle.y());
       },
       1},
      {"a rectangle flipped both ways and moved", rectangle,
       [](DrawActivateTest& t) {
         t.tool("Flip Horizontal");
         t.tool("Flip Vertical");
         t.pressDragRelease(120, 115, 160, 155);
       },
       3},
  };
  for (const MirroredCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FloatRect> alone;
    for (const bool activated : {false, true}) {
      SCOPED_TRACE(activated ? "activated" : "alone");
      ActivateRun t;
      t.SetUp();
      c.make(t);
      const Picture start = t.picture();
      if (activated) t.editor_->activateIcon(1);
      const Picture before = t.picture();
      const unsigned groups = t.editor_->actionsDone().size();
      c.steps(t);
      EXPECT_EQ(t.editor_->actionsDone().size(), groups + c.recorded);
      if (!activated) alone = t.drawn();
      EXPECT_EQ(differences(t.drawn(), alone), "");
      for (int i = 0; i < c.recorded; ++i) t.editor_->undoLast();
      EXPECT_EQ(differences(t.picture(), before), "");
      if (activated) t.editor_->undoLast();
      EXPECT_EQ(differences(t.picture(), start), "");
      t.TearDown();
    }
  }
}

}  // namespace

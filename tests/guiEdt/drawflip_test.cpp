// Flips in the panel editor of drawings without width or height and of every project drawing,
// alone and activated, of imported flat arcs and of trend charts: each mirrors what it flips, and
// Undo and Redo give back every object's box and colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/trend.h"
#include "gui/trendgrid.h"
#include "gui/trendline.h"
#include "tests/guiEdt/drawedt_support.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;

// Rounding allowed between pictures, in view units.
constexpr double kTolerance = 0.002;

// Every object the drawing holds, groups and their members alike, in painting order: its world
// box and its colour.
struct Part {
  FloatRect box;
  std::string colour;
  bool leaf;
};

void partsOf(const DrawingObject& object, double ox, double oy, std::vector<Part>& out) {
  const FloatRect b = boxOf(&object);
  const bool group = object.isKindOf(class_CompositeIcon);
  out.push_back({FloatRect(b.rawOrigin().x() + ox, b.rawOrigin().y() + oy, b.width(), b.height()),
                 group ? "" : object.foreground().chars(), !group});
  if (!group) return;
  const CompositeIcon& members = static_cast<const CompositeIcon&>(object);
  for (unsigned i = 0; i < members.size(); ++i)
    partsOf(*members.atIndex(static_cast<int>(i)), ox + members.x(), oy + members.y(), out);
}

// Empty when both hold the same objects within the tolerance; otherwise how far they differ.
std::string differences(const std::vector<Part>& expected, const std::vector<Part>& got) {
  if (expected.size() != got.size()) return "another number of objects";
  std::ostringstream out;
  for (size_t i = 0; i < got.size(); ++i) {
    const FloatRect &p = expected[i].box, &q = got[i].box;
    const double off = std::max({std::fabs(p.rawOrigin().x() - q.rawOrigin().x()),
                                 std::fabs(p.rawOrigin().y() - q.rawOrigin().y()), std::fabs(p.width() - q.width()),
                                 std::fabs(p.height() - q.height())});
    if (off > kTolerance) out << "object " << i << " " << off << " off; ";
    if (expected[i].colour != got[i].colour) out << "object " << i << " " << got[i].colour << "; ";
  }
  return out.str();
}

bool isTool(const std::string& step) {
  return step.rfind("Flip", 0) == 0 || step == "Rotate" || step == "Unrotate";
}

// A whole panel editor per row of a table, set up as each test's own is for as long as it lives.
class FlipRun : public drawedttest::PanelEdtBoxTest {
 public:
  FlipRun() { SetUp(); }
  ~FlipRun() override { TearDown(); }
  void TestBody() override {}

  std::vector<Part> parts() const {
    std::vector<Part> out;
    const OrderedCltn& icons = editor_->drawingIcons();
    for (unsigned i = 0; i < icons.size(); ++i)
      partsOf(*static_cast<DrawingObject*>(icons.atIndex(static_cast<int>(i))), 0, 0, out);
    return out;
  }
  // The DXF text imported as a new drawing, selected; its console lines are kept off the output.
  void import(const std::string& text) {
    const std::string path = testing::TempDir() + "flip.dxf";
    std::ofstream(path) << text;
    std::ostringstream printed;
    std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
    panel_->importDxfFile(String(path.c_str()));
    std::cout.rdbuf(saved);
    std::remove(path.c_str());
  }
  void tool(const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  }
  // The selected frame's bottom right handle dragged to half its width and two thirds its height.
  void resizeByCorner() {
    const FloatRect b = boxOf(frame(0)).normalized();
    const double hx = b.rawOrigin().x() + b.width(), hy = b.rawOrigin().y() + b.height();
    ASSERT_NE(frame(0)->hitHandle(hx, hy), 0);
    pressDragRelease(hx, hy, hx - b.width() / 2, hy - b.height() / 3);
  }
  // Each step a tool's name, "Resize" or else a colour chosen, then checked; then the steps, each one
  // recorded group, are undone one by one back to the start and redone to the end, every object
  // compared with the drawing it must be.
  void runUndoneAndRedone(const std::vector<const char*>& steps, const std::function<void(const char*)>& check) {
    std::vector<std::vector<Part>> shots{parts()};
    for (const char* step : steps) {
      const unsigned groups = editor_->actionsDone().size();
      if (isTool(step)) {
        tool(step);
      } else if (step == std::string("Resize")) {
        resizeByCorner();
      } else {
        editor_->gui()->setCurrentColor(String(step));
        editor_->gui()->notifyCallbacks(ChangeColor, nil);
      }
      ASSERT_EQ(editor_->actionsDone().size(), groups + 1) << step;
      shots.push_back(parts());
      check(step);
    }
    for (size_t k = shots.size() - 1; k > 0; --k) {
      editor_->undoLast();
      EXPECT_EQ(differences(shots[k - 1], parts()), "") << "undone to step " << k - 1;
    }
    for (size_t k = 1; k < shots.size(); ++k) {
      editor_->redoNext();
      EXPECT_EQ(differences(shots[k], parts()), "") << "redone to step " << k;
    }
    EXPECT_EQ(boxes_, std::vector<std::string>{});
  }
};

// One row of steps, each a tool, "Resize" or a colour.
struct Steps {
  const char* what;
  std::vector<const char*> steps;
};

std::string coordinates(int code, double x, double y) {
  return std::to_string(code) + "\n" + std::to_string(x) + "\n" + std::to_string(code + 10) + "\n" +
         std::to_string(y) + "\n";
}

std::string line(double x1, double y1, double x2, double y2) {
  return "0\nLINE\n8\nWALL\n" + coordinates(10, x1, y1) + coordinates(11, x2, y2);
}

// Dots as a survey marks them: lines of no length and circles of radius 0.
std::string dots() {
  return "0\nLINE\n8\nDOTS\n" + coordinates(10, 20, 20) + coordinates(11, 20, 20) + "0\nCIRCLE\n8\nDOTS\n" +
         coordinates(10, 35, 80) + "40\n0\n";
}

std::string entities(const std::string& records) {
  return "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n0\nEOF\n";
}

// A drawing whose frame has no width (an upright wall and its dots) or no height (a flat line and
// its dots) flipped across that side, alone or activated: the wall stays, the dots go to their
// mirror images across the frame's line, and Undo puts them back. Activated, the indicator gave
// its drawing a factor of 1 there, and the dots stayed where they were, up to 1,728 view units
// from their images.
TEST(DrawFlip, AFlatDrawingMirrorsItsMarksActivatedOrNot) {
  const struct Row {
    const char* what;
    std::string drawing;
    const char* flip;
    bool activated;
  } rows[] = {
      {"an upright wall and dots, flipped horizontally", entities(line(60, 10, 60, 90) + dots()), "Flip Horizontal",
       false},
      {"the same activated", entities(line(60, 10, 60, 90) + dots()), "Flip Horizontal", true},
      {"a flat line and dots, flipped vertically", entities(line(10, 50, 90, 50) + dots()), "Flip Vertical", false},
      {"the same activated", entities(line(10, 50, 90, 50) + dots()), "Flip Vertical", true},
      {"dots alone activated, flipped horizontally", entities(dots()), "Flip Horizontal", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FlipRun t;
    t.import(row.drawing);
    ASSERT_EQ(t.editor_->selectedIcons().size(), 1u);
    if (row.activated) t.editor_->activateIcon(1);
    const bool horizontal = std::string(row.flip) == "Flip Horizontal";
    const FloatRect frame = t.frame(0)->frameRect();
    ASSERT_EQ(horizontal ? frame.width() : frame.height(), 0) << "the frame has no size that way";
    const std::vector<Part> before = t.parts();
    t.runUndoneAndRedone({row.flip}, [&](const char*) {
      const std::vector<Part> after = t.parts();
      double farthest = 0;
      for (size_t i = 0; i < before.size(); ++i) {
        if (!before[i].leaf) continue;
        const FloatPoint b = before[i].box.center(), a = after[i].box.center();
        const FloatPoint image = horizontal ? FloatPoint(2 * frame.rawOrigin().x() - b.x(), b.y())
                                            : FloatPoint(b.x(), 2 * frame.rawOrigin().y() - b.y());
        farthest = std::max(farthest, std::hypot(a.x() - image.x(), a.y() - image.y()));
      }
      EXPECT_LE(farthest, kTolerance) << "the farthest object from its mirror image, in view units";
    });
  }
}

// Every DXF file of the project's, flipped each way alone and then activated: activated, the
// drawing flips as it does alone, and each flip is undone. Activated, the marks of a drawing of no
// width stayed where they were (740.6 view units off in marks.dxf), and both flips of flat_arcs.dxf
// were undone 91.7 off.
TEST(DrawFlip, EveryProjectDrawingFlipsAsItDoesAloneWhenActivated) {
  std::vector<std::string> files;
  for (const char* folder : {QOR_DXF_FILES, QOR_DXF_CORPUS})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".dxf") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    FlipRun t;
    t.import(text.str());
    if (t.editor_->selectedIcons().size() != 1) continue;  // nothing drawn
    const std::vector<Part> before = t.parts();
    for (const char* flip : {"Flip Horizontal", "Flip Vertical"}) {
      SCOPED_TRACE(flip);
      t.tool(flip);
      const std::vector<Part> alone = t.parts();
      t.editor_->undoLast();
      EXPECT_EQ(differences(before, t.parts()), "");
      t.editor_->activateIcon(1);
      const std::vector<Part> wrapped = t.parts();
      t.tool(flip);
      std::vector<Part> activated = t.parts();
      activated.erase(activated.begin());  // the indicator
      EXPECT_EQ(differences(alone, activated), "");
      t.editor_->undoLast();
      EXPECT_EQ(differences(wrapped, t.parts()), "");
      t.editor_->undoLast();
    }
  }
}

// An arc that an insert's overflowing scale leaves with an ellipse of no width. A flip gave that
// ellipse its tight box, through which the arc then drew only a part: each flip shortened it
// (by 107.4, 44.4 and 18.3 view units) and Undo left it 91.7 short; a resize and a turn were
// undone about 100 off. Flipped and turned it keeps its length, and every step is undone.
TEST(DrawFlip, AnImportedFlatArcKeepsItsLengthAndIsUndone) {
  const std::string flatArc =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nARC\n40\n10\n50\n10\n51\n170\n0\nENDBLK\n0\nENDSEC\n" +
      entities("0\nINSERT\n8\n0\n2\nB\n41\n0\n42\n1e300\n" + line(0, 0, 40, 0));
  const Steps rows[] = {
      {"flipped horizontally", {"Flip Horizontal"}},
      {"flipped vertically", {"Flip Vertical"}},
      {"flipped horizontally twice", {"Flip Horizontal", "Flip Horizontal"}},
      {"turned and flipped", {"Rotate", "Flip Vertical", "Unrotate"}},
      {"resized and flipped", {"Resize", "Flip Horizontal"}},
  };
  for (const Steps& row : rows) {
    SCOPED_TRACE(row.what);
    FlipRun t;
    t.import(flatArc);
    ASSERT_EQ(t.editor_->selectedIcons().size(), 1u);
    std::vector<Part> before = t.parts();
    t.runUndoneAndRedone(row.steps, [&](const char* step) {
      const std::vector<Part> after = t.parts();
      if (!isTool(step)) {
        before = after;  // the lengths a resize gives are those the flips must keep
        return;
      }
      for (size_t i = 0; i < before.size(); ++i) {
        const FloatRect &a = before[i].box, &b = after[i].box;
        EXPECT_NEAR(std::hypot(a.width(), a.height()), std::hypot(b.width(), b.height()), kTolerance)
            << "object " << i << " keeps its length " << step;
      }
    });
  }
}

// A trend chart with a curve, flipped: its line lies inside the grid as before, the limit lines
// keep a colour chosen for the chart, and Undo gives back its size and colours. The line was set
// 2 units inside the flipped grid the wrong way, and the chart came back 4 to 12 units larger;
// the limit lines went back to the limit colours at each flip.
TEST(DrawFlip, ATrendFlippedKeepsItsSizeAndColours) {
  const Steps rows[] = {
      {"flipped horizontally", {"Flip Horizontal"}},
      {"flipped vertically", {"Flip Vertical"}},
      {"flipped both ways", {"Flip Horizontal", "Flip Vertical"}},
      {"coloured and flipped", {"red", "Flip Horizontal", "Flip Vertical"}},
  };
  for (const Steps& row : rows) {
    SCOPED_TRACE(row.what);
    FlipRun t;
    Trend* trend = new Trend(100, 100, 80, 60, 10);
    trend->setRange(0, 100, 30, 70);
    for (double v : {10, 50, 90, 40}) trend->addValue(v);
    t.editor_->addDrawingIcon(trend);
    t.editor_->selectIcon(trend, 0, 0);
    const FloatRect seen = boxOf(trend).normalized();
    t.runUndoneAndRedone(row.steps, [&](const char* step) {
      EXPECT_EQ(differences({{seen, "", false}}, {{boxOf(trend).normalized(), "", false}}), "")
          << "the chart's box as seen, after " << step;
      const FloatRect grid = boxOf(&trend->grid()).normalized(), line = boxOf(&trend->line()).normalized();
      EXPECT_NEAR(line.rawOrigin().x(), grid.rawOrigin().x() + 2, kTolerance) << "the line inside the grid";
      EXPECT_NEAR(line.width(), grid.width() - 4, kTolerance) << "the line inside the grid";
      EXPECT_NEAR(line.height(), grid.height() - 4, kTolerance) << "the line inside the grid";
      for (unsigned i = 0; row.steps.front() == std::string("red") && i < trend->grid().size(); ++i)
        EXPECT_STREQ(trend->grid().atIndex(static_cast<int>(i))->foreground().chars(), "red") << "grid part " << i;
    });
  }
}

}  // namespace

// The panel drawing editor: its panel kinds, the DXF and GIF imports and the Kernel window.
#include <gd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dynicon.h"
#include "gui/kernel.h"
#include "gui/labelicon.h"
#include "gui/slidericon.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/pulldown.h"
#include "platform/dialogs/file_dialog.h"
#include "tests/guiEdt/drawedt_support.h"
#include "zun/storetext.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawEdtBoxTest;
using drawedttest::DrawingObject;

// A GIF of the size, written by gd into the test's temporary directory.
std::string writeGif(const std::string& name, int width, int height) {
  gdImagePtr image = gdImageCreate(width, height);
  const int white = gdImageColorAllocate(image, 255, 255, 255);
  const int red = gdImageColorAllocate(image, 255, 0, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) gdImageSetPixel(image, x, y, (x + y) % 3 == 0 ? red : white);
  int size = 0;
  void* bytes = gdImageGifPtr(image, &size);
  const std::string path = testing::TempDir() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes, 1, static_cast<size_t>(size), file);
  std::fclose(file);
  gdFree(bytes);
  gdImageDestroy(image);
  return path;
}

class QorDrawEditorTest : public DrawEdtBoxTest {
 public:
  // The plain editor the base makes goes, with its window, before the panel editor comes.
  QorDrawEditorTest() {
    delete editor_;
    delete top_;
    top_ = new CppTopLevel("panel drawing");
    editor_ = panel_ = new QorDrawEditor(top_, String(""), 0);
  }
  void SetUp() override {
    DrawEdtBoxTest::SetUp();
    platform::setFileDialogResponder([this](const OPENFILENAMEA&) { return chosen_; });
  }
  void TearDown() override {
    platform::setFileDialogResponder(nullptr);
    DrawEdtBoxTest::TearDown();
  }
  // The last object of the drawing.
  DrawingObject* last() const {
    const OrderedCltn& icons = editor_->drawingIcons();
    return static_cast<DrawingObject*>(icons.atIndex(static_cast<int>(icons.size()) - 1));
  }
  unsigned kernelIcons() const { return static_cast<unsigned>(panel_->kernel()->drawPanel()->icons()->size()); }

  QorDrawEditor* panel_;
  std::string chosen_;
};

struct KindCase {
  const char* kind;
  const char* className;
  FloatRect box;
};

TEST_F(QorDrawEditorTest, EachKindMakesItsPanelIconAndActiveIconsRepeatsTheLast) {
  // Right after opening, the tool makes a label.
  std::unique_ptr<ActiveIcon> first(panel_->newActiveIcon(String("Active Icons")));
  EXPECT_TRUE(first->isMemberOf(class_LabelIcon));
  EXPECT_EQ(boxOf(first.get()), FloatRect(0, 0, 80, 24));
  EXPECT_EQ(static_cast<LabelIcon*>(first.get())->charWidth(), 8);

  const KindCase cases[] = {
      {"Label", "LabelIcon", FloatRect(0, 0, 80, 24)},     {"String", "StringIcon", FloatRect(0, 0, 80, 24)},
      {"Level", "LevelIcon", FloatRect(0, 0, 80, 80)},     {"Box", "FixedBox", FloatRect(0, 0, 24, 24)},
      {"Trend", "Trend", FloatRect(0, 0, 80, 80)},         {"Bar", "Istogramma", FloatRect(0, 0, 80, 80)},
      {"Text Input", "InputIcon", FloatRect(0, 0, 80, 24)}, {"Push Button", "CommandIcon", FloatRect(0, 0, 80, 24)},
      {"Slider", "SliderIcon", FloatRect(0, 0, 24, 80)},
  };
  PulldownMenu* insert = editor_->gui()->insertMenu();
  String text("Text");
  int previous = insert->indexOfChoice(&text);
  for (const KindCase& c : cases) {
    String kind(c.kind);
    const int index = insert->indexOfChoice(&kind);
    EXPECT_GT(index, previous) << c.kind;
    previous = index;
    std::unique_ptr<ActiveIcon> icon(panel_->newActiveIcon(kind));
    EXPECT_STREQ(icon->className(), c.className);
    EXPECT_EQ(panel_->currentKind(), kind);
  }
  std::unique_ptr<ActiveIcon> again(panel_->newActiveIcon(String("Active Icons")));
  ASSERT_TRUE(again->isMemberOf(class_SliderIcon));
  EXPECT_EQ(boxOf(again.get()), FloatRect(0, 0, 24, 80));
  EXPECT_EQ(static_cast<SliderIcon*>(again.get())->maximum(), 100);

  std::ostringstream errors;
  std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
  std::unique_ptr<ActiveIcon> unknown(panel_->newActiveIcon(String("Gauge")));
  std::cerr.rdbuf(saved);
  EXPECT_EQ(errors.str(), "Unknown active icon Gauge\n");
  EXPECT_TRUE(unknown->isMemberOf(class_LabelIcon));
  EXPECT_EQ(static_cast<LabelIcon*>(unknown.get())->charWidth(), 6);
}

// The tool bar's "Active Icons": the kind's dialog first, then the pointer places the icon.
TEST_F(QorDrawEditorTest, TheActiveIconsToolInsertsALabelThenTheKindChosenLast) {
  const auto insertWithTheTool = [this](double x, double y) {
    String label("Active Icons");
    editor_->gui()->notifyCallbacks(InsertIcon, &label);
    OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
    ASSERT_EQ(open->size(), 1u);
    DrawingObject* icon = static_cast<DrawingObject*>(open->atIndex(0));
    delete open;
    editor_->gui()->editDialog(icon)->notifyCallbacks(OkButtonPressed, nil);
    hover(x, y);
    press(x, y);
    release(x, y);
    ASSERT_EQ(last(), icon);
  };
  insertWithTheTool(100, 100);
  EXPECT_TRUE(last()->isMemberOf(class_LabelIcon));
  EXPECT_EQ(boxOf(last()), FloatRect(100, 100, 80, 24));

  PulldownMenu* insert = editor_->gui()->insertMenu();
  String slider("Slider");
  insert->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(insert->indexOfChoice(&slider) + 1)));
  OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
  ASSERT_EQ(open->size(), 1u);
  editor_->gui()->editDialog(static_cast<DrawingObject*>(open->atIndex(0)))->notifyCallbacks(CancelButtonPressed, nil);
  delete open;
  insertWithTheTool(300, 200);
  EXPECT_TRUE(last()->isMemberOf(class_SliderIcon));
  EXPECT_EQ(boxOf(last()), FloatRect(300, 200, 24, 80));
  EXPECT_EQ(editor_->drawingIcons().size(), 2u);
}

TEST_F(QorDrawEditorTest, InportDxfFitsTheUprightDrawingIntoTheMiddleOfTheWorld) {
  chosen_ = std::string(QOR_DXF_FILES) + "/every_kind.dxf";
  EXPECT_EQ(panel_->commandMenuPressed(String("Inport DXF")), 1);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  DynamicIcon* drawing = static_cast<DynamicIcon*>(last());
  double x, y, w, h;
  drawing->normalizedBoundingBox(x, y, w, h);
  const FloatRect world = graphic()->world();
  EXPECT_NEAR(x, 0.05 * world.width(), 1e-3);
  EXPECT_NEAR(y, 0.05 * world.height(), 1e-3);
  EXPECT_NEAR(w, 0.9 * world.width(), 1e-3);
  EXPECT_NEAR(h, 0.9 * world.height(), 1e-3);
  // The NOTES layer (the third with records): its text stays above its line.
  const CompositeIcon* notes = static_cast<const CompositeIcon*>(drawing->atIndex(2));
  ASSERT_TRUE(notes->atIndex(0)->isMemberOf(class_DrawString));
  double tx, ty, tw, th, lx, ly, lw, lh;
  notes->atIndex(0)->normalizedBoundingBox(tx, ty, tw, th);
  notes->atIndex(1)->normalizedBoundingBox(lx, ly, lw, lh);
  EXPECT_LT(ty + th, ly);
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
}

TEST_F(QorDrawEditorTest, InportDxfShowsWhatStoppedTheReadingAndWhatCannotBeOpen) {
  chosen_ = testing::TempDir() + "missing.dxf";
  panel_->commandMenuPressed(String("Inport DXF"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "File cannot be open\n" + chosen_);
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);

  chosen_ = testing::TempDir() + "broken.dxf";
  {
    std::ofstream out(chosen_);
    out << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n11\n5\n0\nENDSEC\n5\n1F\n";
  }
  std::ostringstream printed;
  std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
  std::streambuf* savedErr = std::cerr.rdbuf(printed.rdbuf());
  panel_->commandMenuPressed(String("Inport DXF"));
  std::cout.rdbuf(savedOut);
  std::cerr.rdbuf(savedErr);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].rfind("[PARSE ERROR] Unknown separator 5: 1F", 0), 0u) << boxes_[1];
  // What was read before the error is still imported.
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
  std::remove(chosen_.c_str());
}

// A turned text is drawn upright: the user is told once, after the drawing is in.
TEST_F(QorDrawEditorTest, InportDxfSaysAfterwardsWhatItDrawsOtherwise) {
  chosen_ = testing::TempDir() + "turned.dxf";
  {
    std::ofstream out(chosen_);
    out << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n40\n2\n1\nUP\n50\n90\n0\nLINE\n8\n0\n11\n9\n"
           "0\nENDSEC\n0\nEOF\n";
  }
  panel_->commandMenuPressed(String("Inport DXF"));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"1 turned text is drawn upright: a drawing's text cannot be turned.\n"}));
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
  std::remove(chosen_.c_str());
}

// A house of 8.35 x 6.2 units, its lower left corner at (x, y): walls, a door with its swing, a
// column, a room's name, a window inserted from a block, and the front wall's dimension.
std::string houseAt(double x, double y) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(2);
  const auto point = [&](int code, double px, double py) {
    text << code << "\n" << x + px << "\n" << code + 10 << "\n" << y + py << "\n";
  };
  const auto line = [&](double x1, double y1, double x2, double y2) {
    text << "0\nLINE\n8\nWALLS\n";
    point(10, x1, y1);
    point(11, x2, y2);
  };
  text << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nWINDOW\n10\n0\n20\n0\n0\nLINE\n11\n1.2\n0\nENDBLK\n0\nENDSEC\n"
       << "0\nSECTION\n2\nENTITIES\n";
  line(0, 0, 8.35, 0);
  line(8.35, 0, 8.35, 6.2);
  line(8.35, 6.2, 0, 6.2);
  line(0, 6.2, 0, 0);
  line(1.05, 0, 1.05, 0.9);
  text << "0\nARC\n8\nDOORS\n40\n0.9\n50\n0\n51\n90\n";
  point(10, 0.15, 0);
  text << "0\nCIRCLE\n8\nWALLS\n40\n0.15\n";
  point(10, 4.2, 3.1);
  text << "0\nTEXT\n8\nNOTES\n40\n0.3\n1\nKitchen\n";
  point(10, 5.1, 4.4);
  text << "0\nINSERT\n8\nWALLS\n2\nWINDOW\n";
  point(10, 3.4, 6.2);
  text << "0\nDIMENSION\n8\nDIMS\n70\n32\n";
  point(10, 0, -1);
  point(13, 0, 0);
  point(14, 8.35, 0);
  text << "0\nENDSEC\n0\nEOF\n";
  return text.str();
}

// Every object of the drawing, groups before their members: its box where it is drawn (a member
// lies relative to its group's position), and an arc's angles.
void collectShapes(const DrawingObject* icon, double dx, double dy, std::vector<double>& shapes) {
  double x, y, w, h;
  icon->normalizedBoundingBox(x, y, w, h);
  shapes.insert(shapes.end(), {dx + x, dy + y, w, h});
  if (icon->isMemberOf(class_DrawArc)) {
    shapes.push_back(static_cast<const DrawArc*>(icon)->startAngle());
    shapes.push_back(static_cast<const DrawArc*>(icon)->extentAngle());
  }
  if (icon->isKindOf(class_CompositeIcon))
    for (unsigned i = 0; i < static_cast<const CompositeIcon*>(icon)->size(); ++i)
      collectShapes(static_cast<const CompositeIcon*>(icon)->atIndex(static_cast<int>(i)), dx + icon->x(),
                    dy + icon->y(), shapes);
}

// Survey and site plans lie at coordinates like (512345.67, 5432109.87), where the drawing objects'
// single precision moved a point by up to a quarter of a unit: the house's corners did not meet and
// the door's swing left its leaf. Fitted to the world, it must be the house drawn near (0, 0).
TEST_F(QorDrawEditorTest, ADrawingFarFromTheOriginImportsAsTheSameDrawingNearIt) {
  std::vector<double> pictures[2];
  const double corners[2][2] = {{0, 0}, {512345.67, 5432109.87}};
  for (int i = 0; i < 2; ++i) {
    chosen_ = testing::TempDir() + "house.dxf";
    std::ofstream(chosen_) << houseAt(corners[i][0], corners[i][1]);
    std::ostringstream printed;
    std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
    panel_->commandMenuPressed(String("Inport DXF"));
    std::cout.rdbuf(savedOut);
    std::remove(chosen_.c_str());
    ASSERT_EQ(editor_->drawingIcons().size(), static_cast<unsigned>(i + 1));
    collectShapes(last(), 0, 0, pictures[i]);
  }
  ASSERT_EQ(pictures[1].size(), pictures[0].size());
  const FloatRect world = graphic()->world();
  const double rounding = 1e-6 * std::max(world.width(), world.height());
  for (size_t i = 0; i < pictures[0].size(); ++i) EXPECT_NEAR(pictures[1][i], pictures[0][i], rounding) << i;
}

// The fuzz seed turned.dxf, whose inserts have scales that are no number or overflow, once gave
// texts of no size: the drawing saved after the import did not open again.
TEST_F(QorDrawEditorTest, ADrawingImportedFromHostileScalesIsSavedAndOpensAgain) {
  chosen_ = std::string(QOR_DXF_CORPUS) + "/turned.dxf";
  std::ostringstream printed;
  std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
  panel_->commandMenuPressed(String("Inport DXF"));
  std::cout.rdbuf(savedOut);
  EXPECT_EQ(printed.str(), "Unknown layer 0\nBlock OUTER inserted at no finite scale: skipped\n");
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  const size_t shown = boxes_.size();
  const std::string path = testing::TempDir() + "imported.tvx";
  std::ostringstream imported, opened;
  storeObject(imported, editor_->drawingIcons());
  ASSERT_EQ(editor_->saveDrawing(String(path.c_str())), 1);
  editor_->openDrawing(String(path.c_str()));
  storeObject(opened, editor_->drawingIcons());
  EXPECT_EQ(boxes_.size(), shown);
  EXPECT_EQ(opened.str(), imported.str());
  std::remove(path.c_str());
}

// Chosen from the menu while pasted copies follow the pointer, an import met the paste's open
// action group: an assertion failed and the history no longer matched the drawing.
TEST_F(QorDrawEditorTest, ImportsWaitUntilAPasteIsPlaced) {
  rect(100, 100, 40, 20);
  press(120, 110), release(120, 110);
  editor_->copyIcons();
  editor_->pasteIcons();
  ASSERT_EQ(editor_->status(), DrawEditor::PastingIcons);
  chosen_ = std::string(QOR_DXF_FILES) + "/every_kind.dxf";
  panel_->commandMenuPressed(String("Inport DXF"));
  chosen_ = writeGif("small.gif", 30, 20);
  panel_->commandMenuPressed(String("Inport GIF"));
  const std::string notReady = "The editor isn't ready.\n Some operation must be completed.";
  EXPECT_EQ(boxes_, (std::vector<std::string>{notReady, notReady}));
  release(300, 300);
  EXPECT_EQ(editor_->drawingIcons().size(), 2u);
  editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().size(), 1u) << "the paste undone";
}

TEST_F(QorDrawEditorTest, InportGifKeepsASmallPictureAtTheVisibleTopLeftAndSqueezesALargeOne) {
  graphic()->setVerticalScroll(0.25, 0.5, 0);
  chosen_ = writeGif("small.gif", 30, 20);
  panel_->commandMenuPressed(String("Inport GIF"));
  ASSERT_TRUE(boxes_.empty()) << boxes_[0];
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  const FloatRect world = graphic()->world();
  EXPECT_EQ(boxOf(last()), FloatRect(0, 0.25 * world.height(), 30, 20));

  chosen_ = writeGif("large.gif", 600, 500);
  panel_->commandMenuPressed(String("Inport GIF"));
  // Half the world is in view each way.
  EXPECT_EQ(boxOf(last()), FloatRect(0, 0.25 * world.height(), 0.5 * world.width(), 0.5 * world.height()));

  chosen_ = testing::TempDir() + "missing.gif";
  panel_->commandMenuPressed(String("Inport GIF"));
  chosen_ = testing::TempDir() + "not a picture.gif";
  { std::ofstream(chosen_) << "GIF89a?"; }
  panel_->commandMenuPressed(String("Inport GIF"));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"File cannot be open\n" + testing::TempDir() + "missing.gif",
                                              "Invalid GIF file\n" + chosen_}));
  EXPECT_EQ(editor_->drawingIcons().size(), 2u);
}

TEST_F(QorDrawEditorTest, RunKernelKeepsOneWindowRebuiltFromTheDrawing) {
  EXPECT_EQ(panel_->kernel(), nullptr);
  rect(10, 10, 50, 40);
  editor_->addDrawingIcon(new LabelIcon(100, 100, 80, 24, 8));
  panel_->commandMenuPressed(String("Run Kernel"));
  ASSERT_NE(panel_->kernel(), nullptr);
  CppTopLevel* window = panel_->kernelWindow();
  EXPECT_EQ(kernelIcons(), 2u);
  // The kernel holds copies: the drawing keeps its own objects.
  EXPECT_NE(panel_->kernel()->drawPanel()->icons()->atIndex(0), editor_->drawingIcons().atIndex(0));

  line(0, 0, 30, 30);
  panel_->commandMenuPressed(String("Run Kernel"));
  EXPECT_EQ(panel_->kernelWindow(), window);
  EXPECT_EQ(kernelIcons(), 3u);

  // Its close box deletes the window; the next run makes a new one.
  window->notifyCallbacks(WindowManagerCloseRequest, nullptr);
  EXPECT_EQ(panel_->kernel(), nullptr);
  panel_->commandMenuPressed(String("Run Kernel"));
  EXPECT_NE(panel_->kernel(), nullptr);
  EXPECT_EQ(kernelIcons(), 3u);
  // The editor deletes the open window with itself (the leak check would see it otherwise).
}

TEST_F(QorDrawEditorTest, OtherCommandsAreThePlainEditors) {
  EXPECT_EQ(panel_->commandMenuPressed(String("Something else")), 0);
  EXPECT_EQ(panel_->commandMenuPressed(String("")), 0);
}

}  // namespace

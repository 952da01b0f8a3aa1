// The panel drawing editor: its panel kinds, the DXF and GIF imports and the Kernel window.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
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
#include "kelvarin/filemenu.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/pulldown.h"
#include "platform/dialogs/file_dialog.h"
#include "tests/guiEdt/drawedt_support.h"
#include "tests/kelvarin/file_selections.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/storetext.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;
using drawedttest::writeGif;

class QorDrawEditorTest : public drawedttest::PanelEdtBoxTest {
 public:
  void SetUp() override {
    PanelEdtBoxTest::SetUp();
    platform::setFileDialogResponder([this](const OPENFILENAMEA&) { return chosen_; });
  }
  void TearDown() override {
    platform::setFileDialogResponder(nullptr);
    PanelEdtBoxTest::TearDown();
  }
  // The last object of the drawing.
  DrawingObject* last() const {
    const OrderedCltn& icons = editor_->drawingIcons();
    return static_cast<DrawingObject*>(icons.atIndex(static_cast<int>(icons.size()) - 1));
  }
  unsigned kernelIcons() const { return static_cast<unsigned>(panel_->kernel()->drawPanel()->icons()->size()); }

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

// With its start folder removed, also when made again, Save As and Open showed no file selection
// ("[SYSERR] getcwd()"), and Save of a drawing with no name and the imports opened in the root:
// every selection opens where the drawing is, or in the home.
TEST_F(QorDrawEditorTest, EveryFileSelectionOpensWhereTheDrawingIs) {
  TempDir dir;
  const std::string work = dir.path() + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
  const auto fileChoice = [this](const char* item) {
    return kt::SelectionUnderTest{item, [this, item] {
                                    PulldownMenu* menu = editor_->gui()->fileMenu()->menu();
                                    String text(item);
                                    menu->notifyCallbacks(
                                        WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&text) + 1)));
                                  }};
  };
  const auto command = [this](const char* item) {
    return kt::SelectionUnderTest{item, [this, item] { panel_->commandMenuPressed(String(item)); }};
  };
  const auto boxes = [this] { return boxes_.size(); };
  kt::expectSelectionsOpenWhereTheDocumentIs(
      work, false, boxes, {fileChoice("Save"), fileChoice("Open..."), command("Inport DXF"), command("Inport GIF")});
  const String named((work + "/panel.tvx").c_str());
  ASSERT_EQ(editor_->saveDrawing(named), 1);
  editor_->gui()->fileMenu()->setFileName(named, String(".tvx"));
  kt::expectSelectionsOpenWhereTheDocumentIs(
      work, true, boxes, {fileChoice("Save As..."), fileChoice("Open..."), command("Inport DXF"), command("Inport GIF")});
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

// What the drawing draws otherwise than the file, or leaves out, is told once, after the drawing
// is in: a turned text is drawn upright; a chain of 10,000 blocks each holding a line and inserting
// the next draws 64 of its lines, which the output window alone once told.
TEST_F(QorDrawEditorTest, InportDxfSaysAfterwardsWhatItDrawsOtherwise) {
  std::string chain = "0\nSECTION\n2\nBLOCKS\n";
  for (int i = 0; i < 10000; ++i)
    chain += "0\nBLOCK\n2\nC" + std::to_string(i) + "\n0\nLINE\n11\n1\n0\nINSERT\n2\nC" + std::to_string(i + 1) +
             "\n20\n1\n0\nENDBLK\n";
  chain += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nC0\n0\nENDSEC\n0\nEOF\n";
  const struct {
    const char* name;
    std::string text;
    const char* notes;
  } cases[] = {
      {"a turned text",
       "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n40\n2\n1\nUP\n50\n90\n0\nLINE\n8\n0\n11\n9\n0\nENDSEC\n0\nEOF\n",
       "1 turned text is drawn upright: a drawing's text cannot be turned.\n"},
      {"a chain of 10,000 blocks", chain,
       "1 insert inside 64 nested blocks is not drawn, nor what its block holds: blocks nest 64 deep at most.\n"},
  };
  chosen_ = testing::TempDir() + "notes.dxf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(chosen_) << c.text;
    boxes_.clear();
    std::ostringstream printed;
    std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
    panel_->commandMenuPressed(String("Inport DXF"));
    std::cout.rdbuf(savedOut);
    EXPECT_EQ(boxes_, (std::vector<std::string>{c.notes}));
    EXPECT_EQ(editor_->drawingIcons().size(), static_cast<unsigned>(&c - cases + 1));
  }
  std::remove(chosen_.c_str());
}

// What may come before a house in the file, at (leadX, leadY): a line of one unit; entities that
// draw nothing (a text without characters, a text of no height, an insert of a block the file does
// not define, a dimension whose definition point is its second origin, a polyline of one vertex);
// an insert at (leadX, leadY) of a block based at (0, 0) that holds a site line along the house's
// front, where the house lies; in the window's block, a text without characters; or, inside the
// house, a line of no length and a circle of no size, each alone in a layer of its own or both
// among the walls.
enum class Lead {
  none,
  line,
  emptyText,
  flatText,
  missingBlock,
  pointDimension,
  oneVertex,
  siteBlock,
  emptyTextInWindow,
  nothingAlone,
  nothingAmongWalls,
};

// What the model space holds: the house's entities; only inserts of blocks (two of the walls and
// five of a chair); or the house in block A, which inserts block B, which inserts A, A inserted
// once and B twice, 10 and 8 units off.
enum class Model {
  house,
  furnished,
  cycle,
};

// A house of 8.35 x 6.2 units times scale, its lower left corner at (x, y): walls, a door with its
// swing, a column, a room's name, a window inserted from a block, and the front wall's dimension,
// after its lead. A non-zero order shuffles these entities, the lead among them, by that seed. A
// house with a file is that file of tests/dxf/ezdxf, which ezdxf wrote. The BLOCKS section comes
// before the ENTITIES section, as writers put it, or after it.
struct House {
  double x;
  double y;
  double scale = 1;
  Lead lead = Lead::none;
  double leadX = 0;
  double leadY = 0;
  unsigned order = 0;
  const char* file = nullptr;
  Model model = Model::house;
  bool blocksLast = false;
  // The file ends after the last block, without the end of its section or of the file.
  bool cutShort = false;
};

std::string houseText(const House& house) {
  const double s = house.scale;
  const auto number = [](double v) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(6);
    text << v;
    return text.str();
  };
  const auto at = [&](int code, double x, double y) {
    return std::to_string(code) + "\n" + number(x) + "\n" + std::to_string(code + 10) + "\n" + number(y) + "\n";
  };
  const auto point = [&](int code, double px, double py) { return at(code, house.x + s * px, house.y + s * py); };
  // A point of a block based at the origin, s times (px, py).
  const auto local = [&](int code, double px, double py) { return at(code, s * px, s * py); };
  const std::string lead = at(10, house.leadX, house.leadY);
  std::vector<std::string> walls, entities;
  const auto line = [&](double x1, double y1, double x2, double y2) {
    walls.push_back("0\nLINE\n8\nWALLS\n" + point(10, x1, y1) + point(11, x2, y2));
  };
  line(0, 0, 8.35, 0);
  line(8.35, 0, 8.35, 6.2);
  line(8.35, 6.2, 0, 6.2);
  line(0, 6.2, 0, 0);
  line(1.05, 0, 1.05, 0.9);
  walls.push_back("0\nARC\n8\nDOORS\n40\n" + number(0.9 * s) + "\n50\n0\n51\n90\n" + point(10, 0.15, 0));
  walls.push_back("0\nCIRCLE\n8\nWALLS\n40\n" + number(0.15 * s) + "\n" + point(10, 4.2, 3.1));
  walls.push_back("0\nTEXT\n8\nNOTES\n40\n" + number(0.3 * s) + "\n1\nKitchen\n" + point(10, 5.1, 4.4));
  walls.push_back("0\nINSERT\n8\nWALLS\n2\nWINDOW\n" + point(10, 3.4, 6.2));
  walls.push_back("0\nDIMENSION\n8\nDIMS\n70\n32\n" + point(10, 0, -1) + point(13, 0, 0) + point(14, 8.35, 0));
  std::string blocks = "0\nBLOCK\n2\nWINDOW\n10\n0\n20\n0\n";
  if (house.lead == Lead::emptyTextInWindow) blocks += "0\nTEXT\n40\n0.3\n" + lead;
  blocks += "0\nLINE\n11\n" + number(1.2 * s) + "\n0\nENDBLK\n";
  if (house.lead == Lead::siteBlock)
    blocks += "0\nBLOCK\n2\nSITE\n10\n0\n20\n0\n0\nLINE\n" + point(10, -1, -2) + point(11, 9.35, -2) + "0\nENDBLK\n";
  switch (house.model) {
    case Model::house: entities = walls; break;
    case Model::furnished:
      // The walls' blocks lie at their own origin, inserted where the house lies.
      blocks += "0\nBLOCK\n2\nOUTER\n10\n0\n20\n0\n";
      for (const auto& [x1, y1, x2, y2] : {std::array{0.0, 0.0, 8.35, 0.0}, {8.35, 0.0, 8.35, 6.2},
                                           {8.35, 6.2, 0.0, 6.2}, {0.0, 6.2, 0.0, 0.0}})
        blocks += "0\nLINE\n" + local(10, x1, y1) + local(11, x2, y2);
      blocks += "0\nENDBLK\n0\nBLOCK\n2\nINNER\n" + local(10, 1.05, 0) + "0\nLINE\n" + local(10, 1.05, 0) +
                local(11, 1.05, 0.9) + "0\nARC\n40\n" + number(0.9 * s) + "\n50\n0\n51\n90\n" + local(10, 0.15, 0) +
                "0\nENDBLK\n0\nBLOCK\n2\nCHAIR\n" + local(10, 0.2, 0.2) + "0\nPOLYLINE\n66\n1\n";
      for (const auto& [px, py] : {std::pair{0.0, 0.0}, {0.4, 0.0}, {0.4, 0.4}, {0.0, 0.4}, {0.0, 0.0}})
        blocks += "0\nVERTEX\n" + local(10, px, py);
      blocks += "0\nSEQEND\n0\nCIRCLE\n40\n" + number(0.1 * s) + "\n" + local(10, 0.2, 0.2) + "0\nENDBLK\n";
      entities = {"0\nINSERT\n8\nWALLS\n2\nOUTER\n" + point(10, 0, 0),
                  "0\nINSERT\n8\nWALLS\n2\nINNER\n" + point(10, 1.05, 0)};
      for (const auto& [px, py] : {std::pair{2.0, 2.0}, {3.0, 2.0}, {4.0, 2.0}, {2.0, 4.0}, {3.0, 4.0}})
        entities.push_back("0\nINSERT\n8\nCHAIRS\n2\nCHAIR\n" + point(10, px, py));
      break;
    case Model::cycle:
      blocks += "0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nB\n" + at(10, 0, 0);
      for (const std::string& wall : walls) blocks += wall;
      blocks += "0\nENDBLK\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nINSERT\n2\nA\n" + at(10, 0, 0) + "0\nENDBLK\n";
      entities = {"0\nINSERT\n8\nWALLS\n2\nA\n" + at(10, 0, 0), "0\nINSERT\n8\nWALLS\n2\nB\n" + local(10, 10, 0),
                  "0\nINSERT\n8\nWALLS\n2\nB\n" + local(10, 0, 8)};
      break;
  }
  std::string first;
  switch (house.lead) {
    case Lead::line: first = "0\nLINE\n8\nWALLS\n" + lead + at(11, house.leadX + 1, house.leadY); break;
    case Lead::emptyText: first = "0\nTEXT\n8\nWALLS\n40\n0.3\n" + lead; break;
    case Lead::flatText: first = "0\nTEXT\n8\nWALLS\n40\n0\n1\nHall\n" + lead; break;
    case Lead::missingBlock: first = "0\nINSERT\n8\nWALLS\n2\nGARAGE\n" + lead; break;
    case Lead::pointDimension:
      first = "0\nDIMENSION\n8\nWALLS\n" + lead + at(13, house.leadX + 1, house.leadY) +
              at(14, house.leadX, house.leadY);
      break;
    case Lead::oneVertex: first = "0\nPOLYLINE\n8\nWALLS\n66\n1\n0\nVERTEX\n8\nWALLS\n" + lead + "0\nSEQEND\n"; break;
    case Lead::siteBlock: first = "0\nINSERT\n8\nWALLS\n2\nSITE\n" + lead; break;
    case Lead::nothingAlone:
    case Lead::nothingAmongWalls: {
      const bool alone = house.lead == Lead::nothingAlone;
      entities.push_back(std::string("0\nLINE\n8\n") + (alone ? "MARK" : "WALLS") + "\n" + point(10, 6.5, 1.5) +
                         point(11, 6.5, 1.5));
      entities.push_back(std::string("0\nCIRCLE\n8\n") + (alone ? "PIN" : "WALLS") + "\n40\n0\n" + point(10, 2.5, 5));
      break;
    }
    case Lead::none:
    case Lead::emptyTextInWindow: break;
  }
  if (!first.empty()) entities.insert(entities.begin(), first);
  // A fixed shuffle, the same on every library.
  unsigned state = house.order;
  for (size_t i = entities.size(); house.order != 0 && i > 1; --i) {
    state = state * 1103515245u + 12345u;
    std::swap(entities[i - 1], entities[(state >> 16) % i]);
  }
  const std::string blockSection = "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
  std::string entitySection = "0\nSECTION\n2\nENTITIES\n";
  for (const std::string& entity : entities) entitySection += entity;
  entitySection += "0\nENDSEC\n";
  const std::string text = house.blocksLast ? entitySection + blockSection : blockSection + entitySection;
  return house.cutShort ? text.substr(0, text.rfind("0\nENDSEC\n")) : text + "0\nEOF\n";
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

double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

// How far the farthest box of the object or its members reaches out of the world.
double outsideTheWorld(const DrawingObject* icon, double dx, double dy, const FloatRect& world) {
  double x, y, w, h;
  icon->normalizedBoundingBox(x, y, w, h);
  x += dx;
  y += dy;
  const FloatPoint low = world.origin(), high = world.corner();
  double farthest = std::max({0.0, low.x() - x, low.y() - y, x + w - high.x(), y + h - high.y()});
  if (icon->isKindOf(class_CompositeIcon))
    for (unsigned i = 0; i < static_cast<const CompositeIcon*>(icon)->size(); ++i)
      farthest = std::max(farthest, outsideTheWorld(static_cast<const CompositeIcon*>(icon)->atIndex(
                                                        static_cast<int>(i)),
                                                    dx + icon->x(), dy + icon->y(), world));
  return farthest;
}

// Site and survey plans lie thousands to millions of units from their origin. The drawing objects'
// single precision, and the six digits a drawing file keeps, once moved the house's inner wall,
// column and name by up to 7 world units after a save, and let the door's swing leave its leaf.
// A first entity that draws nothing (an empty text at the file's origin before a survey, a site
// block whose insertion point is not where it draws) once placed the drawing, and moved it by up to
// 43 world units on import and 800 after a save. Fitted to the world, each house must be the house
// drawn at the origin, whatever comes first, and stay so through Save and Open. A survey cut short
// in its blocks, written after entities that insert them, was drawn 17 world units off and 768 after
// a save when the error left the drawing unplaced.
TEST_F(QorDrawEditorTest, ADrawingAnywhereImportsSavesAndOpensAsTheSameDrawingAtTheOrigin) {
  const struct {
    const char* name;
    House house;
    // The same drawing at the file's origin, or as it must be drawn.
    House atOrigin;
  } cases[] = {
      {"at the origin", {0, 0}, {0, 0}},
      {"at 1,000", {1000.3, 1000.3}, {0, 0}},
      {"at 3,000", {3000.3, 3000.3}, {0, 0}},
      {"at 10,000 by 5,000", {10000.3, 5000.3}, {0, 0}},
      {"at 16,383", {16383.3, 16383.3}, {0, 0}},
      {"a tenth at 10,000 by 5,000", {10000.3, 5000.3, 0.1}, {0, 0, 0.1}},
      {"a hundredth at 10,000 by 5,000", {10000, 5000, 0.01}, {0, 0, 0.01}},
      {"survey", {512345.67, 5432109.87}, {0, 0}},
      {"survey after a line at the file's origin", {512345.67, 5432109.87, 1, Lead::line, 0, 0},
       {0, 0, 1, Lead::line, -512345.67, -5432109.87}},
      {"ezdxf's at 16,383", {0, 0, 1, Lead::none, 0, 0, 0, "house_far.dxf"},
       {0, 0, 1, Lead::none, 0, 0, 0, "house.dxf"}},
      // What draws nothing places nothing, wherever it lies and whatever the order.
      {"at 3,000 after an empty text at the origin", {3000.3, 3000.3, 1, Lead::emptyText}, {0, 0}},
      {"at 16,383 after an empty text at the origin", {16383.3, 16383.3, 1, Lead::emptyText}, {0, 0}},
      {"survey after an empty text at the origin", {512345.67, 5432109.87, 1, Lead::emptyText}, {0, 0}},
      {"at the origin after an empty text at survey coordinates", {0, 0, 1, Lead::emptyText, 512345.67, 5432109.87},
       {0, 0}},
      {"at the origin after a text of no height far off", {0, 0, 1, Lead::flatText, 512345.67, 5432109.87}, {0, 0}},
      {"at the origin after an insert of a missing block far off", {0, 0, 1, Lead::missingBlock, 512345.67, 5432109.87},
       {0, 0}},
      {"at the origin after a dimension of one point far off", {0, 0, 1, Lead::pointDimension, 512345.67, 5432109.87},
       {0, 0}},
      {"at the origin after a polyline of one vertex far off", {0, 0, 1, Lead::oneVertex, 512345.67, 5432109.87},
       {0, 0}},
      {"at 3,000, its window's block led by an empty text at the origin", {3000.3, 3000.3, 1, Lead::emptyTextInWindow},
       {0, 0}},
      {"at the origin, its window's block led by an empty text far off",
       {0, 0, 1, Lead::emptyTextInWindow, 512345.67, 5432109.87}, {0, 0}},
      // A block based at the origin whose lines lie at the site, inserted at the origin.
      {"at 3,000 after a site block inserted at the origin", {3000.3, 3000.3, 1, Lead::siteBlock},
       {0, 0, 1, Lead::siteBlock}},
      {"survey after a site block inserted at the origin", {512345.67, 5432109.87, 1, Lead::siteBlock},
       {0, 0, 1, Lead::siteBlock}},
      {"survey shuffled, an empty text at the origin among it", {512345.67, 5432109.87, 1, Lead::emptyText, 0, 0, 7},
       {0, 0, 1, Lead::emptyText, -512345.67, -5432109.87, 7}},
      {"survey shuffled otherwise, an empty text at the origin among it",
       {512345.67, 5432109.87, 1, Lead::emptyText, 0, 0, 12}, {0, 0, 1, Lead::emptyText, -512345.67, -5432109.87, 12}},
      {"at 16,383 shuffled, a site block inserted at the origin among it",
       {16383.3, 16383.3, 1, Lead::siteBlock, 0, 0, 5}, {0, 0, 1, Lead::siteBlock, 0, 0, 5}},
      {"a tenth at survey coordinates shuffled, a text of no height at the origin among it",
       {512345.67, 5432109.87, 0.1, Lead::flatText, 0, 0, 3}, {0, 0, 0.1, Lead::flatText, -512345.67, -5432109.87, 3}},
      // Its entities before its blocks, as the reader takes them: the inserts name blocks not read yet.
      {"furnished survey, entities before blocks",
       {512345.67, 5432109.87, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished, true},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished, true}},
      {"furnished at 3,000, entities before blocks",
       {3000.3, 3000.3, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished, true},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished, true}},
      {"furnished survey after an empty text, entities before blocks",
       {512345.67, 5432109.87, 1, Lead::emptyText, 0, 0, 0, nullptr, Model::furnished, true},
       {0, 0, 1, Lead::emptyText, 0, 0, 0, nullptr, Model::furnished, true}},
      {"furnished survey after a site block inserted at the origin, entities before blocks",
       {512345.67, 5432109.87, 1, Lead::siteBlock, 0, 0, 0, nullptr, Model::furnished, true},
       {0, 0, 1, Lead::siteBlock, 0, 0, 0, nullptr, Model::furnished, true}},
      {"survey after a site block inserted at the origin, entities before blocks",
       {512345.67, 5432109.87, 1, Lead::siteBlock, 0, 0, 0, nullptr, Model::house, true},
       {0, 0, 1, Lead::siteBlock, 0, 0, 0, nullptr, Model::house, true}},
      {"furnished survey, entities before blocks, cut short in its blocks",
       {512345.67, 5432109.87, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished, true, true},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished, true, true}},
      {"ezdxf's furnished survey, entities before blocks", {0, 0, 1, Lead::none, 0, 0, 0, "furnished_late.dxf"},
       {0, 0, 1, Lead::none, 0, 0, 0, "furnished.dxf"}},
      {"furnished survey, blocks first", {512345.67, 5432109.87, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::furnished}},
      // Blocks that insert each other: each insert draws the house once.
      {"survey in blocks that insert each other",
       {512345.67, 5432109.87, 1, Lead::none, 0, 0, 0, nullptr, Model::cycle},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::cycle}},
      {"survey in blocks that insert each other, entities before blocks",
       {512345.67, 5432109.87, 1, Lead::none, 0, 0, 0, nullptr, Model::cycle, true},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::cycle, true}},
      {"at 3,000 in blocks that insert each other", {3000.3, 3000.3, 1, Lead::none, 0, 0, 0, nullptr, Model::cycle},
       {0, 0, 1, Lead::none, 0, 0, 0, nullptr, Model::cycle}},
      // Marks of no size, alone in their layers or among the walls.
      {"survey, a line and a circle of no size alone in their layers", {512345.67, 5432109.87, 1, Lead::nothingAlone},
       {0, 0, 1, Lead::nothingAlone}},
      {"survey, a line and a circle of no size among the walls", {512345.67, 5432109.87, 1, Lead::nothingAmongWalls},
       {0, 0, 1, Lead::nothingAmongWalls}},
  };
  const FloatRect world = graphic()->world();
  const double worldSize = std::max(world.width(), world.height());
  const std::string saved = testing::TempDir() + "house.tvx";
  const std::string written = testing::TempDir() + "house.dxf";
  const auto import = [&](const House& house) {
    chosen_ = house.file != nullptr ? std::string(QOR_DXF_FILES) + "/" + house.file : written;
    if (house.file == nullptr) std::ofstream(chosen_) << houseText(house);
    std::ostringstream printed;
    std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
    panel_->commandMenuPressed(String("Inport DXF"));
    std::cout.rdbuf(savedOut);
    std::vector<double> shapes;
    collectShapes(last(), 0, 0, shapes);
    return shapes;
  };
  // Every row that fails is told.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> expected = import(c.atOrigin);
    const std::vector<double> imported = import(c.house);
    EXPECT_EQ(imported.size(), expected.size());
    EXPECT_LE(largestDifference(imported, expected), 1e-6 * worldSize);
    EXPECT_LE(outsideTheWorld(last(), 0, 0, world), 1e-6 * worldSize);
    EXPECT_EQ(editor_->saveDrawing(String(saved.c_str())), 1);
    editor_->openDrawing(String(saved.c_str()));
    std::vector<double> opened;
    collectShapes(last(), 0, 0, opened);
    EXPECT_EQ(opened.size(), imported.size());
    EXPECT_LE(largestDifference(opened, imported), 0.002);
  }
  std::remove(written.c_str());
  std::remove(saved.c_str());
}

// Where an object of the drawing lies, and what it is.
struct Placed {
  std::string className;
  std::array<double, 4> box;
};

// The object and its members, groups before their members, each at its normalised box in the
// drawing; a member lies relative to its group's origin.
void collectPlaced(const DrawingObject* icon, double dx, double dy, std::vector<Placed>& placed) {
  double x, y, w, h;
  icon->normalizedBoundingBox(x, y, w, h);
  placed.push_back(Placed{icon->className(), {dx + x, dy + y, w, h}});
  if (!icon->isKindOf(class_CompositeIcon)) return;
  const CompositeIcon* group = static_cast<const CompositeIcon*>(icon);
  for (unsigned i = 0; i < group->size(); ++i)
    collectPlaced(group->atIndex(static_cast<int>(i)), dx + icon->x(), dy + icon->y(), placed);
}

// A line of no length is how writers keep a point mark; a circle of radius 0, a block inserted at
// scale 0, a dimension of no length draw one too. Each mark, alone in its layer beside a square of
// 100 units, is made as the file's record makes it and lies at its point once the drawing is
// fitted into the world, at the origin as at survey coordinates, and through Save and Open. They
// were once drawn 280 to 660 view units from their points, then not at all: a group's box leaves
// out what has no size, so the fit moved a group holding only a mark as one point, its origin, and
// never scaled the mark's distance to that origin.
TEST_F(QorDrawEditorTest, MarksOfNoSizeAreDrawnAtTheirPointsWhereverTheDrawingLies) {
  using Point = std::function<std::string(int, double, double)>;
  const struct {
    const char* name;
    // The entity on the layer MARK, its points written by point at the square's offset.
    std::string (*entity)(const Point& point);
    // The objects made of it, groups first, each lying at the square's (x, y, width, height).
    std::vector<std::string> objects;
    std::array<double, 4> box;
    // The drawing's reach from the square's lower left corner, the mark's point counted.
    std::array<double, 2> reach = {100, 100};
  } cases[] = {
      {"a line of no length", [](const Point& p) { return "0\nLINE\n8\nMARK\n" + p(10, 30, 30) + p(11, 30, 30); },
       {"DrawLine"}, {30, 30, 0, 0}},
      {"a circle of radius 0", [](const Point& p) { return "0\nCIRCLE\n8\nMARK\n40\n0\n" + p(10, 70, 70); },
       {"DrawArc"}, {70, 70, 0, 0}},
      {"an arc of radius 0", [](const Point& p) { return "0\nARC\n8\nMARK\n40\n0\n50\n0\n51\n90\n" + p(10, 10, 90); },
       {"DrawArc"}, {10, 90, 0, 0}},
      {"a polyline of one point over again",
       [](const Point& p) {
         return "0\nPOLYLINE\n8\nMARK\n66\n1\n0\nVERTEX\n" + p(10, 40, 80) + "0\nVERTEX\n" + p(10, 40, 80) +
                "0\nSEQEND\n";
       },
       {"PolyLine"}, {40, 80, 0, 0}},
      {"an insert of a line across at x scale 0",
       [](const Point& p) { return "0\nINSERT\n8\nMARK\n2\nSTICK\n41\n0\n" + p(10, 50, 40); },
       {"DynamicIcon", "DrawLine"}, {50, 40, 0, 20}},
      {"an insert of a line across at y scale 0",
       [](const Point& p) { return "0\nINSERT\n8\nMARK\n2\nSTICK\n42\n0\n" + p(10, 50, 40); },
       {"DynamicIcon", "DrawLine"}, {50, 40, 0, 0}},
      {"an insert at scales 0",
       [](const Point& p) { return "0\nINSERT\n8\nMARK\n2\nSTICK\n41\n0\n42\n0\n" + p(10, 50, 40); },
       {"DynamicIcon", "DrawLine"}, {50, 40, 0, 0}},
      {"an insert of a block holding a line of no length",
       [](const Point& p) { return "0\nINSERT\n8\nMARK\n2\nDOT\n" + p(10, 20, 60); }, {"DynamicIcon", "DrawLine"},
       {25, 65, 0, 0}},
      {"a linear dimension of no length",
       [](const Point& p) { return "0\nDIMENSION\n8\nMARK\n70\n0\n" + p(10, 60, 20) + p(13, 80, 20) + p(14, 80, 20); },
       {"DynamicIcon", "DrawLine", "DrawLine", "DrawLine", "FillPoly", "FillPoly"}, {80, 20, 0, 0}},
      // The drawing's box counts the mark: the group's box, which leaves it out, put it at 1,344
      // view units in a world 960 wide.
      {"a line of no length beside the square",
       [](const Point& p) { return "0\nLINE\n8\nMARK\n" + p(10, 150, 50) + p(11, 150, 50); }, {"DrawLine"},
       {150, 50, 0, 0}, {150, 100}},
  };
  const std::pair<double, double> offsets[] = {{0, 0}, {1e6, 5e6}, {512345.67, 5432109.87}};
  const FloatRect world = graphic()->world();
  const double worldSize = std::max(world.width(), world.height());
  const std::string saved = testing::TempDir() + "marks.tvx";
  chosen_ = testing::TempDir() + "marks.dxf";
  for (const auto& c : cases) {
    for (const auto& [ox, oy] : offsets) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ox) + ", " + std::to_string(oy));
      const Point point = [ox = ox, oy = oy](int code, double x, double y) {
        std::ostringstream text;
        text.precision(12);
        text << code << "\n" << ox + x << "\n" << code + 10 << "\n" << oy + y << "\n";
        return text.str();
      };
      std::string square;
      for (const auto& [x1, y1, x2, y2] :
           {std::array{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}})
        square += "0\nLINE\n8\nSQUARE\n" + point(10, x1, y1) + point(11, x2, y2);
      std::ofstream(chosen_) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nSTICK\n0\nLINE\n21\n20\n0\nENDBLK\n"
                                "0\nBLOCK\n2\nDOT\n0\nLINE\n10\n5\n20\n5\n11\n5\n21\n5\n0\nENDBLK\n0\nENDSEC\n"
                                "0\nSECTION\n2\nENTITIES\n"
                             << square << c.entity(point) << "0\nENDSEC\n0\nEOF\n";
      std::ostringstream printed;
      std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
      panel_->commandMenuPressed(String("Inport DXF"));
      std::cout.rdbuf(savedOut);
      EXPECT_LE(outsideTheWorld(last(), 0, 0, world), 1e-6 * worldSize);
      const CompositeIcon* drawing = static_cast<const CompositeIcon*>(last());
      EXPECT_EQ(drawing->size(), 2u) << "the square's layer and the mark's";
      if (drawing->size() != 2) continue;
      // The drawing fills 90 % of the world: the file's (x, y) lies at the view's (left + x sx,
      // top + (reach - y) sy).
      const double sx = 0.9 * world.width() / c.reach[0], sy = 0.9 * world.height() / c.reach[1];
      const double left = world.origin().x() + 0.05 * world.width(), top = world.origin().y() + 0.05 * world.height();
      const std::array<double, 4> expected = {left + c.box[0] * sx, top + (c.reach[1] - c.box[1] - c.box[3]) * sy,
                                              c.box[2] * sx, c.box[3] * sy};
      // What the layer holds lies at the mark; a layer of marks alone lies on the first of them,
      // as a block's group of marks alone does.
      const DrawingObject* layer = drawing->atIndex(1);
      double layerX, layerY, layerWidth, layerHeight;
      layer->getBoundingBox(layerX, layerY, layerWidth, layerHeight);
      if (layerWidth == 0 && layerHeight == 0) {
        double firstX, firstY, firstWidth, firstHeight;
        static_cast<const CompositeIcon*>(layer)->atIndex(0)->getBoundingBox(firstX, firstY, firstWidth, firstHeight);
        EXPECT_LE(std::hypot(firstX, firstY), 1e-6 * worldSize) << "the layer's first mark lies on its origin";
      }
      std::vector<Placed> made;
      for (unsigned i = 0; i < static_cast<const CompositeIcon*>(layer)->size(); ++i)
        collectPlaced(static_cast<const CompositeIcon*>(layer)->atIndex(static_cast<int>(i)),
                      drawing->x() + layer->x(), drawing->y() + layer->y(), made);
      std::vector<std::string> classes;
      for (const Placed& p : made) {
        classes.push_back(p.className);
        const double off = std::hypot(p.box[0] - expected[0], p.box[1] - expected[1]);
        EXPECT_LE(off, 1e-6 * worldSize) << p.className << " lies " << off << " view units from its place";
        EXPECT_NEAR(p.box[2], expected[2], 1e-6 * worldSize) << p.className;
        EXPECT_NEAR(p.box[3], expected[3], 1e-6 * worldSize) << p.className;
      }
      EXPECT_EQ(classes, c.objects);
      std::vector<double> imported, opened;
      collectShapes(last(), 0, 0, imported);
      ASSERT_EQ(editor_->saveDrawing(String(saved.c_str())), 1);
      editor_->openDrawing(String(saved.c_str()));
      collectShapes(last(), 0, 0, opened);
      EXPECT_EQ(opened.size(), imported.size());
      EXPECT_LE(largestDifference(opened, imported), 0.002);
      // Halved by hand as a frame does, the drawing takes its marks along: the group of a layer
      // of marks alone has the box of a point, and it moved by its origin, wherever that lay.
      DrawingObject* reopened = last();
      double x, y, w, h;
      reopened->getBoundingBox(x, y, w, h);
      reopened->setBoundingBox(x, y, w / 2, h / 2);
      const CompositeIcon& halved = *static_cast<const CompositeIcon*>(reopened);
      if (halved.size() != 2) continue;
      made.clear();
      collectPlaced(halved.atIndex(1), halved.x(), halved.y(), made);
      for (size_t i = 1; i < made.size(); ++i) {
        const Placed& p = made[i];
        const double off = std::hypot(p.box[0] - (x + (expected[0] - x) / 2), p.box[1] - (y + (expected[1] - y) / 2));
        EXPECT_LE(off, 0.002) << p.className << " lies " << off << " view units from its place, halved";
      }
    }
  }
  std::remove(chosen_.c_str());
  std::remove(saved.c_str());
}

// The leaves of the object, in order, each at the centre of its box in the drawing.
std::vector<FloatPoint> leafCentres(const DrawingObject* object) {
  std::vector<Placed> placed;
  collectPlaced(object, 0, 0, placed);
  std::vector<FloatPoint> centres;
  for (const Placed& p : placed)
    if (p.className != "DynamicIcon") centres.emplace_back(p.box[0] + p.box[2] / 2, p.box[1] + p.box[3] / 2);
  return centres;
}

// Undo puts every leaf back where it was before the change, Redo where the change put it.
void expectUndoAndRedoRestore(const std::function<void(const char*)>& command,
                              const std::function<std::vector<FloatPoint>()>& leaves,
                              const std::vector<FloatPoint>& before, const std::vector<FloatPoint>& after) {
  command("Undo");
  const std::vector<FloatPoint> undone = leaves();
  command("Redo");
  const std::vector<FloatPoint> redone = leaves();
  ASSERT_EQ(undone.size(), before.size());
  ASSERT_EQ(redone.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_LE(std::hypot(undone[i].x() - before[i].x(), undone[i].y() - before[i].y()), 0.002) << i;
    EXPECT_LE(std::hypot(redone[i].x() - after[i].x(), redone[i].y() - after[i].y()), 0.002) << i;
  }
}

// A survey's marks are why the import keeps lines of no length: a drawing scaled, flipped or turned
// by hand must take each of them where it puts the rest. A group scales its members by its box,
// which leaves marks out: a layer of marks alone, or of marks beside one upright line, has no
// width, and its marks kept their distance to the group's origin, up to hundreds of view units off
// when halved and a thousand when flipped. The drawing: a square of 100 units; a wall line with a
// dot beside it; three survey dots; and blocks of marks alone, of a post with its dot, and of
// blocks of marks. Every object's centre, marks and all, must go where the frame's change takes
// the drawing, and come back with Undo.
TEST_F(QorDrawEditorTest, MarksFollowTheDrawingHalvedFlippedAndTurnedByHand) {
  using Change = std::function<FloatPoint(const FloatRect& before, const FloatRect& after, const FloatPoint& p)>;
  // The frame's change, as it moves a point of the drawing.
  const Change byFrames = [](const FloatRect& b, const FloatRect& a, const FloatPoint& p) {
    return FloatPoint(a.rawOrigin().x() + (p.x() - b.rawOrigin().x()) * a.width() / b.width(),
                      a.rawOrigin().y() + (p.y() - b.rawOrigin().y()) * a.height() / b.height());
  };
  const auto turned = [](bool clockwise) {
    return Change([clockwise](const FloatRect& b, const FloatRect&, const FloatPoint& p) {
      const double cx = b.rawOrigin().x() + b.width() / 2, cy = b.rawOrigin().y() + b.height() / 2;
      const double gx = p.x() - cx, gy = p.y() - cy;
      return clockwise ? FloatPoint(cx - gy, cy + gx) : FloatPoint(cx + gy, cy - gx);
    });
  };
  const struct {
    const char* name;
    // What the user does, the drawing selected: a command, or "halve" to drag the bottom right
    // handle to the middle.
    const char* action;
    Change change;
  } cases[] = {
      {"halved by the bottom right handle", "halve", byFrames},
      {"flipped horizontally", "Flip Horizontal", byFrames},
      {"flipped vertically", "Flip Vertical", byFrames},
      {"turned clockwise", "Rotate", turned(true)},
      {"turned the other way", "Unrotate", turned(false)},
  };
  const std::pair<double, double> offsets[] = {{0, 0}, {512345.67, 5432109.87}};
  const auto command = [this](const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  };
  chosen_ = testing::TempDir() + "survey.dxf";
  for (const auto& [ox, oy] : offsets) {
    const auto point = [ox = ox, oy = oy](int code, double x, double y) {
      std::ostringstream text;
      text.precision(12);
      text << code << "\n" << ox + x << "\n" << code + 10 << "\n" << oy + y << "\n";
      return text.str();
    };
    const auto line = [&point](const char* layer, double x1, double y1, double x2, double y2) {
      return std::string("0\nLINE\n8\n") + layer + "\n" + point(10, x1, y1) + point(11, x2, y2);
    };
    const auto insert = [&point](const char* block, double x, double y) {
      return std::string("0\nINSERT\n8\nBLOCKS\n2\n") + block + "\n" + point(10, x, y);
    };
    // Blocks are drawn in their own coordinates: the offset is the insert's alone.
    std::ofstream(chosen_) << "0\nSECTION\n2\nBLOCKS\n"
                              "0\nBLOCK\n2\nPEGS\n0\nLINE\n11\n0\n0\nLINE\n10\n10\n20\n5\n11\n10\n21\n5\n0\nENDBLK\n"
                              "0\nBLOCK\n2\nPOST\n0\nLINE\n21\n20\n0\nLINE\n10\n8\n20\n10\n11\n8\n21\n10\n0\nENDBLK\n"
                              "0\nBLOCK\n2\nSITE\n0\nINSERT\n2\nPEGS\n0\nINSERT\n2\nPEGS\n10\n5\n20\n12\n0\nENDBLK\n"
                              "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                           << line("SQUARE", 0, 0, 100, 0) << line("SQUARE", 100, 0, 100, 100)
                           << line("SQUARE", 100, 100, 0, 100) << line("SQUARE", 0, 100, 0, 0)
                           << line("WALL", 60, 10, 60, 90) << line("WALL", 75, 50, 75, 50)
                           << line("SURVEY", 20, 20, 20, 20) << line("SURVEY", 35, 80, 35, 80)
                           << line("SURVEY", 90, 30, 90, 30) << insert("POST", 15, 40) << insert("SITE", 40, 55)
                           << insert("PEGS", 80, 70) << "0\nENDSEC\n0\nEOF\n";
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + std::string(" at ") + std::to_string(ox));
      std::ostringstream printed;
      std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
      panel_->commandMenuPressed(String("Inport DXF"));
      std::cout.rdbuf(savedOut);
      ASSERT_EQ(editor_->selectedIcons().size(), 1u) << "the drawing imported is selected";
      const std::vector<FloatPoint> before = leafCentres(last());
      const FloatRect frameBefore = frame(0)->frameRect();
      if (std::string(c.action) == "halve") {
        const FloatPoint corner = frameBefore.rawOrigin() + FloatPoint(frameBefore.width(), frameBefore.height());
        pressDragRelease(corner.x(), corner.y(), corner.x() - frameBefore.width() / 2,
                         corner.y() - frameBefore.height() / 2);
        const FloatRect halved = frame(0)->frameRect();
        EXPECT_NEAR(halved.width(), frameBefore.width() / 2, 0.002);
        EXPECT_NEAR(halved.height(), frameBefore.height() / 2, 0.002);
      } else {
        command(c.action);
      }
      const FloatRect frameAfter = frame(0)->frameRect();
      const std::vector<FloatPoint> after = leafCentres(last());
      ASSERT_EQ(after.size(), before.size());
      ASSERT_EQ(before.size(), 17u) << "the square, the wall and its dot, the survey and the blocks' objects";
      int off = 0;
      double farthest = 0;
      for (size_t i = 0; i < before.size(); ++i) {
        const FloatPoint expected = c.change(frameBefore, frameAfter, before[i]);
        const double distance = std::hypot(after[i].x() - expected.x(), after[i].y() - expected.y());
        off += distance > 0.002;
        farthest = std::max(farthest, distance);
      }
      EXPECT_EQ(off, 0) << "objects off, the farthest by " << farthest << " view units";
      expectUndoAndRedoRestore(command, [this] { return leafCentres(last()); }, before, after);
    }
  }
  std::remove(chosen_.c_str());
}

// A drawing whose frame has no width (an upright wall and its dots, or marks alone) is flipped
// across the frame's line: the wall stays, and its marks, which the frame leaves out, go to their
// mirror images. The frame's side of no size gave the drawing a factor of 1 there, so the dots
// stayed where they were, up to 1,440 view units from their images; a flat line and its circles of
// radius 0 flipped upside down, and blocks of marks beside a wall, alike.
TEST_F(QorDrawEditorTest, ADrawingWithoutWidthOrHeightFlippedMirrorsItsMarks) {
  const auto point = [](int code, double x, double y) {
    return std::to_string(code) + "\n" + std::to_string(x) + "\n" + std::to_string(code + 10) + "\n" +
           std::to_string(y) + "\n";
  };
  const auto line = [&point](const char* layer, double x1, double y1, double x2, double y2) {
    return std::string("0\nLINE\n8\n") + layer + "\n" + point(10, x1, y1) + point(11, x2, y2);
  };
  const auto dot = [&point](double x, double y) { return "0\nCIRCLE\n8\nSURVEY\n" + point(10, x, y) + "40\n0\n"; };
  const std::string dots = line("SURVEY", 20, 20, 20, 20) + line("SURVEY", 35, 80, 35, 80) + dot(90, 30);
  const std::string blocks = "0\nSECTION\n2\nBLOCKS\n"
                             "0\nBLOCK\n2\nPEGS\n0\nLINE\n11\n0\n0\nLINE\n10\n10\n20\n5\n11\n10\n21\n5\n0\nENDBLK\n"
                             "0\nBLOCK\n2\nSITE\n0\nINSERT\n2\nPEGS\n0\nINSERT\n2\nPEGS\n10\n5\n20\n12\n0\nENDBLK\n"
                             "0\nENDSEC\n";
  const struct {
    const char* name;
    std::string sections;
    const char* action;
    size_t leaves;
  } cases[] = {
      {"an upright wall and three dots, flipped horizontally", line("WALL", 60, 10, 60, 90) + dots,
       "Flip Horizontal", 4},
      {"a flat line and circles of radius 0, flipped vertically",
       line("WALL", 10, 50, 90, 50) + dot(20, 20) + dot(40, 80) + dot(70, 35), "Flip Vertical", 4},
      {"marks alone, flipped horizontally", dots, "Flip Horizontal", 3},
      {"marks alone, flipped vertically", dots, "Flip Vertical", 3},
      {"an upright wall beside blocks of blocks of marks, flipped horizontally",
       line("WALL", 60, 10, 60, 90) + "0\nINSERT\n8\nBLOCKS\n2\nSITE\n" + point(10, 30, 40) +
           "0\nINSERT\n8\nBLOCKS\n2\nPEGS\n" + point(10, 70, 75),
       "Flip Horizontal", 7},
  };
  const auto command = [this](const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  };
  chosen_ = testing::TempDir() + "survey.dxf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool nested = c.leaves == 7;
    std::ofstream(chosen_) << (nested ? blocks : std::string()) << "0\nSECTION\n2\nENTITIES\n"
                           << c.sections << "0\nENDSEC\n0\nEOF\n";
    std::ostringstream printed;
    std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
    panel_->commandMenuPressed(String("Inport DXF"));
    std::cout.rdbuf(savedOut);
    ASSERT_EQ(editor_->selectedIcons().size(), 1u) << "the drawing imported is selected";
    const FloatRect frameBefore = frame(0)->frameRect();
    const bool horizontal = std::string(c.action) == "Flip Horizontal";
    ASSERT_EQ(horizontal ? frameBefore.width() : frameBefore.height(), 0) << "the frame has no size that way";
    const std::vector<FloatPoint> before = leafCentres(last());
    ASSERT_EQ(before.size(), c.leaves);
    command(c.action);
    const std::vector<FloatPoint> after = leafCentres(last());
    ASSERT_EQ(after.size(), before.size());
    double farthest = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      const FloatPoint& b = before[i];
      const FloatPoint mirrored = horizontal ? FloatPoint(2 * frameBefore.rawOrigin().x() - b.x(), b.y())
                                             : FloatPoint(b.x(), 2 * frameBefore.rawOrigin().y() - b.y());
      farthest = std::max(farthest, std::hypot(after[i].x() - mirrored.x(), after[i].y() - mirrored.y()));
    }
    EXPECT_LE(farthest, 0.002) << "the farthest object from its mirror image, in view units";
    const FloatRect frameAfter = frame(0)->frameRect();
    EXPECT_NEAR(frameAfter.rawOrigin().x(), frameBefore.rawOrigin().x(), 0.002) << "the frame stays on its line";
    EXPECT_NEAR(frameAfter.rawOrigin().y(), frameBefore.rawOrigin().y(), 0.002) << "the frame stays on its line";
    expectUndoAndRedoRestore(command, [this] { return leafCentres(last()); }, before, after);
  }
  std::remove(chosen_.c_str());
}

// A block of two pieces of one upright line, inserted mirrored before a square, makes the first
// member of the drawing a group of no width. A turn and its reverse left it a few millionths wide,
// which gave the drawing's box the other sign across, and the Undo of an earlier resize then set
// its recorded rectangle on the box turned over: the drawing came back mirrored, 4 of its 6 lines
// up to 720 view units off.
TEST_F(QorDrawEditorTest, UndoOfAResizeAfterATurnOfAMirroredInsertBringsBackTheDrawing) {
  const auto command = [this](const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  };
  chosen_ = testing::TempDir() + "mirrored.dxf";
  std::ofstream(chosen_) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPOLE\n"
                            "0\nLINE\n10\n3\n20\n-18.65\n11\n3\n21\n-7.2\n"
                            "0\nLINE\n10\n3\n20\n-8.74\n11\n3\n21\n4.26\n0\nENDBLK\n0\nENDSEC\n"
                            "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nPOLE\n10\n40\n20\n60\n41\n1\n42\n-1\n"
                            "0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n0\nLINE\n10\n100\n20\n0\n11\n100\n21\n100\n"
                            "0\nLINE\n10\n100\n20\n100\n11\n0\n21\n100\n0\nLINE\n10\n0\n20\n100\n11\n0\n21\n0\n"
                            "0\nENDSEC\n0\nEOF\n";
  for (const char* turn : {"Rotate", "Unrotate"}) {
    SCOPED_TRACE(turn);
    std::ostringstream printed;
    std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
    panel_->commandMenuPressed(String("Inport DXF"));
    std::cout.rdbuf(savedOut);
    ASSERT_EQ(editor_->selectedIcons().size(), 1u);
    // The drawing imported, halved by its frame's first corner dragged to the middle, turned.
    std::vector<std::vector<double>> states(3);
    collectShapes(last(), 0, 0, states[0]);
    const FloatRect box = frame(0)->frameRect();
    pressDragRelease(box.rawOrigin().x(), box.rawOrigin().y(), box.center().x(), box.center().y());
    collectShapes(last(), 0, 0, states[1]);
    command(turn);
    collectShapes(last(), 0, 0, states[2]);
    for (int step = 1; step >= 0; --step) {
      command("Undo");
      std::vector<double> undone;
      collectShapes(last(), 0, 0, undone);
      ASSERT_EQ(undone.size(), states[step].size());
      EXPECT_LE(largestDifference(undone, states[step]), 0.002) << "undone back to step " << step;
    }
    for (int step = 1; step <= 2; ++step) {
      command("Redo");
      std::vector<double> redone;
      collectShapes(last(), 0, 0, redone);
      EXPECT_LE(largestDifference(redone, states[step]), 0.002) << "redone to step " << step;
    }
  }
  std::remove(chosen_.c_str());
}

// A block of a pair of rails inserted first, level or upright, makes the drawing's first member a
// group with no sign of its own one way. That gave the drawing its sign, so a resize dragged past
// the opposite side turned the drawing over while its box kept its sign, and the Undo set the
// recorded rectangle on it the same way round: the drawing stayed mirrored, up to 864 units off.
TEST_F(QorDrawEditorTest, UndoOfAResizeThatTurnedOverADrawingWithRailsFirstBringsItBack) {
  const struct {
    const char* what;
    int angle;
    bool across;
  } cases[] = {{"level rails, turned upside down", 90, false}, {"upright rails, turned over across", 0, true}};
  chosen_ = testing::TempDir() + "rails.dxf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(chosen_) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nRAILS\n"
                              "0\nLINE\n10\n3\n20\n-18\n11\n3\n21\n4\n0\nLINE\n10\n5\n20\n-9\n11\n5\n21\n4\n"
                              "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nRAILS\n10\n40\n20\n60\n50\n"
                           << c.angle
                           << "\n0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n0\nLINE\n10\n100\n20\n0\n11\n100\n21\n100\n"
                              "0\nLINE\n10\n100\n20\n100\n11\n0\n21\n100\n0\nLINE\n10\n0\n20\n100\n11\n0\n21\n0\n"
                              "0\nENDSEC\n0\nEOF\n";
    std::ostringstream printed;
    std::streambuf* savedOut = std::cout.rdbuf(printed.rdbuf());
    panel_->commandMenuPressed(String("Inport DXF"));
    std::cout.rdbuf(savedOut);
    ASSERT_EQ(editor_->selectedIcons().size(), 1u);
    std::vector<double> before, after;
    collectShapes(last(), 0, 0, before);
    // The handle in the middle of the frame's first side, dragged a quarter past the other side.
    const FloatRect box = frame(0)->frameRect();
    const double x = box.rawOrigin().x(), y = box.rawOrigin().y(), w = box.width(), h = box.height();
    const FloatPoint from = c.across ? FloatPoint(x, y + h / 2) : FloatPoint(x + w / 2, y);
    const FloatPoint to = c.across ? FloatPoint(x + 1.25 * w, y + h / 2) : FloatPoint(x + w / 2, y + 1.25 * h);
    pressDragRelease(from.x(), from.y(), to.x(), to.y());
    collectShapes(last(), 0, 0, after);
    ASSERT_GT(largestDifference(after, before), 100) << "the drawing was turned over";
    editor_->undoLast();
    std::vector<double> undone, redone;
    collectShapes(last(), 0, 0, undone);
    EXPECT_LE(largestDifference(undone, before), 0.002);
    editor_->redoNext();
    collectShapes(last(), 0, 0, redone);
    EXPECT_LE(largestDifference(redone, after), 0.002);
  }
  std::remove(chosen_.c_str());
}

// A panel icon scales by its own size, as it always did, also where it has none and holds marks: a
// layer of a wall and its dot, activated, scaled as a plain group kept its old height.
TEST(PanelIconsAmongMarks, AnActivatedLayerOfNoWidthKeepsItsOwnScaling) {
  CompositeIcon* wall = new CompositeIcon(0, 0);
  wall->add(new DrawLine(0, 0, 0, 20));
  wall->add(new DrawLine(30, 5, 0, 0));
  SolidActive* active = new SolidActive(10, 10, wall);
  DynamicIcon drawing(0, 0);
  drawing.add(new DrawRect(0, 0, 100, 100));
  drawing.add(active);
  drawing.setBoundingBox(0, 0, 50, 50);
  EXPECT_EQ(boxOf(active), FloatRect(5, 5, 0, 10));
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

// What the drawing editor and the panel editor save opens again: objects made through the editors'
// own insertion, grouping, activation and DXF and GIF imports, saved through the editor's save and copied
// through the clipboard (the two stored forms the editors write, both text), opened and compared;
// a file written before with two text fields; a drawing that would not open again, left unsaved.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gui/inputicon.h"
#include "gui/kernel.h"
#include "gui/solidactive.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/paramdia.h"
#include "platform/dialogs/message_box.h"
#include "tests/guiEdt/drawedt_support.h"
#include "tests/kelvarin/stored_forms.h"
#include "tests/zun/temp_dir.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawEdtTest;
using drawedttest::DrawingObject;
using kt::storedText;

// The stored text of a list without the capacity of the list itself, which a list of the same
// objects made elsewhere need not share.
std::string withoutCapacity(const std::string& list) {
  const size_t open = list.find('{'), blank = list.find(' ', open);
  return open == std::string::npos || blank == std::string::npos ? list : list.substr(0, open + 1) + list.substr(blank);
}

// "" for equal texts, else the first line where they differ, both ways.
std::string difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::istringstream inA(a), inB(b);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(inA, lineA)), moreB = static_cast<bool>(std::getline(inB, lineB));
    if (!moreA) lineA = "(end)";
    if (!moreB) lineB = "(end)";
    if (lineA != lineB || !moreA || !moreB) return "line " + std::to_string(line) + ": " + lineA + "\n  against " + lineB;
  }
}

// How a kind is inserted: sized by a second click, an arc's two angles after that, a point list
// ended by the right button, described in a dialog and then placed, or imported from a DXF file.
enum class Way { Box, Arc, Points, Dialog, Import };

struct Kind {
  const char* label;
  Way way;
  bool panelOnly;
  // A panel icon cannot be activated.
  bool activates;
};

const Kind kKinds[] = {
    {"Line", Way::Box, false, true},
    {"Rectangle", Way::Box, false, true},
    {"Filled Rectangle", Way::Box, false, true},
    {"Ellipse", Way::Box, false, true},
    {"Filled Ellipse", Way::Box, false, true},
    {"Arc", Way::Arc, false, true},
    {"Filled Arc", Way::Arc, false, true},
    {"Polyline", Way::Points, false, true},
    {"Polygon", Way::Points, false, true},
    {"Filled Polygon", Way::Points, false, true},
    {"Text", Way::Dialog, false, true},
    {"Label", Way::Dialog, true, false},
    {"String", Way::Dialog, true, false},
    {"Level", Way::Dialog, true, false},
    {"Box", Way::Dialog, true, false},
    {"Trend", Way::Dialog, true, false},
    {"Bar", Way::Dialog, true, false},
    {"Text Input", Way::Dialog, true, false},
    {"Push Button", Way::Dialog, true, false},
    {"Slider", Way::Dialog, true, false},
};

// An indicator drawn again later than this changed its colour, wherever it was drawn.
constexpr int kLongerThanABlinkMs = 800;
// A state's foreground and blink colours, as the settings of an indicator take them.
constexpr const char* kBlinkingState = "grey,yellow";

// The world of 960 x 720 in cells of 120: every cell holds what one step of a sweep makes.
constexpr double kCell = 120;
constexpr int kColumns = 8;
constexpr int kRows = 6;

// An editor worked as its user works it, with a file of its own to save into.
class Sweeper {
 public:
  Sweeper(DrawEdtTest& t, const std::string& path) : t_(t), path_(path) {}

  DrawEditor& editor() const { return *t_.editor_; }
  // The cell's top left corner.
  static FloatPoint corner(int cell) { return FloatPoint((cell % kColumns) * kCell, (cell / kColumns) * kCell); }

  // One object of the kind in the cell, the n-th of it there (later ones lower right).
  void insert(const Kind& kind, int cell, int n, const char* text) {
    const FloatPoint c = corner(cell);
    const double x = c.x() + 10 + 6 * n, y = c.y() + 10 + 6 * n;
    editor().startInsert(String(kind.label));
    switch (kind.way) {
      case Way::Box: place(x, y), place(x + 60, y + 40); break;
      case Way::Arc: place(x, y), place(x + 60, y + 60), place(x + 30, y + 1), place(x + 30, y + 59); break;
      case Way::Points:
        place(x, y), place(x + 70, y), place(x + 70, y + 50), t_.hover(x + 10, y + 80);
        t_.fire(DownGraphic, x + 10, y + 80, 3, 0), t_.fire(UpGraphic, x + 10, y + 80, 3, 0);
        break;
      case Way::Dialog: describe(text), place(x, y); break;
      case Way::Import: break;
    }
    EXPECT_EQ(editor().status(), DrawEditor::Ready) << kind.label;
  }
  // Two DXF drawings imported, grouped, and made to fit the cell; the imports fill the world,
  // so they come first.
  void importTwo(int cell, const char* file) {
    for (int i = 0; i < 2; ++i) {
      std::ostringstream printed;
      std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
      static_cast<QorDrawEditor&>(editor()).importDxfFile(String(file));
      std::cout.rdbuf(saved);
    }
    t_.pressDragRelease(1, 1, 959, 719);
    ASSERT_EQ(editor().selectedIcons().size(), 2u);
    ASSERT_EQ(editor().groupIcons(-1), 1);
    modify({{0, "100"}, {1, "100"}, {2, "blue"}});
    const FloatRect box = boxOf(t_.frame(0)->target()).normalized();
    const FloatPoint c = corner(cell);
    t_.pressDragRelease(box.origin().x() + box.width() / 2, box.origin().y() + box.height() / 2, c.x() + 60, c.y() + 60);
    const FloatRect moved = boxOf(t_.frame(0)->target()).normalized();
    EXPECT_GE(moved.origin().x(), c.x() + 4);
    EXPECT_GE(moved.origin().y(), c.y() + 4);
    EXPECT_LE(moved.origin().x() + moved.width(), c.x() + kCell - 4);
    EXPECT_LE(moved.origin().y() + moved.height(), c.y() + kCell - 4);
  }
  // Two GIF pictures of at least 16 by 12 imported (each at the visible top left, where it is
  // moved from into the cell), grouped and the group activated.
  void importTwoPictures(int cell, const std::string& gif) {
    const FloatPoint c = corner(cell);
    for (int i = 0; i < 2; ++i) {
      static_cast<QorDrawEditor&>(editor()).importGifFile(String(gif.c_str()));
      // Pressed in its middle, away from the handles of its frame.
      const FloatRect box = boxOf(t_.frame(0)->target());
      t_.pressDragRelease(box.width() / 2, box.height() / 2, c.x() + 30 + 20 * i, c.y() + 30 + 20 * i);
      EXPECT_EQ(boxOf(t_.frame(0)->target()).width(), box.width());
    }
    selectCells(cell, cell);
    ASSERT_EQ(selected(), 2u);
    group();
    activate();
  }
  // Selects what lies wholly within the cells from `first` to `last` (a rectangle of them).
  void selectCells(int first, int last) {
    const FloatPoint a = corner(first), b = corner(last);
    t_.pressDragRelease(a.x() + 2, a.y() + 2, b.x() + kCell - 2, b.y() + kCell - 2);
  }
  size_t selected() const { return editor().selectedIcons().size(); }
  // A click where nothing lies: the world's last corner, which no cell's objects reach.
  void deselect() { t_.press(959, 719), t_.release(959, 719); }
  // The first selected object.
  DrawingObject* target() const { return t_.frame(0)->target(); }
  void group() { ASSERT_EQ(editor().groupIcons(-1), 1); }
  // The indicator made is given a state 0 that blinks, as the example's Box has one.
  void activate() {
    ASSERT_EQ(selected(), 1u);
    editor().activateIcon(1);
    EXPECT_TRUE(t_.frame(0)->target()->isMemberOf(class_SolidActive));
    modify({{4, kBlinkingState}});
  }
  // The selected object's Modify dialog, given the values by their places, then Ok.
  void modify(const std::vector<std::pair<int, const char*>>& values) {
    ASSERT_EQ(selected(), 1u);
    DrawingObject* target = t_.frame(0)->target();
    ASSERT_EQ(editor().openModifyDialog(t_.frame(0)), 1);
    ParamDialog* dialog = editor().gui()->editDialog(target);
    ASSERT_NE(dialog, nullptr);
    for (const auto& value : values) dialog->setValue(value.first, String(value.second));
    dialog->notifyCallbacks(OkButtonPressed, nil);
  }

  // Saved through the editor's save and opened again: the drawing stored before, the file and
  // the drawing opened hold the same text. Then copied whole to the clipboard and read back as
  // Paste reads it.
  // (A text field lays its caret out when it is first drawn, so the drawing is taken as saved.)
  // Answers the drawing's stored text as saved.
  std::string expectSavedAndOpened(const std::string& what) {
    EXPECT_EQ(editor().saveDrawing(String(path_.c_str())), 1) << what;
    const std::string saved = storedText(editor().drawingIcons());
    std::ifstream file(path_);
    EXPECT_EQ(difference(std::string(std::istreambuf_iterator<char>(file), {}), saved), "") << what;
    editor().openDrawing(String());
    editor().openDrawing(String(path_.c_str()));
    EXPECT_EQ(difference(storedText(editor().drawingIcons()), saved), "") << what;
    expectSavedAgainAlike(saved, what);
    expectSavedAlikeByAFreshEditor(saved, what);
    return saved;
  }
  // Saved twice more with no edit, each time after the view was drawn anew later than a state
  // indicator blinks: each save writes the bytes given and leaves the drawing holding them.
  void expectSavedAgainAlike(const std::string& saved, const std::string& what) {
    for (int again = 2; again <= 3; ++again) {
      wintest::advanceClock(kLongerThanABlinkMs);
      t_.graphic()->redraw(0, nullptr);
      EXPECT_EQ(editor().saveDrawing(String(path_.c_str())), 1) << what;
      EXPECT_EQ(difference(TempDir::read(path_), saved), "") << what << ", save " << again;
      EXPECT_EQ(difference(storedText(editor().drawingIcons()), saved), "") << what << ", save " << again;
    }
  }
  // Opened by an editor of the same kind made for it, as the program's next start opens it, and
  // saved with no edit: the file keeps its bytes.
  void expectSavedAlikeByAFreshEditor(const std::string& saved, const std::string& what) {
    const std::unique_ptr<CppTopLevel> top(new CppTopLevel("fresh drawing"));
    const String name(path_.c_str());
    const std::unique_ptr<DrawEditor> fresh(editor().isKindOf(class_QorDrawEditor) ? new QorDrawEditor(top.get(), name, 0)
                                                                                    : new DrawEditor(top.get(), name, 0));
    EXPECT_EQ(fresh->saveDrawing(name), 1) << what;
    EXPECT_EQ(difference(TempDir::read(path_), saved), "") << what << ", saved by a fresh editor";
  }
  void expectSavedAndOpenedAlike(const std::string& what) {
    const std::string saved = expectSavedAndOpened(what);
    t_.pressDragRelease(959, 719, 1, 1);
    ASSERT_EQ(selected(), editor().drawingIcons().size()) << what;
    editor().copyIcons();
    EXPECT_EQ(difference(withoutCapacity(t_.graphic()->getClipboardText().chars()), withoutCapacity(saved)), "") << what;
    editor().pasteIcons();
    EXPECT_EQ(difference(withoutCapacity(storedText(editor().pasteBuffer())), withoutCapacity(saved)), "") << what;
    t_.press(480, 360), t_.release(480, 360);
  }

 private:
  void place(double x, double y) {
    t_.hover(x, y);
    t_.press(x, y);
    t_.release(x, y);
  }
  // The dialog of the object under insertion: the text given to a text, then Ok.
  void describe(const char* text) {
    OrderedCltn* open = editor().gui()->iconsWithEditDialog();
    ASSERT_EQ(open->size(), 1u);
    DrawingObject* icon = static_cast<DrawingObject*>(open->atIndex(0));
    delete open;
    ParamDialog* dialog = editor().gui()->editDialog(icon);
    if (icon->isMemberOf(class_DrawString)) dialog->setValue(0, String(text));
    if (icon->isMemberOf(class_FixedBox)) dialog->setValue(4, String(kBlinkingState));
    if (icon->isMemberOf(class_StringIcon)) dialog->setValue(6, String((std::string(text) + "," + kBlinkingState).c_str()));
    dialog->notifyCallbacks(OkButtonPressed, nil);
  }

  DrawEdtTest& t_;
  std::string path_;
};

const char kDxfFile[] = QOR_DXF_FILES "/every_kind.dxf";

// In the panel editor, which holds every kind, and in the plain one.
class SaveOpenTest : public drawedttest::PanelEdtBoxTest {
 public:
  std::string path(const char* name) const { return dir_.path() + "/" + name; }
  TempDir dir_;
};

class DrawingSaveOpenTest : public drawedttest::DrawEdtBoxTest {
 public:
  TempDir dir_;
};

const InputIcon& field(const DrawEditor& editor, int i) {
  const Object* ob = editor.drawingIcons().atIndex(i);
  EXPECT_TRUE(ob->isMemberOf(class_InputIcon));
  return *static_cast<const InputIcon*>(ob);
}

// The kind the editor inserts as a one-line text field.
Kind textInput() {
  EXPECT_STREQ(kKinds[17].label, "Text Input");
  return kKinds[17];
}

// Two text fields: their caret lines share a context, which the first one's record holds.
TEST_F(SaveOpenTest, TwoTextFieldsSaveAndOpenWithTheirCaretLines) {
  Sweeper s(*this, path("fields.tvx"));
  const Kind input = textInput();
  s.insert(input, 0, 0, "");
  s.insert(input, 1, 0, "");
  s.expectSavedAndOpenedAlike("two text fields");
  ASSERT_EQ(editor_->drawingIcons().size(), 4u) << "the two fields and their pasted copies";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(field(*editor_, i).caretLine().foreground(), "selectColor");
    EXPECT_EQ(boxOf(&field(*editor_, i).caretLine()).height(), 16);
  }
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// A text field lays out its shown text and caret when it is next drawn after a change: two
// fields given new texts while out of view, one of them then grouped, were saved showing their
// old texts, and saved again once drawn, showing the new ones. Every save writes the same bytes,
// and the fields open showing the new texts.
TEST_F(SaveOpenTest, TextFieldsChangedOutOfViewSaveAsOnceDrawn) {
  Sweeper s(*this, path("fields.tvx"));
  const Kind input = textInput();
  s.insert(input, 1, 0, "");
  s.insert(input, 0, 0, "");
  const auto scrolled = [this](double start) { graphic()->setHorizontalScroll(start, 0.5, 1); };
  scrolled(0.5);
  wintest::runUntilIdle();
  s.modify({{4, "The first field's text"}});
  // Back in view without being drawn, the field is grouped with the one beside it.
  scrolled(0);
  s.selectCells(0, 1);
  s.group();
  s.insert(input, 2, 0, "");
  scrolled(0.5);
  s.modify({{4, "The second field's text"}});
  const std::string saved = path("fields.tvx");
  ASSERT_EQ(editor_->saveDrawing(String(saved.c_str())), 1);
  const std::string first = TempDir::read("fields.tvx");
  scrolled(0);
  for (int again = 2; again <= 3; ++again) {
    wintest::runUntilIdle();
    ASSERT_EQ(editor_->saveDrawing(String(saved.c_str())), 1);
    EXPECT_EQ(difference(TempDir::read("fields.tvx"), first), "") << "save " << again;
  }
  editor_->openDrawing(String(saved.c_str()));
  ASSERT_EQ(editor_->drawingIcons().size(), 2u);
  // Each shows the start of its new text, as much as fits.
  const auto shows = [](const InputIcon& f, const std::string& text) {
    const std::string shown = f.labelText().chars();
    return shown.size() > 8 && text.compare(0, shown.size(), shown) == 0;
  };
  EXPECT_TRUE(shows(field(*editor_, 1), "The second field's text")) << field(*editor_, 1).labelText().chars();
  const auto* group = static_cast<const CompositeIcon*>(editor_->drawingIcons().atIndex(0));
  ASSERT_TRUE(group->isKindOf(class_CompositeIcon));
  ASSERT_TRUE(group->atIndex(1)->isMemberOf(class_InputIcon));
  const auto& grouped = *static_cast<const InputIcon*>(group->atIndex(1));
  EXPECT_TRUE(shows(grouped, "The first field's text")) << grouped.labelText().chars();
}

// Written by the build before: the second field's caret refers to the context inside the first
// one's caret record. Opened, it holds both fields with their carets, and saved again it no longer
// refers into that record.
TEST_F(SaveOpenTest, TwoTextFieldsSavedBeforeOpenWithBoth) {
  const std::string before = std::string(QOR_GUIEDT_FILES) + "/two-text-inputs.tvx";
  editor_->openDrawing(String(before.c_str()));
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  ASSERT_EQ(editor_->drawingIcons().size(), 2u);
  EXPECT_EQ(boxOf(&field(*editor_, 0)), FloatRect(100, 100, 80, 24));
  EXPECT_EQ(boxOf(&field(*editor_, 1)), FloatRect(100, 200, 80, 24));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(field(*editor_, i).caretLine().foreground(), "selectColor");
    EXPECT_EQ(boxOf(&field(*editor_, i).caretLine()).height(), 16);
  }
  const std::string again = path("again.tvx");
  ASSERT_EQ(editor_->saveDrawing(String(again.c_str())), 1);
  EXPECT_EQ(TempDir::read("again.tvx").find("\n#11{8.4 4 @62 "), std::string::npos);
  editor_->openDrawing(String(again.c_str()));
  EXPECT_EQ(editor_->drawingIcons().size(), 2u);
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// Made by hand: a fourth member of the first field, a line with a context of its own, is that
// field's caret, and the second field's caret is a line of that context, which the first caret's
// select colour let go. The file is refused as one that cannot be read, in a box shown once the
// working message is down that names the caret's context where the file names it, and the drawing
// stays.
TEST_F(SaveOpenTest, AFieldWhoseCaretNamesAContextAnotherCaretLetGoIsRefused) {
  editor_->openDrawing(String((std::string(QOR_GUIEDT_FILES) + "/two-text-inputs.tvx").c_str()));
  const std::string before = storedText(editor_->drawingIcons());
  std::vector<bool> workingAtBox;
  platform::setMessageBoxResponder([this, &workingAtBox](const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    workingAtBox.push_back(editor_->gui()->fileMenu()->workingMessageShown());
    return IDOK;
  });
  const std::string file = std::string(QOR_GUIEDT_FILES) + "/caret-member-and-its-context.tvx";
  editor_->openDrawing(String(file.c_str()));
  EXPECT_EQ(boxes_, std::vector<std::string>{"\n\n Bad file " + file +
                                             ", line 103, column 14\n\n[RDFAIL] Input stream read failed ... a drawing "
                                             "context named again after its drawings let it go ..."});
  EXPECT_EQ(workingAtBox, std::vector<bool>{false});
  EXPECT_EQ(storedText(editor_->drawingIcons()), before);
}

// Altered by hand: one reference moved, so that a part's place names a member of another class.
// Each is refused as a file that cannot be read, as a part that is not a member is, where a cast
// error of the library was said, at the line of the reference (the end of the list that holds it),
// and the drawing stays.
TEST_F(SaveOpenTest, APartNamingAMemberOfAnotherClassIsARefusedRead) {
  editor_->openDrawing(String((std::string(QOR_GUIEDT_FILES) + "/two-text-inputs.tvx").c_str()));
  const std::string before = storedText(editor_->drawingIcons());
  const struct {
    const char* file;
    const char* place;
    const char* words;
  } rows[] = {
      {"part-slot-of-another-class-1.tvx", ", line 502, column 139",
       "[RDFAIL] Input stream read failed ... a panel icon part that is a FillPoly where a DrawLine belongs ..."},
      {"part-slot-of-another-class-2.tvx", ", line 235, column 21",
       "[RDFAIL] Input stream read failed ... a panel icon part that is a FrameIcon where a FillRect belongs ..."},
  };
  for (const auto& row : rows) {
    boxes_.clear();
    const std::string file = std::string(QOR_PANEL_FILES) + "/" + row.file;
    editor_->openDrawing(String(file.c_str()));
    EXPECT_EQ(boxes_, std::vector<std::string>{"\n\n Bad file " + file + row.place + "\n\n" + row.words}) << row.file;
    EXPECT_EQ(storedText(editor_->drawingIcons()), before) << row.file;
  }
}

// An activated text of height 0 comes back 0 high, where it came back as high as its width makes
// it. Modify keeps a size typed 0, so the text is made flat as a flattened import leaves it.
TEST_F(SaveOpenTest, ATextOfHeightZeroOpensZeroHigh) {
  Sweeper s(*this, path("flat.tvx"));
  s.insert(kKinds[10], 0, 0, "Abc");
  double x, y, w, h;
  s.target()->getBoundingBox(x, y, w, h);
  s.target()->setBoundingBox(x, y, w, 0);
  frame(0)->rebuildFromTarget();
  s.activate();
  const auto textOf = [this] {
    return static_cast<const DrawString*>(static_cast<SolidActive*>(editor_->drawingIcons().atIndex(0))->icon());
  };
  ASSERT_EQ(textOf()->dy(), 0);
  s.expectSavedAndOpenedAlike("a text of height 0");
  EXPECT_EQ(textOf()->dy(), 0);
}

// A DXF text in an insert of y scale 0 is imported flat and stays so when the drawing is turned
// back (Unrotate): its height, -0, comes back as it was, where it came back 5.93 high.
TEST_F(SaveOpenTest, AFlatTextImportedAndTurnedOpensFlat) {
  const std::string dxf = path("flat.dxf");
  std::ofstream(dxf) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nTEXT\n8\n0\n40\n2\n1\nAbc\n0\nENDBLK\n0\nENDSEC\n"
                        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n10\n5\n20\n5\n41\n0\n42\n1\n"
                        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n30\n0\nENDSEC\n0\nEOF\n";
  std::ostringstream printed;
  std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
  panel_->importDxfFile(String(dxf.c_str()));
  std::cout.rdbuf(saved);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  String unrotate("Unrotate");
  editor_->gui()->notifyCallbacks(CommandEvent, &unrotate);
  EXPECT_NE(storedText(editor_->drawingIcons()).find(" -0 #"), std::string::npos) << "a text of no height";
  Sweeper(*this, path("flat.tvx")).expectSavedAndOpened("a flat text turned back");
}

// The file holds the size of the drawing's list, which the list kept from its past: a drawing
// opened where a larger one had been, or opened afresh after its list had grown and lost objects
// again, was saved with the size that list had.
TEST_F(DrawingSaveOpenTest, ADrawingOpenedAndSavedKeepsTheSizeItsFileGivesItsList) {
  const auto saved = [this](const char* name, DrawEditor* by = nullptr) {
    const std::string path = dir_.path() + "/" + name;
    EXPECT_EQ((by ? by : editor_)->saveDrawing(String(path.c_str())), 1) << name;
    return TempDir::read(path);
  };
  for (int i = 0; i < 2; ++i) rect(10 + 40 * i, 10, 30, 30);
  const std::string small = saved("small.tvx");
  for (int i = 0; i < 40; ++i) rect(10 + 22 * (i % 20), 100 + 40 * (i / 20), 15, 30);
  saved("large.tvx");
  editor_->openDrawing(String((dir_.path() + "/small.tvx").c_str()));
  EXPECT_EQ(difference(saved("small.tvx"), small), "") << "where a larger drawing had been";
  editor_->openDrawing(String((dir_.path() + "/large.tvx").c_str()));
  pressDragRelease(1, 90, 479, 719);
  editor_->deleteIcons(1);
  ASSERT_EQ(editor_->drawingIcons().size(), 2u);
  const std::string shrunk = saved("shrunk.tvx");
  const std::unique_ptr<CppTopLevel> top(new CppTopLevel("fresh drawing"));
  DrawEditor fresh(top.get(), String((dir_.path() + "/shrunk.tvx").c_str()), 0);
  EXPECT_EQ(difference(saved("shrunk.tvx", &fresh), shrunk), "") << "by a fresh editor";
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// Every shipped drawing opened and saved with no edit writes the bytes it was opened from, whether
// the save comes before the view is first drawn or after, and again after that. The example was
// shipped with its label 45 down where reading lays it out 13.2 down, so its first save grew it.
TEST_F(SaveOpenTest, AShippedDrawingSavedWithNoEditKeepsItsBytes) {
  std::vector<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(QOR_EXAMPLES_DIR))
    if (entry.path().extension() == ".tvx") shipped.push_back(entry.path().filename().string());
  std::sort(shipped.begin(), shipped.end());
  ASSERT_FALSE(shipped.empty());
  for (const std::string& name : shipped) {
    SCOPED_TRACE(name);
    const std::string bytes = TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/" + name);
    TempDir::write(name, bytes);
    const std::string path = dir_.path() + "/" + name;
    editor_->openDrawing(String(path.c_str()));
    for (const char* when : {"before the first draw", "after it", "once more"}) {
      ASSERT_EQ(editor_->saveDrawing(String(path.c_str())), 1) << when;
      EXPECT_EQ(difference(TempDir::read(name), bytes), "") << when;
      wintest::runUntilIdle();
    }
  }
  // The example as it was first shipped still opens as it is shipped now.
  const std::string example = std::string(QOR_EXAMPLES_DIR) + "/example.tvx";
  editor_->openDrawing(String(example.c_str()));
  const std::string opened = storedText(editor_->drawingIcons());
  std::string older = TempDir::read(example);
  for (const auto& [now, before] : {std::pair<std::string, std::string>{"{8 13.2 #4", "{8 45 #4"}, {"\n1 33.6 #6", "\n1 1.8 #6"}}) {
    const size_t at = older.find(now);
    ASSERT_NE(at, std::string::npos) << now;
    older.replace(at, now.size(), before);
  }
  TempDir::write("older.tvx", older);
  editor_->openDrawing(String((dir_.path() + "/older.tvx").c_str()));
  EXPECT_EQ(difference(storedText(editor_->drawingIcons()), opened), "");
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// The shipped panel opened and saved twice with no edit: the second save drew the view more than
// 700 ms after the first had, which gave the Box its state 0 colour, grey, so that it showed as a
// filled square and was saved with a context of its own, 6,060 bytes where the first save wrote 6,007.
TEST_F(SaveOpenTest, ASecondSaveOfTheExampleLeavesItsBoxAnEmptyFrame) {
  TempDir::write("example.tvx", TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.tvx"));
  const std::string path = dir_.path() + "/example.tvx";
  editor_->openDrawing(String(path.c_str()));
  const SolidActive* box = nullptr;
  for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
    if (editor_->drawingIcons().atIndex(static_cast<int>(i))->isMemberOf(class_FixedBox))
      box = static_cast<const SolidActive*>(editor_->drawingIcons().atIndex(static_cast<int>(i)));
  ASSERT_NE(box, nullptr);
  // The Box stands at the world's right: the right half in view.
  graphic()->setHorizontalScroll(0.5, 0.5, 1);
  double x, y, w, h;
  box->getBoundingBox(x, y, w, h);
  const Point middle = graphic()->worldToDevice(FloatPoint(x + w / 2, y + h / 2));
  const HWND view = graphic()->view()->getHWnd();
  const auto shown = [&] {
    wintest::runUntilIdle();
    return wintest::pixel(view, middle.x(), middle.y());
  };
  const COLORREF unfilled = shown();
  std::string first;
  for (int save = 1; save <= 3; ++save) {
    SCOPED_TRACE("save " + std::to_string(save));
    ASSERT_EQ(editor_->saveDrawing(String(path.c_str())), 1);
    if (save == 1) first = TempDir::read("example.tvx");
    EXPECT_EQ(difference(TempDir::read("example.tvx"), first), "");
    EXPECT_STREQ(box->foreground().chars(), "background");
    EXPECT_EQ(shown(), unfilled);
    EXPECT_EQ(editor_->gui()->fileMenu()->isChanged(), 0);
    wintest::advanceClock(kLongerThanABlinkMs);
  }
  EXPECT_EQ(first.size(), 6007u);
  // Tried out in the Kernel window, the panel's copy of the Box blinks; the drawing's stays.
  panel_->runKernel();
  for (int draw = 0; draw < 2; ++draw) {
    wintest::advanceClock(kLongerThanABlinkMs);
    panel_->kernel()->redraw(0);
  }
  const ActiveIcon* tried = panel_->kernel()->getActiveIconAt(String("Consumer::state"), 1);
  ASSERT_NE(tried, nullptr);
  EXPECT_STREQ(tried->foreground().chars(), "grey");
  EXPECT_STREQ(box->foreground().chars(), "background");
  ASSERT_EQ(editor_->saveDrawing(String(path.c_str())), 1);
  EXPECT_EQ(difference(TempDir::read("example.tvx"), first), "");
  editor_->openDrawing(String(path.c_str()));
  EXPECT_EQ(storedText(editor_->drawingIcons()), first);
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// An object whose stored form cannot be read back (here a rectangle at no number) fails the save
// with a message; the file keeps what it held.
TEST_F(DrawingSaveOpenTest, ADrawingThatWouldNotOpenAgainIsNotSaved) {
  rect(10, 10, 20, 20);
  const std::string path = dir_.path() + "/kept.tvx";
  ASSERT_EQ(editor_->saveDrawing(String(path.c_str())), 1);
  const std::string kept = TempDir::read("kept.tvx");
  rect(std::numeric_limits<double>::quiet_NaN(), 10, 20, 20);
  editor_->gui()->setChanged(1);
  EXPECT_EQ(editor_->saveDrawing(String(path.c_str())), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind(path + "\n\n The drawing is not saved: it would not open again\n\n", 0), 0u) << boxes_[0];
  EXPECT_EQ(TempDir::read("kept.tvx"), kept);
  EXPECT_EQ(editor_->gui()->fileMenu()->isChanged(), 1);
}

// Every kind the editor inserts, two of each: the first two grouped and recoloured, the next two
// one activated, both grouped and the group activated; two DXF drawings grouped and recoloured,
// two GIF pictures grouped and activated.
void sweepEveryKind(Sweeper& s, bool panel, int& objects) {
  int cell = 0;
  if (panel) {
    s.importTwo(cell++, kDxfFile);
    s.importTwoPictures(cell++, drawedttest::writeGif("sweep.gif", 16, 12));
    objects += 4;
  }
  for (const Kind& kind : kKinds) {
    if (kind.panelOnly && !panel) continue;
    SCOPED_TRACE(kind.label);
    s.insert(kind, cell, 0, "Ab");
    s.insert(kind, cell, 1, "Cd");
    s.selectCells(cell, cell);
    ASSERT_EQ(s.selected(), 2u);
    s.group();
    s.modify({{2, "red"}});
    ++cell;
    s.insert(kind, cell, 0, "Ef");
    if (kind.activates) s.activate();
    s.insert(kind, cell, 1, "Gh");
    s.selectCells(cell, cell);
    ASSERT_EQ(s.selected(), 2u);
    s.group();
    s.activate();
    ++cell;
    objects += 4;
  }
  ASSERT_LE(cell, kColumns * kRows);
}

TEST_F(SaveOpenTest, EveryKindOfThePanelEditorInTwosGroupedAndActivatedSavesAndOpensAlike) {
  Sweeper s(*this, path("every.tvx"));
  int objects = 0;
  sweepEveryKind(s, true, objects);
  EXPECT_EQ(objects, 84);
  s.expectSavedAndOpenedAlike("every kind of the panel editor");
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

TEST_F(DrawingSaveOpenTest, EveryKindOfTheDrawingEditorInTwosGroupedAndActivatedSavesAndOpensAlike) {
  Sweeper s(*this, dir_.path() + "/every.tvx");
  int objects = 0;
  sweepEveryKind(s, false, objects);
  EXPECT_EQ(objects, 44);
  s.expectSavedAndOpenedAlike("every kind of the drawing editor");
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// The seeds the random sweep runs: QOR_SAVE_SWEEP_SEEDS=N runs seeds 1 to N (20 when unset).
int sweepSeeds() {
  const char* text = std::getenv("QOR_SAVE_SWEEP_SEEDS");
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : 20;
}

// One seed's drawing: kinds, how many of each, and how they are grouped, activated and nested
// in groups of the cells before them, all drawn from the seed.
void sweepAtRandom(Sweeper& s, unsigned seed) {
  std::mt19937 random(seed);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  int cell = 0;
  if (chance(30)) s.importTwo(cell++, kDxfFile);
  if (chance(20)) s.importTwoPictures(cell++, drawedttest::writeGif("random.gif", 20, 14));
  const int cells = 4 + static_cast<int>(random() % 12);
  for (int groupFrom = cell; cell < cells; ++cell) {
    const Kind& kind = kKinds[random() % (sizeof kKinds / sizeof kKinds[0])];
    SCOPED_TRACE(kind.label);
    s.deselect();
    const int count = 1 + static_cast<int>(random() % 3);
    for (int n = 0; n < count; ++n) {
      s.insert(kind, cell, n, n % 2 ? "xyz" : "Q");
      if (kind.activates && chance(25)) s.activate();
    }
    s.selectCells(cell, cell);
    if (s.selected() > 1 && chance(60)) s.group();
    if (s.selected() == 1 && !s.target()->isKindOf(class_ActiveIcon) && chance(30)) s.activate();
    // Cells of one row, from the last nesting on, go into one group.
    if (cell % kColumns > groupFrom % kColumns && cell / kColumns == groupFrom / kColumns && chance(25)) {
      s.selectCells(groupFrom, cell);
      if (s.selected() > 1) s.group();
      groupFrom = cell + 1;
    }
  }
}

TEST(SaveOpenSweep, SeededDrawingsOfEveryKindSaveAndOpenAlike) {
  const int seeds = sweepSeeds();
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    class Run : public SaveOpenTest {
     public:
      void TestBody() override {}
    } run;
    run.SetUp();
    Sweeper s(run, run.dir_.path() + "/random.tvx");
    sweepAtRandom(s, static_cast<unsigned>(seed));
    s.expectSavedAndOpenedAlike("seed " + std::to_string(seed));
    EXPECT_EQ(run.boxes_, std::vector<std::string>{});
    run.TearDown();
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace

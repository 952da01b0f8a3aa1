// DrawEditor's files and clipboard through the File menu and the Edit commands: saving and
// reopening, files refused whole, names taken only by a save that worked, Exit on an unnamed
// drawing, printing, and Copy, Cut and Paste with a busy or hostile clipboard.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/formdial.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/radiobox.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "guiEdt/drawcheck.h"
#include "tests/guiEdt/drawedt_support.h"
#include "tests/guiEdt/fuzz/drawing_file_seeds.h"
#include "tests/kelvarin/file_selections.h"
#include "tests/kelvarin/save_failures.h"
#include "tests/zun/raised.h"
#include "tests/zun/temp_dir.h"
#include "zun/arrayob.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawEdtTest;
using drawedttest::DrawingObject;
using Texts = std::vector<std::string>;

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

class DrawFileTest : public DrawEdtTest {
 protected:
  void SetUp() override {
    DrawEdtTest::SetUp();
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    platform::setFileDialogResponder([this](const OPENFILENAMEA&) { return chosen_; });
    editor_->addCallback(
        CloseRequest,
        [](Cback& cb) {
          Integer& count = *static_cast<Integer*>(cb.userData());
          count.value(count.value() + 1);
          return 0;
        },
        closeRequests_);
  }
  void TearDown() override {
    platform::setFileDialogResponder(nullptr);
    platform::setMessageBoxResponder(nullptr);
    DrawEdtTest::TearDown();
    delete closeRequests_;
  }

  void choose(const char* item, PulldownMenu* menu = nullptr) {
    if (menu == nullptr) menu = editor_->gui()->fileMenu()->menu();
    String text(item);
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&text) + 1)));
  }
  void drawSample() {
    OrderedCltn* drawing = sampleDrawing();
    for (unsigned i = 0; i < drawing->size(); ++i)
      editor_->addDrawingIcon(static_cast<DrawingObject*>(drawing->atIndex(static_cast<int>(i))));
    delete drawing;
  }
  std::string drawing() const { return storedText(editor_->drawingIcons()); }
  std::string fileName() const {
    String name;
    editor_->gui()->fileName(name);
    return name.chars();
  }
  std::string title() const {
    char text[512] = {};
    GetWindowTextA(top_->getHWnd(), text, sizeof text);
    return text;
  }
  int changed() const { return editor_->gui()->fileMenu()->isChanged(); }
  PrintDialogParts* printParts() const { return editor_->gui()->fileMenu()->printParts(); }
  static void clickOn(CppWidget* w) { clickOn(w->getHWnd()); }
  static void clickOn(HWND w) { wintest::click(w, 3, 3); }
  void clickOkOfPrintDialog() { clickOn(editor_->gui()->fileMenu()->printDialog()->okButton()); }
  std::string here(const std::string& name) const { return dir_.path() + "/" + name; }
  // Saves the sample drawing under the name, so that the editor holds a named, unchanged drawing.
  std::string savedSample(const char* name) {
    drawSample();
    chosen_ = here(name);
    choose("Save As...");
    return drawing();
  }

  TempDir dir_;
  std::optional<std::string> chosen_;
  Texts boxes_;
  Integer* closeRequests_ = new Integer(0);  // the close requests heard
};

TEST_F(DrawFileTest, SaveAndReopenKeepThePaintingOrderAndEveryProperty) {
  const std::string saved = savedSample("every.tvx");
  EXPECT_EQ(TempDir::read("every.tvx"), saved);
  EXPECT_EQ(fileName(), here("every.tvx"));
  EXPECT_NE(title().find("every.tvx"), std::string::npos) << title();
  EXPECT_EQ(changed(), 0);

  choose("New");
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
  EXPECT_EQ(fileName(), "");
  choose("Open...");
  EXPECT_EQ(drawing(), saved);
  EXPECT_EQ(fileName(), here("every.tvx"));
  EXPECT_EQ(graphic()->icons()->size(), editor_->drawingIcons().size()) << "the view lists the drawing";
  EXPECT_EQ(boxes_, Texts{});
}

// Every crafted file the editor must refuse: the reason is shown, and the drawing, its name and
// its changed mark stay as they were.
TEST_F(DrawFileTest, AFileThatHoldsNoDrawingIsRefusedAndTheDrawingStays) {
  const std::string saved = savedSample("good.tvx");
  int refused = 0;
  for (const FuzzSeed& seed : drawingFileSeeds()) {
    if (!startsWith(seed.name, "refused-")) continue;
    ++refused;
    boxes_.clear();
    TempDir::write("bad.tvx", seed.input.substr(1));
    chosen_ = here("bad.tvx");
    choose("Open...");
    ASSERT_EQ(boxes_.size(), 1u) << seed.name;
    // The File menu's reader refuses a root of another class before the check sees it.
    if (startsWith(seed.name, "refused-drawing-") && seed.name != "refused-drawing-root-not-a-list") {
      EXPECT_NE(boxes_[0].find("Bad file"), std::string::npos) << seed.name << ": " << boxes_[0];
    }
    EXPECT_EQ(drawing(), saved) << seed.name;
    EXPECT_EQ(fileName(), here("good.tvx")) << seed.name;
    EXPECT_EQ(changed(), 0) << seed.name;
  }
  EXPECT_GE(refused, 8);
}

// A diagram chosen in Open is refused by what it is, before any of its objects is made, and the
// user reads the file's name rather than the reader's class names.
TEST_F(DrawFileTest, AFileOfAnotherKindIsRefusedAsNotADrawing) {
  const std::string saved = savedSample("good.tvx");
  ArrayOb diagram(2);
  String producer("Producer");
  diagram.at(0) = &producer;
  TempDir::write("diagram.str", storedText(diagram));
  diagram.at(0) = nil;
  chosen_ = here("diagram.str");
  std::ostringstream err;
  std::streambuf* const savedErr = std::cerr.rdbuf(err.rdbuf());
  choose("Open...");
  std::cerr.rdbuf(savedErr);
  EXPECT_EQ(boxes_, Texts{here("diagram.str") + " is not a drawing"});
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(drawing(), saved);
  EXPECT_EQ(fileName(), here("good.tvx"));
}

// A file refused names itself in the box, and where in it the fault lies: the line and column
// (in characters) where reading stopped, or the drawing's object that the check refuses; the
// reader's or the check's own words follow.
TEST_F(DrawFileTest, ARefusedFileIsNamedWithWhereInItTheFaultLies) {
  savedSample("good.tvx");
  OrderedCltn farOff;
  farOff.add(new DrawRect(0, 0, 10, 10, String("black")));
  farOff.add(new DrawLine(3e38, 3e38, -3e38, -3e38, String("black")));
  const std::string farOffText = storedText(farOff);
  farOff.deleteContents();
  const auto readerWords = [](const std::string& text) {
    String error;
    tryReadText(error, text.c_str(), "");
    return std::string(error.chars());
  };
  const std::string cutShort = ":OrderedCltn.4369{16 1\n:Draw";
  const std::string noRecord = "\n\n:OrderedCltn.4369{16 2:String.17{2 3 \"\xC3\xA9\"} ?\n}\n";
  const struct {
    const char* what;
    std::string text;
    std::string where;
    std::string words;
  } rows[] = {
      {"a record cut short", cutShort, ", line 2, column 6", readerWords(cutShort)},
      {"no record where one belongs, after a letter of two bytes", noRecord, ", line 3, column 43",
       readerWords(noRecord)},
      {"a first object of another class after blank lines", std::string(70, '\n') + storedText(DrawRect(0, 0, 1, 1, String("black"))),
       ", line 71, column 1", "Read bad class\n\nexpected class OrderedCltn\n\nread class DrawRect"},
      {"an object beyond reach", farOffText, ", object 2 of 2", "a drawing object beyond the reach of a drawing: DrawLine"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    boxes_.clear();
    TempDir::write("bad.tvx", row.text);
    editor_->openDrawing(String(here("bad.tvx").c_str()));
    EXPECT_EQ(boxes_, Texts{"\n\n Bad file " + here("bad.tvx") + row.where + "\n\n" + row.words});
    EXPECT_EQ(fileName(), here("good.tvx"));
  }
}

TEST_F(DrawFileTest, AMissingFileNamesANewDrawingThatTheNextSaveCreates) {
  savedSample("good.tvx");
  chosen_ = here("new.tvx");
  choose("Open...");
  // The readability test says it in its own words, before the empty drawing shows.
  ASSERT_EQ(boxes_.size(), 1u) << "the File menu says the file is missing";
  EXPECT_EQ(boxes_[0], here("new.tvx") + "\n\n The file does not exist");
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
  EXPECT_EQ(fileName(), here("new.tvx"));
  rect(10, 10, 20, 20);
  choose("Save");
  EXPECT_EQ(TempDir::read("new.tvx"), drawing());
}

TEST_F(DrawFileTest, SaveAsTakesTheNewNameOnlyWhenTheSaveWorked) {
  savedSample("good.tvx");
  const std::string before = TempDir::read("good.tvx");
  rect(10, 10, 20, 20);
  editor_->gui()->setChanged(1);
  chosen_ = here("no/such/folder/other.tvx");
  choose("Save As...");
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(fileName(), here("good.tvx"));
  EXPECT_NE(title().find("good.tvx"), std::string::npos) << title();
  EXPECT_EQ(changed(), 1);
  EXPECT_EQ(TempDir::read("good.tvx"), before);

  chosen_ = here("other.data");
  choose("Save As...");
  EXPECT_EQ(fileName(), here("other.data")) << "the name keeps the extension it was written under";
  EXPECT_EQ(TempDir::read("other.data"), drawing());
  EXPECT_EQ(changed(), 0);
}

TEST_F(DrawFileTest, ASaveThatFailsSaysSoLeavesTheFolderAsItWasAndTheNextSaveWorks) {
  ASSERT_EQ(mkdir(here("work").c_str(), 0777), 0);
  savedSample("work/d.tvx");
  kt::expectEverySaveCauseHandled(here("work/d.tvx"),
                                  {[this] { rect(1, 1, 5, 5); },
                                   [this] { return editor_->saveDrawing(String(fileName().c_str())); },
                                   [this] { return boxes_.size(); },
                                   [this] { return editor_->gui()->fileMenu()->workingMessageShown(); }});
  EXPECT_EQ(fileName(), here("work/d.tvx"));
}

// An error raised while a save's box is up (the display lost, say) passes through the save: its
// working message goes down on the way, or the next save's would be refused.
TEST_F(DrawFileTest, AnErrorPassingThroughASaveTakesItsWorkingMessageDown) {
  savedSample("d.tvx");
  ASSERT_EQ(unlink("d.tvx"), 0);
  ASSERT_EQ(mkfifo("d.tvx", 0600), 0);
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) -> int {
    ExceptionAction(SYSERR, ERROR_SEVERITY, "the display", "", "lost");
    return IDOK;
  });
  EXPECT_TRUE(raisedBy([this] { editor_->saveDrawing(String(here("d.tvx").c_str())); }).thrown);
  EXPECT_FALSE(editor_->gui()->fileMenu()->workingMessageShown());
  platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    return IDOK;
  });
  ASSERT_EQ(unlink("d.tvx"), 0);
  EXPECT_EQ(editor_->saveDrawing(String(here("d.tvx").c_str())), 1);
  EXPECT_EQ(boxes_, Texts{});
}

TEST_F(DrawFileTest, ExitOnAnUnnamedDrawingAsksForANameFirst) {
  rect(10, 10, 20, 20);
  editor_->gui()->setChanged(1);
  chosen_ = std::nullopt;
  choose("Exit");
  EXPECT_EQ(closeRequests_->value(), 0) << "no name, no save, no exit";
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);

  chosen_ = here("left.tvx");
  choose("Exit");
  EXPECT_EQ(TempDir::read("left.tvx"), drawing());
  EXPECT_EQ(closeRequests_->value(), 1);

  choose("Exit");
  EXPECT_EQ(closeRequests_->value(), 2) << "a named drawing saves and leaves at once";
}

TEST_F(DrawFileTest, QuitDiscardsTheChangesAndAsksToClose) {
  rect(10, 10, 20, 20);
  editor_->gui()->fileMenu()->notifyCallbacks(FileMenuQuit, nullptr);
  EXPECT_EQ(changed(), 0);
  EXPECT_EQ(closeRequests_->value(), 1);
}

// Every way the drawing is emptied or replaced first closes the edit dialogs on it: a Modify
// dialog on an object of the drawing, or the Insert dialog of a new text, which goes with its
// dialog. No dialog stays on a deleted object, and the editor still leaves without an error.
struct DialogRow {
  const char* path;  // the File menu's entry that empties the drawing
  bool newText;      // the Insert dialog of a new text, else a Modify dialog
};

class DrawFileDialogTest : public DrawFileTest, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(DrawFileDialogTest, EmptyingTheDrawingClosesItsEditDialogsFirst) {
  savedSample("other.tvx");
  choose("New");
  DrawRect* r = rect(100, 100, 80, 60);
  DrawingObject* edited = r;
  if (GetParam().newText) {
    editor_->startInsert(String("Text"));
    OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
    ASSERT_EQ(open->size(), 1u);
    edited = static_cast<DrawingObject*>(open->atIndex(0));
    delete open;
  } else {
    editor_->selectIcon(r, 0, 0);
    ASSERT_EQ(editor_->openModifyDialog(frame(0)), 1);
  }
  const HWND dialog = editor_->gui()->editDialog(edited)->getHWnd();
  ASSERT_TRUE(IsWindow(dialog));

  chosen_ = here("other.tvx");
  if (std::string(GetParam().path) != "Quit") {
    choose(GetParam().path);
    OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
    EXPECT_EQ(open->size(), 0u);
    delete open;
    EXPECT_FALSE(IsWindow(dialog));
  }
  choose("Quit");
  EXPECT_EQ(closeRequests_->value(), 1);
  // The editor's owner deletes it on the request.
  delete editor_;
  editor_ = nullptr;
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(boxes_, Texts{});
}

INSTANTIATE_TEST_SUITE_P(Paths, DrawFileDialogTest,
                         ::testing::Values(DialogRow{"New", false}, DialogRow{"New", true},
                                           DialogRow{"Open...", false}, DialogRow{"Open...", true},
                                           DialogRow{"Quit", false}, DialogRow{"Quit", true}),
                         [](const ::testing::TestParamInfo<DialogRow>& row) {
                           std::string name = row.param.path;
                           if (name == "Open...") name = "Open";
                           return name + (row.param.newText ? "WithAnInsertDialog" : "WithAModifyDialog");
                         });

// The window under top whose text is the label, at any depth.
HWND windowLabelled(HWND top, const std::string& label) {
  for (HWND w = GetWindow(top, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    if (label == text) return w;
    if (HWND inner = windowLabelled(w, label)) return inner;
  }
  return nullptr;
}

// With its start folder removed, also when made again, Save As and Open showed no file selection
// ("[SYSERR] getcwd()"), and Save of a drawing with no name opened one in the root: each, and the
// print dialog's Browse for a print file, opens where the drawing is, or in the home.
TEST_F(DrawFileTest, EveryFileSelectionOpensWhereTheDrawingIs) {
  const std::string work = here("work");
  ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
  const auto choice = [this](const char* item) { return kt::SelectionUnderTest{item, [this, item] { choose(item); }}; };
  // Browse, then Cancel of the print dialog.
  const kt::SelectionUnderTest printBrowse{"Print, Browse", [this] {
                                             FileMenu& files = *editor_->gui()->fileMenu();
                                             wintest::whenIdle(
                                                 {[&files] { clickOn(windowLabelled(files.printDialog()->getHWnd(), "Browse")); },
                                                  [&files] { clickOn(files.printDialog()->cancelButton()); }});
                                             choose("Print");
                                           }};
  const auto boxes = [this] { return boxes_.size(); };
  kt::expectSelectionsOpenWhereTheDocumentIs(work, false, boxes, {choice("Save"), choice("Open..."), printBrowse});
  const String named((work + "/d.tvx").c_str());
  ASSERT_EQ(editor_->saveDrawing(named), 1);
  editor_->gui()->fileMenu()->setFileName(named, String(".tvx"));
  kt::expectSelectionsOpenWhereTheDocumentIs(work, true, boxes, {choice("Save As..."), choice("Open..."), printBrowse});
}

// The print dialog's steps run once it waits for the user; Ok is pressed last.
TEST_F(DrawFileTest, PrintWritesAPostScriptPageAndAGifPictureUnderTheDrawingsName) {
  setenv("QOR_HEADER_PS", QOR_PROLOGUE_DIR, 1);
  drawSample();
  auto ok = [this] { clickOkOfPrintDialog(); };
  wintest::whenIdle({ok});
  choose("Print");
  EXPECT_EQ(boxes_, Texts{});
  EXPECT_TRUE(startsWith(TempDir::read("noname.ps"), "%!PS")) << "an unnamed drawing prints as noname";

  savedSample("plant.tvx");
  wintest::whenIdle({[this] { clickOn(static_cast<CppWidget*>(printParts()->kindBox->button(1))); }, ok});
  choose("Print");
  EXPECT_TRUE(startsWith(TempDir::read("plant.gif"), "GIF8"));
  ASSERT_NE(editor_->printSettings(), nullptr);
  EXPECT_EQ(editor_->printSettings()->postScript, 0) << "the kind chosen is offered again";
  unsetenv("QOR_HEADER_PS");
}

// A rectangle selected beside one that crosses the view's edge: the warning counts the drawing's
// two objects, not the selection's frame with them, and the page holds no frame; the frame is
// back in the view afterwards.
TEST_F(DrawFileTest, APrintsWarningCountsTheDrawingsObjectsAloneAndThePageHoldsNoFrame) {
  setenv("QOR_HEADER_PS", QOR_PROLOGUE_DIR, 1);
  rect(100, 100, 80, 60);
  rect(450, 100, 80, 60);
  press(140, 100), release(140, 100);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  const unsigned viewed = graphic()->icons()->size();
  wintest::whenIdle({[this] { clickOkOfPrintDialog(); }});
  choose("Print");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("1 of the view's 2 objects is left out of the page written to ", 0), 0u) << boxes_[0];
  // The page holds the one rectangle inside the view; a frame would add its eight handles.
  const std::string page = TempDir::read("noname.ps");
  const std::string drawn = page.substr(std::min(page.find("%%EndProlog"), page.size()));
  int shapes = 0;
  for (size_t at = drawn.find(" hh "); at != std::string::npos; at = drawn.find(" hh ", at + 1)) ++shapes;
  EXPECT_EQ(shapes, 1) << drawn;
  EXPECT_EQ(graphic()->icons()->size(), viewed);
  EXPECT_EQ(graphic()->icons()->last(), editor_->selectedIcons().atIndex(0));
  unsetenv("QOR_HEADER_PS");
}

// ---- clipboard

class DrawClipboardTest : public DrawFileTest {
 protected:
  void select(DrawingObject* icon, int modifiers = 0) {
    const FloatRect b = boxOf(icon);
    press(b.origin().x(), b.origin().y() + b.height() / 2, modifiers);
    release(b.origin().x(), b.origin().y() + b.height() / 2);
  }
  std::string clipboardKind() { return graphic()->getClipboardKind().chars(); }
  // A copy made while another program holds the clipboard goes to the paste buffer alone.
  void copyWhileBusy() {
    CppTopLevel other("another program");
    ASSERT_TRUE(OpenClipboard(other.getHWnd()));
    editor_->copyIcons();
    CloseClipboard();
  }
};

TEST_F(DrawClipboardTest, PasteShowsTheCopiesShiftedByTheThresholdThenTheyFollowThePointer) {
  DrawRect* r = rect(100, 100, 40, 20);
  select(r);
  choose("Copy", editor_->gui()->editMenu());
  EXPECT_EQ(clipboardKind(), "GuiEditorClipboard");
  EXPECT_EQ(editor_->pasteBuffer().size(), 0u);

  choose("Paste", editor_->gui()->editMenu());
  ASSERT_EQ(editor_->drawingIcons().size(), 2u);
  EXPECT_EQ(editor_->status(), DrawEditor::PastingIcons);
  const DrawingObject* copy = static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(1));
  EXPECT_EQ(boxOf(copy), FloatRect(104, 104, 40, 20));
  EXPECT_EQ(editor_->pasteBuffer().size(), 1u) << "what was read from the clipboard";

  hover(301, 299);
  EXPECT_EQ(boxOf(copy), FloatRect(280, 290, 40, 20)) << "its centre under the snapped pointer";
  release(301, 299);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
  editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
}

TEST_F(DrawClipboardTest, ABusyClipboardIsTriedFiveTimesMoreThenPasteUsesThePasteBuffer) {
  graphic()->putClipboardText(String("some text"), String("Other"));
  select(rect(100, 100, 40, 20));
  const uint64_t start = wintest::now();
  copyWhileBusy();
  EXPECT_EQ(boxes_, Texts{"Error on storing icon in the clipboard\n\nclipboard is busy"});
  EXPECT_EQ(wintest::now() - start, uint64_t{DrawEditor::kClipboardRetries * DrawEditor::kClipboardRetryMs})
      << "each retry waits";
  EXPECT_EQ(editor_->pasteBuffer().size(), 1u);

  editor_->pasteIcons();
  EXPECT_EQ(editor_->drawingIcons().size(), 2u);
  EXPECT_EQ(boxOf(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(1))), FloatRect(104, 104, 40, 20));
  release(104, 104);
}

// Every crafted drawing the editor refuses in a file is refused on the clipboard as well: the
// paste goes on with the paste buffer as it was.
TEST_F(DrawClipboardTest, AHostileClipboardTextIsRefusedWholeAndThePasteBufferStays) {
  select(rect(100, 100, 40, 20));
  copyWhileBusy();
  boxes_.clear();
  for (const FuzzSeed& seed : drawingFileSeeds()) {
    if (!startsWith(seed.name, "refused-")) continue;
    boxes_.clear();
    graphic()->putClipboardText(String(seed.input.substr(1).c_str()), String("GuiEditorClipboard"));
    editor_->pasteIcons();
    ASSERT_EQ(boxes_.size(), 1u) << seed.name;
    EXPECT_TRUE(startsWith(boxes_[0], "Error on reading icon from the clipboard\n\n")) << seed.name;
    ASSERT_EQ(editor_->drawingIcons().size(), 2u) << seed.name;
    EXPECT_TRUE(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(1))->isMemberOf(class_DrawRect));
    release(200, 200);
    editor_->undoLast();
  }
}

// Pasted and moved, objects that far apart took positions beyond single precision, and the saved
// drawing could not be read again.
TEST_F(DrawClipboardTest, AClipboardDrawingFromFarOffIsRefusedAndTheDrawingStillReopens) {
  OrderedCltn farOff;
  farOff.add(new DrawLine(3e38, 3e38, -3e38, -3e38, String("black")));
  farOff.add(new DrawRect(-3e38, 0, 3e38, 3e38, String("black")));
  graphic()->putClipboardText(String(storedText(farOff).c_str()), String("GuiEditorClipboard"));
  farOff.deleteContents();
  rect(100, 100, 40, 20);
  editor_->pasteIcons();
  hover(300, 300);
  release(300, 300);
  EXPECT_EQ(boxes_, Texts{"Error on reading icon from the clipboard\n\n"
                          "a drawing object beyond the reach of a drawing: DrawLine"});
  chosen_ = here("far.tvx");
  choose("Save As...");
  boxes_.clear();
  editor_->openDrawing(String(chosen_->c_str()));
  EXPECT_EQ(boxes_, Texts{});
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
}

// Redo cuts again: the clipboard holds the cut objects again, whatever it took after the Undo.
TEST_F(DrawClipboardTest, CutTakesTheSelectionInDrawingOrderUndoPutsItBackAndRedoCutsAgain) {
  DrawRect* a = rect(10, 10, 20, 20);
  rect(50, 10, 20, 20);
  DrawRect* c = rect(90, 10, 30, 20);
  const std::string before = drawing();
  const std::vector<FloatRect> cutBoxes = {FloatRect(10, 10, 20, 20), FloatRect(90, 10, 30, 20)};
  auto onClipboard = [this] {
    std::vector<FloatRect> boxes;
    Object* read = tryReadText(graphic()->getClipboardText().chars(), "OrderedCltn");
    if (read == nil) return boxes;
    const OrderedCltn& list = *static_cast<OrderedCltn*>(read);
    for (unsigned i = 0; i < list.size(); ++i) boxes.push_back(boxOf(static_cast<DrawingObject*>(list.atIndex(static_cast<int>(i)))));
    read->destroyDeep();
    return boxes;
  };
  select(c);
  select(a, 4);
  choose("Cut", editor_->gui()->editMenu());
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(onClipboard(), cutBoxes);

  editor_->undoLast();
  EXPECT_EQ(drawing(), before);
  EXPECT_EQ(editor_->selectedIcons().size(), 2u);
  graphic()->putClipboardText(String("a text"), String("another kind"));
  editor_->redoNext();
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(clipboardKind(), DrawEditor::kClipboardKind);
  EXPECT_EQ(onClipboard(), cutBoxes);
}

}  // namespace

namespace {

// The fuzz target's seeds: "refused-read-" ones end in a read error, "refused-drawing-" ones are
// read and refused by the check, every other one is a drawing the check takes.
TEST(DrawingFileSeeds, EachEndsAsItsNameSays) {
  for (const FuzzSeed& seed : drawingFileSeeds()) {
    String error;
    Object* read = seed.input[0] == '0' ? tryReadText(error, seed.input.substr(1).c_str(), "") : nil;
    if (seed.input[0] != '0') {
      try {
        read = readSeedInput(seed.input);
      } catch (QorException* e) {
        error = e->message();
        delete e;
      }
    }
    EXPECT_EQ(error.length() > 0, startsWith(seed.name, "refused-read-")) << seed.name << ": " << error.chars();
    if (read == nil) continue;
    EXPECT_EQ(drawingError(read).length() > 0, startsWith(seed.name, "refused-drawing-"))
        << seed.name << ": " << drawingError(read).chars();
    exerciseRead(read);
    read->destroyDeep();
  }
}

}  // namespace

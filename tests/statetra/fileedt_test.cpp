// The text-file editor: the file read at once, its failures, New, Open, Save and Save As through
// the File menu, and the close request.
#include "statetra/fileedt.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "kelvarin/filemenu.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/kelvarin/file_selections.h"
#include "tests/kelvarin/save_failures.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/error.h"

namespace {

using kt::raisedCode;

// Runs a FileEditor in a real top-level window, with scripted answers standing in for the user.
// Message boxes take their answers from answers_ and record their text in boxes_, and file dialogs
// return chosen_, so a test sets these before the action that needs them. open() builds the
// editor, choose() drives its File menu, and the tests then compare the text shown, the name, the
// title, the boxes and the bytes on disk. boxes_ grows until a test clears it, so later
// expectations count earlier boxes too.
class FileEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers are used up from the front, one for each box. With none left the box gets IDCANCEL,
    // so an unplanned question is declined, and its text still lands in boxes_ where a test can
    // see it.
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      const int answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
    // An empty chosen_ stands for a dialog that was cancelled. The value is copied and not used
    // up, so each later dialog gets the same path until the test changes it.
    platform::setFileDialogResponder([this](const OPENFILENAMEA&) {
      std::optional<std::string> chosen = chosen_;
      return chosen;
    });
  }
  // The editor goes before the window it was built in. Both responders capture this fixture, so
  // they are cleared before it is destroyed, but only after the deletions, during which they can
  // still answer.
  void TearDown() override {
    delete editor_;
    delete top_;
    platform::setMessageBoxResponder(nullptr);
    platform::setFileDialogResponder(nullptr);
  }

  // Replaces editor_ without deleting the old one, so a test that opens a second editor must
  // delete the first itself. The count of close requests outlives a single test, and is therefore
  // set back to 0 here.
  FileEditor* open(const char* fileName) {
    editor_ = new FileEditor(top_, "FileEditor", String(fileName), String("Text"));
    quits() = 0;
    editor_->addCallback(FileEdtQuit, [](Cback&) {
      ++quits();
      return 0;
    }, nullptr);
    return editor_;
  }
  // Sends the menu the same notification a user's selection would. The call data counts items from
  // 1 while indexOfChoice counts from 0, so the item at index 2 is sent as 3.
  void choose(const char* text) {
    PulldownMenu* menu = editor_->fileMenu()->menu();
    String item(text);
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
  }
  std::string text() { return editor_->text().chars(); }
  std::string fileName() { return editor_->fileMenu()->fileName().chars(); }
  std::string title() const { return top_->getTitle().chars(); }

  // Declared ahead of top_ so that the folder exists before the window is made, and is destroyed
  // after TearDown has deleted the window and the editor.
  TempDir dir_;
  CppTopLevel* top_ = new CppTopLevel("files");
  FileEditor* editor_ = nullptr;
  std::vector<int> answers_;
  std::vector<std::string> boxes_;
  std::optional<std::string> chosen_;  // the file dialogs' answer
  static int& quits() {
    static int fired = 0;
    return fired;
  }
};

// A file dropped on a lone text window with unsaved text takes its place only after a question
// that names the file; Cancel keeps the text.
TEST_F(FileEditorTest, ADropOnUnsavedTextAsksNamingTheDroppedFile) {
  TempDir::write("notes.txt", "notes\n");
  TempDir::write("other.txt", "other\n");
  open("notes.txt");
  top_->show();
  // Replacing from position 0 drops all the loaded text, which is why the text is later expected
  // to be "unsaved " with nothing of notes.txt behind it.
  editor_->textWidget()->replaceFrom(0, String("unsaved "));
  const std::string question = "Save work before opening " + dir_.path() + "/other.txt in its place ?";
  answers_ = {IDCANCEL};
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 5, 5, {dir_.path() + "/other.txt"}));
  wintest::runUntilIdle();
  EXPECT_EQ(boxes_, (std::vector<std::string>{question}));
  EXPECT_EQ(text(), "unsaved ");
  // The File menu knows of the changes now, and asks first.
  answers_ = {IDOK};
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 5, 5, {dir_.path() + "/other.txt"}));
  wintest::runUntilIdle();
  EXPECT_EQ(boxes_, (std::vector<std::string>{question, "Work does not yet saved\n\nOpen " + dir_.path() +
                                                            "/other.txt in its place ?"}));
  EXPECT_EQ(text(), "other\n");
  EXPECT_EQ(fileName(), dir_.path() + "/other.txt");
  // Accepting the drop gives up the edit: notes.txt keeps its old bytes, so nothing was saved on
  // the way.
  EXPECT_EQ(TempDir::read("notes.txt"), "notes\n");
}

TEST_F(FileEditorTest, TheFileIsReadAtOnce) {
  TempDir::write("notes.txt", "first\r\nsecond\nthird\n");
  open("notes.txt");
  EXPECT_EQ(text(), "first\nsecond\nthird\n");
  EXPECT_EQ(fileName(), dir_.path() + "/notes.txt");
  EXPECT_NE(title().find("notes.txt"), std::string::npos) << title();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(editor_->isModified(), 0);
  // The text read is the saved text.
  editor_->textWidget()->replaceFrom(0, String("edited"));
  EXPECT_EQ(editor_->isModified(), 1);
  editor_->reLoad();
  EXPECT_EQ(text(), "first\nsecond\nthird\n");
  // The busy cursor is gone again.
  EXPECT_EQ(editor_->fileMenu()->setBusyCursor(), -1);
  // The check above has itself set the busy cursor, so the value it returned is handed back to
  // undo that.
  editor_->fileMenu()->restoreCursor(-1);
}

TEST_F(FileEditorTest, AnEmptyNameGivesAnEmptyNamelessEditorWithoutMessage) {
  open("");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(fileName(), "");
  EXPECT_NE(title().find("(No name)"), std::string::npos) << title();
  EXPECT_TRUE(boxes_.empty());
}

// The name is kept although nothing could be read, so Save has a target and needs no file dialog.
// The "\r\n" typed into the text reaches the file as a plain "\n".
TEST_F(FileEditorTest, AMissingFileIsSaidAndASaveCreatesIt) {
  open("new.txt");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], dir_.path() + "/new.txt\n\n The file does not exist");
  EXPECT_EQ(text(), "");
  editor_->textWidget()->replaceFrom(0, String("made\r\nhere"));
  choose("Save");
  EXPECT_EQ(TempDir::read("new.txt"), "made\nhere");
  EXPECT_EQ(editor_->isModified(), 0);
}

// The backup holds what the save replaced. The first Save rewrites unchanged text, so both files
// read "old\n"; Exit then saves the edit without a question, leaving "new\n" in a.txt and "old\n"
// in a.bak, and asks once to close.
TEST_F(FileEditorTest, SaveWritesAFreshBackupAndExitAsksToClose) {
  TempDir::write("a.txt", "old\n");
  open("a.txt");
  choose("Save");
  EXPECT_EQ(TempDir::read("a.txt"), "old\n");
  EXPECT_EQ(TempDir::read("a.bak"), "old\n");
  editor_->textWidget()->replaceFrom(0, String("new\r\n"));
  choose("Exit");
  EXPECT_EQ(TempDir::read("a.txt"), "new\n");
  EXPECT_EQ(TempDir::read("a.bak"), "old\n");
  EXPECT_EQ(quits(), 1);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FileEditorTest, ASaveThatFailsSaysSoLeavesTheFolderAsItWasAndTheNextSaveWorks) {
  ASSERT_EQ(mkdir("work", 0777), 0);
  TempDir::write("work/a.txt", "first\n");
  open("work/a.txt");
  // The callbacks are, in order, an edit, a save, the number of boxes so far and whether the
  // working message is still up. Each edit appends "more " to the current text, so every save has
  // something new to write.
  kt::expectEverySaveCauseHandled(dir_.path() + "/work/a.txt",
                                  {[this] { editor_->textWidget()->replaceFrom(0, String((text() + "more ").c_str())); },
                                   [this] { return editor_->save(); }, [this] { return boxes_.size(); },
                                   [this] { return editor_->fileMenu()->workingMessageShown(); }});
  EXPECT_EQ(fileName(), dir_.path() + "/work/a.txt");
}

// Saved twice with no edit, the shipped diagram's text is written as it was read, both times.
TEST_F(FileEditorTest, SavingTwiceWritesTheSameBytes) {
  const std::string example = TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.str");
  // An empty read would let the comparisons below pass without testing anything.
  ASSERT_FALSE(example.empty());
  TempDir::write("example.str", example);
  open("example.str");
  const std::string shown = text();
  // The second round catches a save that changes the text shown or the state it is written from,
  // which one save alone would not reveal.
  for (int save = 1; save <= 2; ++save) {
    choose("Save");
    EXPECT_EQ(TempDir::read("example.str"), example) << "save " << save;
    EXPECT_EQ(text(), shown) << "save " << save;
  }
  EXPECT_TRUE(boxes_.empty());
}

// With its folder removed and made again, Open and Save As wrote "[SYSERR] getcwd()" in place of a
// file selection, and Save of a text with no name opened one in the root.
TEST_F(FileEditorTest, EveryFileSelectionOpensWhereTheTextIs) {
  ASSERT_EQ(mkdir("work", 0777), 0);
  const std::string work = dir_.path() + "/work";
  const auto choice = [this](const char* item) { return kt::SelectionUnderTest{item, [this, item] { choose(item); }}; };
  const auto boxes = [this] { return boxes_.size(); };
  open("");
  kt::expectSelectionsOpenWhereTheDocumentIs(work, false, boxes, {choice("Save"), choice("Open...")});
  TempDir::write("work/a.txt", "first\n");
  // Only the name is set, without loading the file. Once the text has a name, Save no longer needs
  // a selection, so the second list tries Save As in its place.
  editor_->fileMenu()->setFileName(String((work + "/a.txt").c_str()), String());
  kt::expectSelectionsOpenWhereTheDocumentIs(work, true, boxes, {choice("Save As..."), choice("Open...")});
}

TEST_F(FileEditorTest, NewEmptiesTextAndNameButKeepsTheWindow) {
  TempDir::write("a.txt", "text\n");
  open("a.txt");
  choose("New");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(fileName(), "");
  EXPECT_NE(title().find("(No name)"), std::string::npos) << title();
  // New must not be taken for a request to close the window.
  EXPECT_EQ(quits(), 0);
}

// chosen_ starts empty, so the first Open is a cancelled dialog and must leave "one\n" in place.
TEST_F(FileEditorTest, OpenLoadsTheChosenFileAndCancelKeepsTheCurrentOne) {
  TempDir::write("a.txt", "one\n");
  TempDir::write("b.txt", "two\n");
  open("a.txt");
  choose("Open...");
  EXPECT_EQ(text(), "one\n");
  chosen_ = dir_.path() + "/b.txt";
  choose("Open...");
  EXPECT_EQ(text(), "two\n");
  EXPECT_EQ(fileName(), dir_.path() + "/b.txt");
}

// Three rounds: declined, a.txt stays the current name and b.txt is untouched; accepted, b.txt is
// overwritten and becomes the name; then c.txt, which does not exist yet, is written with no
// question, so the count of boxes stays at 2.
TEST_F(FileEditorTest, SaveAsOntoAnotherFileAsksAndDecliningChangesNothing) {
  TempDir::write("a.txt", "mine\n");
  TempDir::write("b.txt", "theirs\n");
  open("a.txt");
  chosen_ = dir_.path() + "/b.txt";
  answers_ = {IDCANCEL};
  choose("Save As...");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Overwrite it ?"), std::string::npos) << boxes_[0];
  EXPECT_EQ(TempDir::read("b.txt"), "theirs\n");
  EXPECT_EQ(fileName(), dir_.path() + "/a.txt");
  answers_ = {IDOK};
  choose("Save As...");
  EXPECT_EQ(TempDir::read("b.txt"), "mine\n");
  EXPECT_EQ(fileName(), dir_.path() + "/b.txt");
  chosen_ = dir_.path() + "/c.txt";
  choose("Save As...");
  EXPECT_EQ(TempDir::read("c.txt"), "mine\n");
  EXPECT_EQ(boxes_.size(), 2u);
}

// Cancel stops the close, so no request is fired. No lets it go on without saving, so one request
// is fired and the file still holds "x\n".
TEST_F(FileEditorTest, QuitFiresTheCloseRequestOnceAndAsksForUnsavedText) {
  TempDir::write("a.txt", "x\n");
  open("a.txt");
  editor_->textWidget()->replaceFrom(0, String("y"));
  answers_ = {IDCANCEL};
  choose("Quit");
  EXPECT_EQ(quits(), 0);
  answers_ = {IDNO};
  choose("Quit");
  EXPECT_EQ(quits(), 1);
  EXPECT_EQ(TempDir::read("a.txt"), "x\n");
}

TEST_F(FileEditorTest, IsNeverStored) {
  open("");
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { editor_->storeText(out); }), ILLEGALMETHOD);
  EXPECT_EQ(raisedCode([&] { class_FileEditor.create(); }), ILLEGALMETHOD);
}

}  // namespace

namespace {

// Run as a user whom permissions bind (see the CMakeLists).
// A file holding a NUL byte used to load cut off at the NUL, and Save then wrote it back so.
TEST_F(FileEditorTest, AFileHoldingANulByteIsNotLoadedSoASaveCannotCutItOff) {
  // The length is given because a string built from the literal alone would end at its first NUL.
  // The literal is split after \x7f because the E that follows is a hexadecimal digit and would be
  // read as part of the escape.
  const std::string binary("\x7f" "ELF\x02\x01\0\0 more bytes\n", 18);
  TempDir::write("bin.dat", binary);
  open("bin.dat");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], dir_.path() + "/bin.dat\n\n Read error on the file\n\nThe file holds a NUL byte: it is not a text file");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(fileName(), "");
  // The refused load left no name, so Save has no path to the binary file, and the file dialog it
  // may open is answered with no choice.
  choose("Save");
  EXPECT_EQ(TempDir::read("bin.dat"), binary);
}

TEST_F(FileEditorTest, AReadOnlyFileLoadsWithAWarningAndAnUnreadableOneLeavesNoName) {
  if (geteuid() == 0) GTEST_SKIP() << "root passes every permission test";
  TempDir::write("ro.txt", "kept\n");
  ASSERT_EQ(chmod("ro.txt", 0444), 0);
  open("ro.txt");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("ro.txt"), std::string::npos) << boxes_[0];
  EXPECT_EQ(text(), "kept\n");
  // Saving is refused with the check's message and writes nothing.
  editor_->textWidget()->replaceFrom(0, String("changed"));
  // Drops the warning given on loading, so that the count below is of the save's message alone.
  boxes_.clear();
  choose("Save");
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(TempDir::read("ro.txt"), "kept\n");
  delete editor_;
  // A failed ASSERT before the next open() leaves the test at once, and TearDown would then delete
  // the old editor a second time if the pointer were not cleared.
  editor_ = nullptr;
  delete top_;
  top_ = new CppTopLevel("files");
  TempDir::write("secret.txt", "hidden\n");
  ASSERT_EQ(chmod("secret.txt", 0), 0);
  boxes_.clear();
  open("secret.txt");
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(fileName(), "");
}

}  // namespace

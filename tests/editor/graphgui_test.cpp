// The diagram editor's window: its layout in both forms, the File choices guarded by the edit lock,
// the critical action and open child editors, loading, saving and printing with their messages.
#include "editor/graphgui.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editlock.h"
#include "kelvarin/buttonbo.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/pixmap.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/formdial.h"
#include "kelvarin/framebox.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/menubar.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/text.h"
#include "kelvarin/zoommenu.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "tests/editor/editor_support.h"
#include "tests/kelvarin/file_selections.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/kelvarin/save_failures.h"
#include "tests/zun/temp_dir.h"
#include "zun/arrayob.h"
#include "zun/calldata.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/storetext.h"

namespace {

using kt::rectOf;
using Fired = std::vector<std::string>;

// make() hooks record() to each of these reasons, so a firing that a test did not foresee shows up
// when it compares fired().
const Symbol* const kWindowCallbacks[] = {
    &GraphEdtGuiNew,  &GraphEdtGuiLoad, &GraphEdtGuiSave, &GraphEdtGuiQuit,       &GraphEdtGuiPrint,
    &GraphEdtGuiEdit, &GraphEdtGuiOpti, &GraphEdtGuiCmnd, &GraphEdtGuiIcon,       &GraphEdtGuiLink,
    &GraphEdtGuiMenu, &GraphEdtGuiStatusMenu, &GraphEdtGuiTransfMenu, &GraphEdtGuiLinksMenu,
    &GraphEdtGuiResize, &GraphEdtGuiHelp, &Zoomed};

// A stored diagram file: an array of one element.
std::string storedDiagram(const char* tag) {
  // The array points at a local string. That string is destroyed before the array, being declared
  // after it, so the slot is set back to nil before the function returns.
  ArrayOb array(1);
  String text(tag);
  array[0] = &text;
  std::ostringstream out;
  storeObject(out, array);
  array[0] = nil;
  return out.str();
}

// Runs a window in a temporary folder, with scripted answers in place of message boxes and file
// dialogs. The state record() uses is static because a callback is a plain function without a
// fixture. SetUp clears fired() but not rejection() or saveAnswer(), so a test that changes those
// two must put them back.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fired().clear();
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      // Answers are used up from the front. With none left a box is answered Cancel, so an
      // unforeseen question is declined and can still be found in boxes_.
      const int answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
    // While chosen_ is unset, the selection counts as cancelled.
    platform::setFileDialogResponder([this](const OPENFILENAMEA&) { return chosen_; });
  }
  void TearDown() override {
    // The window goes before the top level that its form was made in. The form gets no delete of
    // its own here.
    delete window_;
    delete top_;
    for (const char* name : {"a.dia", "b.dia", "c.dia"}) {
      // The lock file disappears with the last name in it, so it is looked for again before each
      // name.
      if (access("editfile.qor", F_OK) == 0) unregisterEditedFile(name);
    }
    platform::setMessageBoxResponder(nullptr);
    platform::setFileDialogResponder(nullptr);
  }

  // Each firing with its call data as text: a load's array tag, a help topic, a save's Integer.
  static std::vector<std::string>& fired() {
    static std::vector<std::string> all;
    return all;
  }
  // What the load handler answers. A text here makes the window turn the diagram down and show
  // that text in a box.
  static std::string& rejection() {
    static std::string text;
    return text;
  }
  // What the save handler reports to the window: 1 for a save that was done, 0 for one that was
  // not.
  static int& saveAnswer() {
    static int answer = 1;
    return answer;
  }
  static int record(Cback& cb) {
    std::string entry = cb.reason().chars();
    Object* data = cb.callData();
    if (cb.reason() == GraphEdtGuiLoad) {
      // A load's call data pairs the array read from the file with a String for the answer. The
      // handler takes over the array and has to delete it; a refusal goes back through the String.
      Assoc* offer = static_cast<Assoc*>(data);
      ArrayOb* array = static_cast<ArrayOb*>(offer->key());
      entry += std::string(" ") + static_cast<String*>(array->at(0))->chars();
      *static_cast<String*>(offer->value()) = rejection().c_str();
      // The tag has been copied into the entry by now. The contents go first, as they are reached
      // through the array.
      array->deleteContents();
      delete array;
    } else if (cb.reason() == GraphEdtGuiHelp) {
      entry += std::string(" ") + static_cast<String*>(data)->chars();
    } else if (cb.reason() == GraphEdtGuiSave) {
      // The Integer carries the answer back to the window, and Exit depends on it to decide
      // whether it may quit.
      static_cast<Integer*>(data)->value(saveAnswer());
      GraphEdtGui* window = static_cast<GraphEdtGui*>(cb.owner());
      // Only a save reported as done clears the changed mark; after a failed one the changes are
      // still unsaved.
      if (saveAnswer()) window->setChanged(0);
    }
    fired().push_back(entry);
    return 0;
  }

  // Builds the window but neither loads the file nor takes its lock: the tests call loadFile() and
  // registerEditedFile() themselves. With fromFile 0 the diagram is kept in the contents text
  // instead of a file.
  GraphEdtGui* make(const char* fileName, int readOnly = 0, int fromFile = 1, const char* contents = "") {
    form_ = new CppForm(top_, "GraphEditor", 1);
    window_ = new GraphEdtGui(form_, String(fileName), ".dia", readOnly, fromFile, String(contents));
    for (const Symbol* reason : kWindowCallbacks) window_->addCallback(*reason, record, nullptr);
    return window_;
  }
  void choose(const char* text) {
    PulldownMenu* menu = window_->fileMenu()->menu();
    String item(text);
    // The menu is told the item's index plus one. The boxes and callbacks that follow have run
    // when this call returns, so a test can check them at once.
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
  }
  std::string name() const { return window_->fileName().chars(); }
  // The window reports full names, while the tests lock and write files by names relative to this
  // folder.
  std::string path(const char* file) const { return dir_.path() + "/" + file; }

  // Declared before the widgets, so the folder is made before them and outlives them.
  TempDir dir_;
  CppTopLevel* top_ = new CppTopLevel("diagram");
  CppForm* form_ = nullptr;
  GraphEdtGui* window_ = nullptr;
  std::vector<int> answers_;
  std::vector<std::string> boxes_;
  std::optional<std::string> chosen_;
};

TEST_F(GraphWindowTest, TheEditableWindowLaysOutToolRowPanelAndStatusStrip) {
  make("");
  form_->manage();
  top_->show();
  // The positions are read after the size is set and the waiting messages have run, so they belong
  // to a window laid out for 640 by 480.
  wintest::resizeWindow(top_->getHWnd(), 640, 480);
  wintest::runUntilIdle();
  const kt::Rect bar = rectOf(window_->menuBar()), box = rectOf(window_->edtBox());
  const kt::Rect panel = rectOf(window_->graphic()), bottom = rectOf(window_->bottomBox());
  const kt::Rect picture = rectOf(window_->pixmap());
  EXPECT_EQ(box.y, bar.y + bar.height);
  EXPECT_EQ(panel.y, box.y + box.height);
  EXPECT_EQ(panel.x, 4);
  // The 36 under the panel hold the status strip: its picture starts 2 below the panel and its box
  // 4 below.
  EXPECT_EQ(form_->height() - (panel.y + panel.height), 36);
  EXPECT_EQ(bottom.y, panel.y + panel.height + 4);
  EXPECT_EQ(picture.y, panel.y + panel.height + 2);
  EXPECT_EQ(bottom.x, picture.x + picture.width + 4);
  EXPECT_EQ(bottom.x + bottom.width, form_->width() - 4);
  EXPECT_EQ(std::string(window_->graphic()->commandButton()->getLabel().chars()), "R");
  window_->setStatus(String("Ready"));
  EXPECT_EQ(std::string(window_->statusText().chars()), "Ready");
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string png = std::string(dir ? dir : ".") + "/graph_editor_window.png";
  ASSERT_TRUE(wintest::writeWindowPng(top_->getHWnd(), png.c_str()));
}

TEST_F(GraphWindowTest, TheReadOnlyWindowClosesWithItsButtonAndGreysTheFileChoices) {
  make("a.dia", 1);
  EXPECT_EQ(window_->edtBox(), nullptr);
  EXPECT_EQ(window_->statusLabel(), nullptr);
  // This window has no status label to write to, so the call has to pass without effect.
  window_->setStatus(String("ignored"));
  CppCommand* button = window_->graphic()->commandButton();
  EXPECT_EQ(std::string(button->getLabel().chars()), "Q");
  PulldownMenu* file = window_->fileMenu()->menu();
  for (const char* item : {"New", "Open...", "Save", "Save As...", "Exit"}) {
    String text(item);
    EXPECT_TRUE(file->isChoiceGrayed(file->indexOfChoice(&text))) << item;
  }
  // With child editors open the button asks first.
  window_->setChildCount(1);
  // Cancel keeps the window open: the question is asked, but no Quit fires. The same press
  // answered with OK goes through.
  answers_ = {IDCANCEL};
  button->notifyCallbacks(CommandPress, nil);
  EXPECT_EQ(boxes_, Fired{"Some child editor opened\n\nContinue ?"});
  EXPECT_TRUE(fired().empty());
  answers_ = {IDOK};
  button->notifyCallbacks(CommandPress, nil);
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiQuit"});
}

TEST_F(GraphWindowTest, DuringACriticalActionAFileChoiceOnlyOffersToResetIt) {
  make("a.dia");
  for (const char* item : {"New", "Open...", "Save", "Save As...", "Exit", "Quit", "Print"}) {
    // Set again for each item, because the OK at the end of the round before has reset it.
    window_->setCriticalAction(1);
    boxes_.clear();
    answers_ = {IDCANCEL};
    choose(item);
    EXPECT_EQ(boxes_, Fired{"The editor is in a critical action\n\n  Want reset this status ?"}) << item;
    EXPECT_EQ(window_->criticalAction(), 1);
    // OK ends the critical action and does nothing more. The chosen item is not carried out, so no
    // callback fires and the user has to choose it again.
    answers_ = {IDOK};
    choose(item);
    EXPECT_EQ(window_->criticalAction(), 0) << item;
    EXPECT_TRUE(fired().empty()) << item;
  }
  // Leaving is refused outright while an action runs.
  window_->setCriticalAction(1);
  boxes_.clear();
  EXPECT_EQ(window_->canLeave(0), 0);
  EXPECT_EQ(boxes_, Fired{"The editor is in a critical action\n\n  Conclude it."});
}

TEST_F(GraphWindowTest, OpenTakesTheLockOfTheNewFileAndReleasesTheOld) {
  TempDir::write("a.dia", storedDiagram("first"));
  TempDir::write("b.dia", storedDiagram("second"));
  // The lock is the caller's part: when the window is made for a.dia, the name has been taken
  // already.
  ASSERT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
  make("a.dia");
  window_->loadFile(0);
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiLoad first"});
  // The file already open is read again without touching the lock.
  fired().clear();
  // This editor itself holds the lock of a.dia, so trying to take it again would refuse the editor
  // its own file.
  chosen_ = path("a.dia");
  choose("Open...");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiLoad first"});
  // A file another editor holds is refused; nothing changes.
  ASSERT_EQ(std::string(registerEditedFile("b.dia").chars()), "");
  fired().clear();
  chosen_ = path("b.dia");
  choose("Open...");
  EXPECT_EQ(boxes_, Fired{path("b.dia") + "\n\nThe file is already edited"});
  EXPECT_TRUE(fired().empty());
  EXPECT_EQ(name(), path("a.dia"));
  // Once free it opens, and the old name is free again.
  unregisterEditedFile("b.dia");
  // chosen_ still names b.dia, so this is the same choice as before with the lock now free.
  choose("Open...");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiLoad second"});
  EXPECT_EQ(name(), path("b.dia"));
  // Registering is also how the tests ask whether a name is free. When it succeeds, the test holds
  // the name and has to give it back, here in TearDown.
  EXPECT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
  EXPECT_NE(std::string(registerEditedFile("b.dia").chars()), "");
  // A diagram the editor refuses leaves the open one with its name and lock.
  TempDir::write("c.dia", storedDiagram("third"));
  fired().clear();
  boxes_.clear();
  chosen_ = path("c.dia");
  // c.dia can be read, so Load does fire; it is the handler that turns the diagram down. The text
  // is static and is cleared straight after the choice.
  rejection() = "Bad ArrayOb in file c.dia";
  choose("Open...");
  rejection().clear();
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiLoad third"});
  EXPECT_EQ(boxes_, Fired{"Bad ArrayOb in file c.dia"});
  EXPECT_EQ(name(), path("b.dia"));
  EXPECT_NE(std::string(registerEditedFile("b.dia").chars()), "");
  EXPECT_EQ(std::string(registerEditedFile("c.dia").chars()), "");
  // The check above has just taken this name.
  unregisterEditedFile("c.dia");
  // Cancelling the selection does nothing.
  fired().clear();
  chosen_.reset();
  choose("Open...");
  EXPECT_TRUE(fired().empty());
}

// At the first load there is nothing to keep: a refused or unreadable file leaves an empty editor
// without its name and lock, so that a Save cannot write over it. Later a refused diagram leaves
// the open one with its name and lock.
TEST_F(GraphWindowTest, OpeningAnotherFolderWhileTheOldFoldersLockIsHeldSaysTheOldNameStaysMarked) {
  TempDir::write("a.dia", storedDiagram("first"));
  // Each folder has a lock file of its own, so b.dia can be locked while the first folder is
  // blocked.
  ASSERT_EQ(mkdir("other", 0700), 0);
  TempDir::write("other/b.dia", storedDiagram("second"));
  ASSERT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
  make("a.dia");
  window_->loadFile(0);
  editortest::FolderLockHolder holder;
  // Taken after a.dia is locked and loaded, so that what fails below is the removal of the old
  // name and not the start.
  holder.hold();
  boxes_.clear();
  chosen_ = path("other/b.dia");
  choose("Open...");
  // The old name that cannot be freed does not stop the opening: the window moves on to the new
  // file and reports the rest in a box.
  EXPECT_EQ(name(), path("other/b.dia"));
  ASSERT_EQ(boxes_.size(), 1u) << "said where the user looks, not on the hidden output";
  EXPECT_EQ(boxes_[0], path("a.dia") + "\n\nAnother program holds the lock of the folder " + dir_.path() +
                           ": the file stays marked as edited in " + path("editfile.qor") +
                           " until this program has ended");
  EXPECT_TRUE(holder.letGo());
  // a.dia is still marked, as the box said, and can be taken out now that the holder has let go.
  unregisterEditedFile(path("a.dia").c_str());
  unregisterEditedFile(path("other/b.dia").c_str());
}

TEST_F(GraphWindowTest, ARefusedDiagramKeepsTheOpenOneAndAtTheFirstLoadLeavesAnEmptyNamelessEditor) {
  // A refused diagram gets as far as the handler, so Load comes before the New that empties the
  // editor. Contents that cannot be read never reach it, and New stands alone.
  const struct {
    const char* contents;
    const char* rejection;
    Fired fired;
  } cases[] = {
      {"", "Bad ArrayOb in file a.dia", {"GraphEdtGuiLoad first", "GraphEdtGuiNew"}},
      {"not a stored object", "", {"GraphEdtGuiNew"}},
  };
  for (const auto& c : cases) {
    // A case without contents of its own gets a readable diagram, so that the handler has
    // something to refuse.
    TempDir::write("a.dia", *c.contents ? std::string(c.contents) : storedDiagram("first"));
    ASSERT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
    make("a.dia");
    fired().clear();
    boxes_.clear();
    rejection() = c.rejection;
    window_->loadFile(0);
    rejection().clear();
    EXPECT_EQ(fired(), c.fired) << c.rejection;
    EXPECT_EQ(boxes_.size(), 1u) << c.rejection;
    if (*c.rejection) {
      EXPECT_EQ(boxes_[0], c.rejection);
    }
    EXPECT_EQ(name(), "");
    // a.dia was the only name locked in this folder, so freeing it must take the whole lock file
    // away.
    EXPECT_EQ(access("editfile.qor", F_OK), -1);
    delete window_;
    // Set to null at once: a failing ASSERT in the next round leaves the test early, and TearDown
    // would then delete the window a second time.
    window_ = nullptr;
    delete top_;
    top_ = new CppTopLevel("diagram");
  }
  TempDir::write("a.dia", storedDiagram("first"));
  ASSERT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
  make("a.dia");
  window_->loadFile(0);
  fired().clear();
  boxes_.clear();
  rejection() = "Bad ArrayOb in file a.dia";
  // The same refusal on an editor that already has a diagram: Load fires, but no New follows to
  // empty it.
  window_->loadFile(1);
  rejection().clear();
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiLoad first"});
  EXPECT_EQ(name(), path("a.dia"));
  EXPECT_NE(std::string(registerEditedFile("a.dia").chars()), "");
  unregisterEditedFile("a.dia");
}

// A name chosen in Open or Save As stands for the diagram file the editor then reads or writes,
// with the diagram's extension: that file is the one locked, so that a second editor is refused
// it, and the file the editor left is free again.
TEST_F(GraphWindowTest, OpenAndSaveAsLockTheFileReadOrWrittenWhateverExtensionIsTyped) {
  mkdir("sub", 0755);
  // The typed extension does not count: x, x.dia and x.other all stand for x.dia, and a folder in
  // front is kept.
  const struct {
    const char* typed;
    const char* folder;  // of the file, where its lock is; the file is always x.dia
  } names[] = {{"x", ""}, {"x.dia", ""}, {"x.other", ""}, {"sub/x.other", "sub/"}};
  for (const char* choice : {"Open...", "Save As..."}) {
    for (const auto& n : names) {
      SCOPED_TRACE(std::string(choice) + " " + n.typed);
      const std::string file = std::string(n.folder) + "x.dia";
      TempDir::write("a.dia", storedDiagram("first"));
      // Save As must not find the file, or it would ask about overwriting it. Open gets a fresh
      // one from the next line.
      unlink(file.c_str());
      if (std::string(choice) == "Open...") TempDir::write(file, storedDiagram("chosen"));
      ASSERT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
      make("a.dia");
      window_->loadFile(0);
      chosen_ = path(n.typed);
      choose(choice);
      EXPECT_EQ(name(), path(file.c_str()));
      // The lock belongs in the folder of the chosen file and must list that file's real name, not
      // the one typed.
      EXPECT_EQ(editortest::lockedNames(std::string(n.folder) + "editfile.qor"), std::set<std::string>{"x.dia"});
      EXPECT_EQ(std::string(registerEditedFile(file.c_str()).chars()), path(file.c_str()) + "\n\nThe file is already edited");
      // In the same folder the lock file stays, because x.dia is now in it. After a move to sub/
      // it must be gone, since a.dia was its last name.
      EXPECT_EQ(access("editfile.qor", F_OK) == 0, !*n.folder) << "a.dia is free again";
      // x.dia is not among the names TearDown frees, and the next round needs it unlocked.
      unregisterEditedFile(file.c_str());
      delete window_;
      window_ = nullptr;
      delete top_;
      top_ = new CppTopLevel("diagram");
    }
  }
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(GraphWindowTest, AMissingFileStartsEmptyLoudlyOrQuietly) {
  make("a.dia");
  // With 1 a missing file is passed over in silence; with 0 a box names it. Either way the window
  // keeps the name.
  window_->loadFile(1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiNew"});
  window_->loadFile(0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(path("a.dia")), std::string::npos) << boxes_[0];
  EXPECT_EQ(name(), path("a.dia"));  // a later save creates it
}

TEST_F(GraphWindowTest, SaveAsExitAndQuit) {
  make("a.dia");
  // This succeeds although the window exists already, since making it takes no lock.
  ASSERT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
  choose("Save");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiSave"});
  // Save As onto another name locks it and frees the old one.
  fired().clear();
  chosen_ = path("c.dia");
  choose("Save As...");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiSave"});
  EXPECT_EQ(name(), path("c.dia"));
  EXPECT_NE(std::string(registerEditedFile("c.dia").chars()), "");
  EXPECT_EQ(std::string(registerEditedFile("a.dia").chars()), "");
  unregisterEditedFile("a.dia");
  // Onto an existing file: one another editor holds is refused at once (the overwrite question
  // came first, and OK to it only led to the refusal); a free one is asked about, and declining
  // leaves name and locks as they were.
  TempDir::write("b.dia", storedDiagram("held"));
  TempDir::write("d.dia", storedDiagram("free"));
  ASSERT_EQ(std::string(registerEditedFile("b.dia").chars()), "");
  const std::string overwrite = path("d.dia") + " already exists\n\nOverwrite it ?";
  // The order matters: the declined case must leave the editor on c.dia, from which the last one
  // moves to d.dia. The OK in the first row is there for an overwrite question that must not come.
  const struct {
    const char* file;
    int answer;
    Fired boxes, fired;
    const char* name;
  } onto[] = {
      {"b.dia", IDOK, {path("b.dia") + "\n\nThe file is already edited"}, {}, "c.dia"},
      {"d.dia", IDCANCEL, {overwrite}, {}, "c.dia"},
      {"d.dia", IDOK, {overwrite}, {"GraphEdtGuiSave"}, "d.dia"},
  };
  for (const auto& o : onto) {
    SCOPED_TRACE(std::string(o.file) + (o.answer == IDOK ? " OK" : " Cancel"));
    boxes_.clear();
    fired().clear();
    // Replaced each round, because the refusal of b.dia leaves its answer unused.
    answers_ = {o.answer};
    chosen_ = path(o.file);
    choose("Save As...");
    EXPECT_EQ(boxes_, o.boxes);
    EXPECT_EQ(fired(), o.fired);
    EXPECT_EQ(name(), path(o.name));
    // The editor holds one of c.dia and d.dia, the one it is named after, and the other has to be
    // free: d.dia until the last round, then c.dia.
    const std::string other = std::string(o.name) == "c.dia" ? "d.dia" : "c.dia";
    EXPECT_NE(std::string(registerEditedFile(o.name).chars()), "") << "the editor's own lock";
    EXPECT_EQ(std::string(registerEditedFile(other.c_str()).chars()), "") << "free: " << other;
    unregisterEditedFile(other.c_str());
  }
  unregisterEditedFile("b.dia");
  // Exit quits only after a save that the handler reports done.
  const struct {
    int saved;
    Fired fired;
  } exits[] = {{0, {"GraphEdtGuiSave"}}, {1, {"GraphEdtGuiSave", "GraphEdtGuiQuit"}}};
  for (const auto& e : exits) {
    // Marked as changed so that Exit has something to save. Where the handler answers 0, the save
    // is tried but no Quit follows.
    window_->setChanged(1);
    saveAnswer() = e.saved;
    fired().clear();
    choose("Exit");
    EXPECT_EQ(fired(), e.fired) << e.saved;
  }
  saveAnswer() = 1;
  fired().clear();
  choose("Quit");
  choose("Print");
  EXPECT_EQ(fired(), (Fired{"GraphEdtGuiQuit", "GraphEdtGuiPrint"}));
  // New frees the lock and the name.
  fired().clear();
  choose("New");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiNew"});
  EXPECT_EQ(name(), "");
  EXPECT_EQ(std::string(registerEditedFile("d.dia").chars()), "");
}

TEST_F(GraphWindowTest, ASaveThatFailsSaysSoLeavesTheFolderAsItWasAndTheNextSaveWorks) {
  ASSERT_EQ(mkdir("work", 0777), 0);
  make(path("work/a.dia").c_str());
  window_->loadFile(0);
  // The count becomes the stored tag, so after each edit the next save has different contents to
  // write.
  int edits = 0;
  kt::expectEverySaveCauseHandled(path("work/a.dia"), {[&edits] { ++edits; },
                                                       [&edits, this] {
                                                         ArrayOb array(1);
                                                         String tag(std::to_string(edits).c_str());
                                                         array[0] = &tag;
                                                         const int saved = window_->saveFile(&array);
                                                         // The tag is destroyed before the array, so the slot
                                                         // is emptied first. The result was kept beforehand,
                                                         // as it is what the helper judges the save by.
                                                         array[0] = nil;
                                                         return saved;
                                                       },
                                                       [this] { return boxes_.size(); },
                                                       [this] { return window_->fileMenu()->workingMessageShown(); }});
  // The saves that failed on the way must not cost the window its file name.
  EXPECT_EQ(name(), path("work/a.dia"));
}

// With its folder removed and made again, Open and Save As showed no file selection at all.
TEST_F(GraphWindowTest, OpenAndSaveAsOpenWhereTheDiagramIs) {
  ASSERT_EQ(mkdir("work", 0777), 0);
  make(path("work/a.dia").c_str());
  window_->loadFile(0);
  // The helper runs both choices itself, and can tell from the number of boxes whether one of them
  // brought up a message.
  kt::expectSelectionsOpenWhereTheDocumentIs(path("work"), true, [this] { return boxes_.size(); },
                                             {{"Open", [this] { choose("Open..."); }},
                                              {"Save As", [this] { choose("Save As..."); }}});
  EXPECT_EQ(name(), path("work/a.dia"));
}

TEST_F(GraphWindowTest, ADiagramKeptInTextIsWrittenThereAndRestoredFromIt) {
  // With fromFile 0 there is no file behind the window: saveFile() stores into contents(), and
  // Restore reads the diagram back from there.
  make("diagram", 0, 0, "");
  window_->loadFile(0);
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiNew"});
  ArrayOb array(1);
  String tag("kept");
  array[0] = &tag;
  EXPECT_EQ(window_->saveFile(&array), 1);
  // Saving has turned the array into text, so Restore still finds the tag after the slot is
  // emptied.
  array[0] = nil;
  EXPECT_EQ(window_->isChanged(), 0);
  EXPECT_NE(std::string(window_->contents().chars()).find("kept"), std::string::npos);
  fired().clear();
  choose("Restore");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiLoad kept"});
}

TEST_F(GraphWindowTest, HelpAndZoomBecomeWindowCallbacks) {
  make("a.dia");
  // No topic is passed here: the window supplies MenuBar itself. The topic from the file menu
  // below is handed on unchanged.
  window_->menuBar()->notifyCallbacks(HelpButtonPressed, nil);
  String topic("Open File Selection");
  window_->fileMenu()->notifyCallbacks(FileMenuHelp, &topic);
  window_->zoomMenu()->setZoom(0.5);
  EXPECT_EQ(fired(), (Fired{"GraphEdtGuiHelp MenuBar", "GraphEdtGuiHelp Open File Selection", "Zoomed"}));
}

TEST_F(GraphWindowTest, PrintingKeepsItsSettingsAndWritesThePicture) {
  make("a.dia");
  form_->manage();
  top_->show();
  wintest::runUntilIdle();
  String message;
  // Printing without the dialog: 1 means the picture was written, and message is there to explain
  // a failure. The file takes the diagram's name, a.gif for a.dia.
  EXPECT_EQ(window_->printToFile(message, 0, String(), 0, 0, 0), 1) << message.chars();
  EXPECT_EQ(access("a.gif", F_OK), 0);
  // Through the dialog: a GIF picture under the chosen name.
  wintest::whenIdle({[this] {
                       // print() stays in its dialog until that is answered, so the steps are
                       // queued first. There are two of them because kind and name must be in
                       // place before OK is pressed.
                       PrintDialogParts& p = *window_->fileMenu()->printParts();
                       wintest::click(static_cast<CppWidget*>(p.kindBox->button(1))->getHWnd(), 3, 3);
                       p.fileField->setText(String("picture"), 1, 0);
                     },
                     [this] { wintest::click(window_->fileMenu()->printDialog()->okButton()->getHWnd(), 3, 3); }});
  String base("a");
  window_->print(base);
  // The name was typed without an extension; the chosen kind of output adds .gif.
  EXPECT_EQ(access("picture.gif", F_OK), 0);
  ASSERT_NE(window_->printSettings(), nullptr);
  // The kind picked in the dialog has to outlive it in the window's settings.
  EXPECT_EQ(window_->printSettings()->postScript, 0);
  // The view must have left its printing state again once the pictures are written.
  EXPECT_EQ(window_->graphic()->view()->printing(), 0);
}

}  // namespace

// FileMenu messages: each kind of box and its answers, a minimised window shown before a box,
// the working message, and the nesting busy cursor.
#include "filemenu_fixture.h"
#include "kelvarin/msgdialo.h"

namespace kt {
namespace {

// Each test starts with an unnamed ".str" menu and with the window's normal cursor kept in arrow_,
// the value that must be back once a message or busy period is over.
class FileMessagesTest : public FileMenuTest {
 protected:
  void SetUp() override {
    FileMenuTest::SetUp();
    make("", ".str");
    // Applied before it is read, so that arrow_ holds the cursor in force and not an unset one.
    top_->applyCursor();
    arrow_ = top_->cursor();
  }
  // System cursors are shared: loading one again gives the same handle, so handles can be compared
  // directly.
  HCURSOR watch() const { return LoadCursorA(nullptr, IDC_WAIT); }
  // Finds the working message by its widget name among the window's children; null means that
  // there is none.
  MessageDialog* workingDialog() const {
    for (unsigned i = 0; i < top_->size(); ++i) {
      CppWidget* child = top_->child(static_cast<int>(i));
      if (std::string(child->getName()) == "TimerDialog") return QOR_CAST(MessageDialog, child);
    }
    return nullptr;
  }
  static std::string captionOf(HWND window) {
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
  }
  HCURSOR arrow_ = nullptr;
};

TEST_F(FileMessagesTest, EachKindShowsItsBoxAndMapsTheAnswer) {
  struct Case {
    std::function<int(FileMenu*)> show;
    int answer;
    ShownBox box;
    int result;
  };
  const auto text = String("Disk full");
  // OK and Yes answer 1, Cancel answers 0, and No answers -1, so a caller testing for nonzero
  // would take No for Yes. The kinds whose result is of no interest end in ", 0", which makes them
  // fit the common signature.
  const Case cases[] = {
      {[&](FileMenu* m) { return m->showMessage(text, String("Saving"), 3); }, IDOK,
       {"Saving", "Disk full", MB_OK | MB_ICONEXCLAMATION}, 1},
      {[&](FileMenu* m) { return m->informationMessage(text), 0; }, IDOK,
       {"Information", "Disk full", MB_OK | MB_ICONINFORMATION}, 0},
      {[&](FileMenu* m) { return m->errorMessage(text), 0; }, IDOK, {"Error", "Disk full", MB_OK | MB_ICONHAND}, 0},
      {[&](FileMenu* m) { return m->warningMessage(text), 0; }, IDOK,
       {"Warning", "Disk full", MB_OK | MB_ICONEXCLAMATION}, 0},
      // Asked with no for its default, Return answers Cancel.
      {[&](FileMenu* m) { return m->questionMessage(text, 0); }, IDOK,
       {"Question", "Disk full", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2}, 1},
      {[&](FileMenu* m) { return m->questionMessage(text); }, IDCANCEL,
       {"Question", "Disk full", MB_OKCANCEL | MB_ICONQUESTION}, 0},
      {[&](FileMenu* m) { return m->questionCancelMessage(text); }, IDYES,
       {"Question", "Disk full", MB_YESNOCANCEL | MB_ICONQUESTION}, 1},
      {[&](FileMenu* m) { return m->questionCancelMessage(text); }, IDNO,
       {"Question", "Disk full", MB_YESNOCANCEL | MB_ICONQUESTION}, -1},
      {[&](FileMenu* m) { return m->questionCancelMessage(text); }, IDCANCEL,
       {"Question", "Disk full", MB_YESNOCANCEL | MB_ICONQUESTION}, 0},
  };
  // Counted before the first box, so a dialog left behind by one kind fails its own row.
  const int children = static_cast<int>(top_->size());
  for (const Case& c : cases) {
    boxes_.clear();
    answers_ = {c.answer};
    EXPECT_EQ(c.show(menu_), c.result) << c.box.caption << " " << c.answer;
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, c.box.caption);
    EXPECT_EQ(boxes_[0].text, c.box.text);
    EXPECT_EQ(boxes_[0].type, c.box.type) << c.box.caption;
    EXPECT_EQ(static_cast<int>(top_->size()), children) << "the box's dialog is deleted";
    EXPECT_EQ(top_->cursor(), arrow_);
  }
}

TEST_F(FileMessagesTest, ClosingTheQuestionBoxAnswersLikeCancel) {
  platform::setMessageBoxResponder(nullptr);
  // Queued before the question, because that call returns only after its box is closed. With the
  // responder removed a real box opens, and this step runs while it waits.
  wintest::whenIdle({[] { wintest::clickCloseBox(GetActiveWindow()); }});
  // 0 means Cancel. Were it -1, closing the box would count as No and unsaved work would be
  // dropped.
  EXPECT_EQ(menu_->questionCancelMessage(String("Save work before exit ?")), 0);
}

TEST_F(FileMessagesTest, MinimisedWindowIsShownBeforeTheBox) {
  top_->show();
  wintest::minimizeWindow(top_->getHWnd());
  wintest::runUntilIdle();
  ASSERT_TRUE(IsIconic(top_->getHWnd()));
  bool ownerShown = false;
  platform::setMessageBoxResponder([&](const std::string&, const std::string&, UINT) {
    // Looked at while the box is being shown. A check after errorMessage returns could not tell
    // whether the window came up before the box or after it.
    ownerShown = !IsIconic(top_->getHWnd()) && IsWindowVisible(top_->getHWnd());
    return IDOK;
  });
  menu_->errorMessage(String("file.str\n\n Read error on the file"));
  EXPECT_TRUE(ownerShown);
}

TEST_F(FileMessagesTest, BusyCursorNestsAndOnlyTheOutermostRestores) {
  // The result is a token for restoreCursor: -1 tells the caller that no busy period was running,
  // so its restore is the one that brings the arrow back. An inner caller gets another value, and
  // handing that back changes nothing.
  const int outer = menu_->setBusyCursor();
  EXPECT_EQ(outer, -1);
  EXPECT_EQ(top_->cursor(), watch());
  const int inner = menu_->setBusyCursor();
  EXPECT_NE(inner, -1);
  answers_ = {IDOK};
  menu_->errorMessage(String("inside"));
  menu_->restoreCursor(inner);
  EXPECT_EQ(top_->cursor(), watch()) << "a box and an inner caller leave the watch on";
  menu_->restoreCursor(outer);
  EXPECT_EQ(top_->cursor(), arrow_);
  // A restore too many, with the outermost token, must leave the normal cursor in place.
  menu_->restoreCursor(-1);
  EXPECT_EQ(top_->cursor(), arrow_);
}

TEST_F(FileMessagesTest, WorkingMessageShowsAndGoesAndRestoresTheCursor) {
  const int windows = wintest::liveWindowCount();
  // Two rounds, to show that a message can be put up again after the first was taken down, with
  // its new text.
  for (const char* text : {"Saving file door.str", "Reading file cab.str"}) {
    const int outer = menu_->setBusyCursor();
    menu_->workingMessage(String(text));
    ASSERT_EQ(wintest::liveWindowCount(), windows + 2) << "the popup and its text";
    MessageDialog* dialog = workingDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->popup(), nullptr);
    EXPECT_EQ(captionOf(dialog->popup()->getHWnd()), "Working Message");
    EXPECT_EQ(captionOf(GetWindow(dialog->popup()->getHWnd(), GW_CHILD)), text);
    EXPECT_EQ(top_->cursor(), watch());
    // Ends the busy period as a whole: the token in outer is not handed back, yet the arrow
    // returns. A caller that relies on the watch afterwards has to set it again.
    menu_->endWorkingMessage();
    EXPECT_EQ(wintest::liveWindowCount(), windows);
    EXPECT_EQ(top_->cursor(), arrow_) << "restored though the working message nested in " << outer;
  }
  // Each workingMessage allows one end. A second one raises an assertion instead of being ignored.
  EXPECT_EQ(raisedCode([this] { menu_->endWorkingMessage(); }), ASSERTFLD) << "already down";
}

TEST_F(FileMessagesTest, ServicesShowTheirMessagesOnlyForTheInteractiveMessage) {
  String own;
  EXPECT_EQ(menu_->checkFileExists(String("missing.str"), own), 0);
  EXPECT_EQ(own, String("missing.str\n\n The file does not exist"));
  EXPECT_TRUE(boxes_.empty());
  // Bound by reference, since it is this very object that asks for boxes. The same call with the
  // String above fills in the same text but shows nothing.
  String& interactive = FileMenu::interactiveMessage;
  answers_ = {IDOK};
  EXPECT_EQ(menu_->checkFileExists(String("missing.str"), interactive), 0);
  EXPECT_EQ(interactive, String("missing.str\n\n The file does not exist"));
  // The file must exist, or there would be nothing to confirm. Cancel then makes confirmOverwrite
  // answer 0.
  TempDir::write("door.str", "x");
  answers_ = {IDCANCEL};
  EXPECT_EQ(menu_->confirmOverwrite(String("door.str"), String("cab.str"), interactive), 0);
  menu_->showHelp(String("File Selection"), String("edit_str"));
  // The object is static and outlives the test. It is emptied before the assertions, since a
  // failing ASSERT returns at once and would leave the text for the next test.
  interactive = "";
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"Error", "missing.str\n\n The file does not exist"},
      {"Question", "door.str already exists\n\nOverwrite it ?"},
      {"Error", "Help file not found\nedit_str\n Keyword = File_Selection"},
  };
  ASSERT_EQ(boxes_.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(boxes_[i].caption, shown[i].first);
    EXPECT_EQ(boxes_[i].text, shown[i].second);
  }
  EXPECT_EQ(boxes_[1].type, MB_OKCANCEL | MB_ICONQUESTION);
}

// A save that kept no backup, as the user answered, has done its work: it is told in a warning
// box, not under the title of an error.
TEST_F(FileMessagesTest, ASaveWithoutItsBackupIsToldAsAWarning) {
  TempDir::write("door.str", "x");
  TempDir::write("door.bak", "another document's");
  // Cancel refuses to overwrite door.bak, whose contents are not those of door.str; OK then
  // dismisses the warning. The save still answers 1, because only the backup was given up.
  answers_ = {IDCANCEL, IDOK};
  EXPECT_EQ(menu_->saveTextFile(String("door.str"), String("y"), FileMenu::interactiveMessage), 1);
  FileMenu::interactiveMessage = "";
  const std::string question = "door.bak exists and is not the backup of door.str";
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, "Question");
  EXPECT_EQ(boxes_[0].text, question + "\n\nOverwrite it ?");
  EXPECT_EQ(boxes_[1].caption, "Warning");
  EXPECT_EQ(boxes_[1].text, question + ": door.str is saved without keeping its previous version");
}

}  // namespace
}  // namespace kt

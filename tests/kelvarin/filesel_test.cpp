// File selection: the open-file request a FileSelectDialog makes, and the FileMenu's file and
// directory selection with their proposals, completions, help and retries.
#include <sys/stat.h>

#include <memory>

#include "filemenu_fixture.h"
#include "kelvarin/filesel.h"

namespace kt {
namespace {

// What the dialog was asked to show.
struct Request {
  // Pairs of description and pattern, in the order in which the dialog lists them.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string proposed, directory, title;
  DWORD maxFile = 0, structSize = 0, flags = 0, filterIndex = 0;
  HWND owner = nullptr;
};

// Copies the request while it is being shown, since its strings are plain pointers that need not
// live on after the call. A null directory or title becomes "(none)", which keeps it apart from an
// empty string. The filter and the file name are read without that check, so a request has to
// carry both.
Request requestOf(const OPENFILENAMEA& r) {
  Request seen;
  seen.filters = platform::parseFileFilter(r.lpstrFilter);
  seen.proposed = r.lpstrFile;
  seen.directory = r.lpstrInitialDir ? r.lpstrInitialDir : "(none)";
  seen.title = r.lpstrTitle ? r.lpstrTitle : "(none)";
  seen.maxFile = r.nMaxFile;
  seen.structSize = r.lStructSize;
  seen.flags = r.Flags;
  seen.filterIndex = r.nFilterIndex;
  seen.owner = r.hwndOwner;
  return seen;
}

using Filters = std::vector<std::pair<std::string, std::string>>;

// Records each request and answers with the next of the given choices (nothing is Cancel).
void answerDialogs(std::vector<Request>& seen, std::vector<std::optional<std::string>> choices) {
  // The responder's call operator is const, so a list held by value could not be shortened in it.
  // Through the shared pointer it can, and copies of the responder draw on the same list. seen is
  // held by reference and must live as long as dialogs may still be answered.
  auto queue = std::make_shared<std::vector<std::optional<std::string>>>(std::move(choices));
  platform::setFileDialogResponder([&seen, queue](const OPENFILENAMEA& r) {
    seen.push_back(requestOf(r));
    std::optional<std::string> choice;
    // Once the list is used up, choice stays empty, so a list of {} cancels from the first dialog
    // on.
    if (!queue->empty()) {
      choice = queue->front();
      queue->erase(queue->begin());
    }
    return choice;
  });
}

class FileSelectDialogTest : public FileMenuTest {};

TEST_F(FileSelectDialogTest, RequestCarriesFilterNameDirectoryAndTitle) {
  // Too long for the usual buffer: 300 characters and the terminating null need 301, where the
  // short names get 256.
  const std::string longName(300, 'n');
  struct Case {
    const char* pattern;
    const char* description;
    std::string name;
    Filters filters;
    DWORD maxFile;
    std::string directory;
  };
  const Case cases[] = {
      {"*.str", "", "door", {{"Files (*.str)", "*.str"}, {"All Files (*.*)", "*.*"}}, 256, "(none)"},
      {"/work/*.str", "Diagrams", "door", {{"Diagrams (*.str)", "*.str"}, {"All Files (*.*)", "*.*"}}, 256, "/work"},
      {"*.*", "", "", {{"Files (*.*)", "*.*"}, {"All Files (*.*)", "*.*"}}, 256, "(none)"},
      {"", "", longName, {{"All Files (*.*)", "*.*"}}, 301, "(none)"},
  };
  for (const Case& c : cases) {
    std::vector<Request> seen;
    answerDialogs(seen, {});
    FileSelectDialog dialog(top_, "FileSelect");
    dialog.setTitle(String("Choose"));
    dialog.setFileName(String(c.name.c_str()));
    dialog.setPattern(String(c.pattern));
    dialog.setDescription(String(c.description));
    EXPECT_EQ(dialog.runModal(), 0);
    ASSERT_EQ(seen.size(), 1u);
    const Request& r = seen[0];
    EXPECT_EQ(r.filters, c.filters) << c.pattern;
    // The index counts from 1, so the first filter is preselected: the caller's own, or All Files
    // where the pattern is empty.
    EXPECT_EQ(r.filterIndex, 1u);
    EXPECT_EQ(r.proposed, c.name);
    EXPECT_EQ(r.maxFile, c.maxFile);
    EXPECT_EQ(r.directory, c.directory) << c.pattern;
    EXPECT_EQ(r.title, "Choose");
    EXPECT_EQ(r.structSize, static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400A));
    // OFN_NOCHANGEDIR keeps the process's current directory while the user browses; relative names
    // could otherwise mean something else afterwards.
    EXPECT_EQ(r.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
    EXPECT_EQ(r.owner, top_->getHWnd());
    EXPECT_EQ(top_->getTitle(), String("editor")) << "the top level keeps its own title";
  }
}

TEST_F(FileSelectDialogTest, InitialDirectoryFollowsNamePatternAndDirectory) {
  FileSelectDialog dialog(top_, "FileSelect");
  dialog.setFileName(String("/work/door.str"));
  EXPECT_EQ(dialog.initialDirectory(), String("/work"));
  dialog.setFileName(String("door.str"));
  EXPECT_EQ(dialog.initialDirectory(), String(""));
  // The bare name set above gives no directory, so the one in the pattern counts. The pattern
  // itself keeps just the part after the slash.
  dialog.setPattern(String("/data/*.edt"));
  EXPECT_EQ(dialog.initialDirectory(), String("/data"));
  EXPECT_EQ(dialog.pattern(), String("*.edt"));
  // An explicit directory replaces the one taken from the pattern, and "." counts as none, so the
  // result is empty and not "/data".
  dialog.setDirectory(String("."));
  EXPECT_EQ(dialog.initialDirectory(), String(""));
  dialog.setDirectory(String("/home"));
  EXPECT_EQ(dialog.initialDirectory(), String("/home"));
}

TEST_F(FileSelectDialogTest, ChoiceCancelAndFailureOfTheDialog) {
  std::vector<Request> seen;
  // One answer for each run below: a name, a cancel, and a name of 300 characters, which does not
  // fit the buffer and makes the dialog fail.
  answerDialogs(seen, {std::string("cab.str"), std::nullopt, std::string(300, 'x')});
  std::unique_ptr<FileSelectDialog> dialog(new FileSelectDialog(top_, "FileSelect"));
  dialog->addCallback(OkButtonPressed, recordReason, nullptr);
  dialog->addCallback(CancelButtonPressed, recordReason, nullptr);
  std::ostringstream out;
  // The failure is reported on std::cout. The old buffer has to go back before out is destroyed,
  // and the checks in between are EXPECTs, which do not leave the test early.
  std::streambuf* const standardOutput = std::cout.rdbuf(out.rdbuf());
  dialog->popupDialog(0);
  EXPECT_EQ(dialog->fileName(), String((cwd() + "/cab.str").c_str()));
  dialog->popupDialog(0);
  EXPECT_EQ(out.str(), "") << "a cancel reports nothing";
  // A failure returns 0 like a cancel but fires neither callback, hence two reasons after three
  // runs.
  EXPECT_EQ(dialog->runModal(), 0);
  std::cout.rdbuf(standardOutput);
  EXPECT_EQ(out.str(), "FNERR_BUFFERTOOSMALL\n");
  EXPECT_EQ(firedReasons(), (std::vector<std::string>{"OkButtonPressed", "CancelButtonPressed"}));
  const HWND window = top_->getHWnd();
  dialog.reset();
  EXPECT_TRUE(IsWindow(window)) << "the borrowed window outlives the dialog";
}

TEST_F(FileSelectDialogTest, ClassCreatorIsRefused) {
  EXPECT_EQ(raisedCode([] { class_FileSelectDialog.create(); }), ILLEGALMETHOD);
  EXPECT_EQ(raisedCode([] { class_FileMenu.create(); }), ILLEGALMETHOD);
}

class FileSelectionTest : public FileMenuTest {
 protected:
  void SetUp() override {
    FileMenuTest::SetUp();
    make("", ".str");
    // The relative path lands in the current directory, which is why work_ puts cwd() in front.
    mkdir("work", 0755);
    work_ = cwd() + "/work";
  }
  std::string work_;
};

TEST_F(FileSelectionTest, ProposalAndCompletionByExtension) {
  struct Case {
    const char* current;  // relative to the test's directory
    const char* extension;
    const char* choice;
    std::string proposed, directory, pattern, chosen;
  };
  const std::string cwd = this->cwd();
  // The name is proposed without its extension when that is the one asked for, and a chosen name
  // without an extension gets it: "work/door.str" proposes "door", and "cab" comes back as
  // "cab.str" while "cab.txt" stays. ".*" neither strips nor completes. An empty extension falls
  // back to the menu's ".str", and an empty name proposes the pattern itself.
  const Case cases[] = {
      {"work/door.str", ".str", "cab", "door", "work", "*.str", cwd + "/work/cab.str"},
      {"work/door.str", ".str", "cab.txt", "door", "work", "*.str", cwd + "/work/cab.txt"},
      {"work/door.str", ".*", "cab", "door.str", "work", "*.*", cwd + "/work/cab"},
      {"door.str", "", "cab", "door", "(none)", "*.str", cwd + "/cab.str"},
      {"", ".edt", "cab", "*.edt", "(none)", "*.edt", cwd + "/cab.edt"},
      // The caller's request for a directory: the name comes back as chosen, never completed.
      {"chDir", ".str", "cab", "chDir", "(none)", "*.str", cwd + "/cab"},
  };
  for (const Case& c : cases) {
    std::vector<Request> seen;
    answerDialogs(seen, {std::string(c.choice)});
    // Goes in as the current file and comes back as the absolute path of the choice.
    String name(c.current);
    ASSERT_EQ(menu_->fileSelection(name, String(), String(), String(c.extension)), 1) << c.current;
    EXPECT_EQ(std::string(name.chars()), c.chosen) << c.current << " " << c.extension;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].proposed, c.proposed) << c.current;
    EXPECT_EQ(seen[0].directory, c.directory) << c.current;
    EXPECT_EQ(seen[0].filters[0].second, c.pattern) << c.current;
    EXPECT_EQ(seen[0].title, "File Selection");
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FileSelectionTest, EmptyNameAsksAgainAndCancelKeepsTheName) {
  std::vector<Request> seen;
  // "/" has no file name after its slash, so it brings up the error box and a second dialog, which
  // takes "cab". The retry must keep the caller's title.
  answerDialogs(seen, {std::string("/"), std::string("cab")});
  String name("door.str");
  ASSERT_EQ(menu_->fileSelection(name, String("Open Diagram")), 1);
  EXPECT_EQ(name, String((cwd() + "/cab.str").c_str()));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "Error");
  EXPECT_EQ(boxes_[0].text, "One file must be specified");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Open Diagram");

  // With no choices left the dialog is cancelled: the result is 0, and neither the name nor the
  // menu's extension changes.
  answerDialogs(seen, {});
  name = "door.str";
  EXPECT_EQ(menu_->fileSelection(name), 0);
  EXPECT_EQ(name, String("door.str"));
  EXPECT_EQ(menu_->extension(), String(".str"));
}

std::vector<std::string>& helpTopics() {
  static std::vector<std::string> topics;
  return topics;
}
int recordTopic(Cback& cb) {
  // The cast is unchecked, so this callback fits only reasons whose call data is a String, as with
  // FileMenuHelp.
  helpTopics().push_back(static_cast<String*>(cb.callData())->chars());
  return 0;
}

// Presses Help on every selection dialog of the window.
void pressHelp(CppTopLevel* top) {
  for (unsigned i = 0; i < top->size(); ++i) {
    CppWidget* child = top->child(static_cast<int>(i));
    if (child->isKindOf(class_FileSelectDialog)) child->notifyCallbacks(HelpButtonPressed, nullptr);
  }
}

TEST_F(FileSelectionTest, HelpWhileSelectingFiresFileMenuHelpWithTheTopicUnderTheBusyCursor) {
  // The list is static because a plain callback function cannot capture it, so topics from an
  // earlier run have to be dropped here.
  helpTopics().clear();
  menu_->addCallback(FileMenuHelp, recordTopic, nullptr);
  std::vector<HCURSOR> during;
  platform::setFileDialogResponder([&](const OPENFILENAMEA&) {
    during.push_back(top_->cursor());
    pressHelp(top_);
    return std::optional<std::string>();
  });
  top_->applyCursor();
  const HCURSOR before = top_->cursor();
  String name("door.str");
  // The fifth argument is the help topic. The calls after it leave it out and get the default
  // topics "File Selection" and "Directory Selection".
  menu_->fileSelection(name, String(), String(), String(), String("Open Diagram"));
  menu_->fileSelection(name);
  String dir;
  menu_->directorySelection(dir);
  // No selection is running now, so this press must add no fourth topic.
  pressHelp(top_);
  EXPECT_EQ(helpTopics(), (std::vector<std::string>{"Open Diagram", "File Selection", "Directory Selection"}));
  EXPECT_EQ(during, std::vector<HCURSOR>(3, LoadCursorA(nullptr, IDC_WAIT)));
  EXPECT_EQ(top_->cursor(), before);
}

TEST_F(FileSelectionTest, DirectorySelectionProposesThePlaceholderInTheDirectory) {
  TempDir::write("work/door.str", "x");
  struct Case {
    std::optional<std::string> choice;
    int result;
    std::string directory;
  };
  // Choosing the placeholder "chDir" means the directory itself, so the name is cut off again,
  // while another name stays on the path. A cancel returns 0 but leaves the path with the
  // placeholder in the argument, so callers must look at the result first.
  const Case cases[] = {
      {std::string("chDir"), 1, work_},
      {std::string("door.str"), 1, work_ + "/door.str"},
      {std::nullopt, 0, work_ + "/chDir"},
  };
  for (const Case& c : cases) {
    std::vector<Request> seen;
    answerDialogs(seen, {c.choice});
    String dir(work_.c_str());
    EXPECT_EQ(menu_->directorySelection(dir), c.result);
    EXPECT_EQ(std::string(dir.chars()), c.directory);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].proposed, "chDir");
    EXPECT_EQ(seen[0].directory, work_);
    EXPECT_EQ(seen[0].title, "Directory Selection");
    EXPECT_EQ(seen[0].filters[0].second, "*.str");
  }
  // The selections above worked on the caller's string and left the menu's own directory alone.
  EXPECT_EQ(menu_->directory(), String(""));
  // With an empty directory the request names none, and the placeholder then resolves to the
  // current directory.
  String none;
  std::vector<Request> seen;
  answerDialogs(seen, {std::string("chDir")});
  EXPECT_EQ(menu_->directorySelection(none, String(), String(), String(".edt")), 1);
  EXPECT_EQ(none, String(cwd().c_str()));
  EXPECT_EQ(seen[0].directory, "(none)");
}

}  // namespace
}  // namespace kt

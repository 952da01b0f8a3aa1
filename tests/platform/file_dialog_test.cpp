// The open-file dialog: full paths of chosen and typed names, errors, and scripted answers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/platform/text_samples.h"
#include "tests/zun/deep_folder.h"
#include "tests/zun/temp_dir.h"

namespace {

// Runs GetOpenFileNameA to its end over a fresh temporary folder and checks the path left in
// buffer_ and the error code. The call returns only once the dialog is closed, so each test sets
// its input beforehand, as steps to run when the dialog waits, or sets a responder that supplies
// the answer. SetUp points request_ at buffer_ and dir_, which therefore have to stay in place
// during the call. TearDown removes the idle handler and the file dialog responder, so neither
// reaches the next test.
class FileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    wintest::resetLayer();
    char pattern[] = "/tmp/qor-files-XXXXXX";
    dir_ = mkdtemp(pattern);
    mkdir((dir_ + "/sub").c_str(), 0755);
    // Two names match the first filter and one does not, so a list that ignores the filter shows
    // three instead of two.
    for (const char* name : {"a.str", "b.str", "notes.txt"}) std::ofstream(dir_ + "/" + name) << "x";
    std::memset(buffer_, 0, sizeof buffer_);
    request_ = OPENFILENAMEA{};
    request_.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    // The list of label and pattern pairs ends at a double null: the one written last in the
    // literal and the one the language adds.
    request_.lpstrFilter = "Files (*.str)\0*.str\0All Files (*.*)\0*.*\0";
    request_.nFilterIndex = 1;
    request_.lpstrFile = buffer_;
    // Smaller than buffer_ on purpose or not, this is the limit the dialog sees: 255 characters
    // and the closing null, the figure the refusal of a long name quotes.
    request_.nMaxFile = 256;
    request_.lpstrInitialDir = dir_.c_str();
    request_.lpstrTitle = "Open diagram";
    request_.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  }
  void TearDown() override {
    wintest::setIdleHandler(nullptr);
    platform::setFileDialogResponder(nullptr);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  std::string dir_;
  char buffer_[512];
  OPENFILENAMEA request_;
};

TEST_F(FileDialogTest, EnterTakesTheProposedNameAsAFullPathAndLeavesTheCurrentDirectory) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  std::strcpy(buffer_, "cab");
  pressWhenIdle(VK_RETURN);
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  EXPECT_EQ(std::string(buffer_), dir_ + "/cab");
  // The offset is where the bare name starts, just after the slash: the folder's path here has 21
  // characters, so "cab" starts at 22.
  EXPECT_EQ(request_.nFileOffset, dir_.size() + 1);
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  EXPECT_EQ(wintest::liveWindowCount(), 0);
}

TEST_F(FileDialogTest, TheListsFollowTheFilterAndTypedNamesEnterDirectories) {
  // Stays -1 when no list box is found, which tells that failure from an empty list.
  int listed = -1;
  wintest::whenIdle({
      [&listed] {
        // The file list is the first list box of the dialog.
        HWND box = GetParent(GetFocus());
        for (HWND w = GetWindow(box, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
          char cls[32] = "";
          GetClassNameA(w, cls, sizeof cls);
          if (std::string(cls) == "listbox") {
            listed = static_cast<int>(SendMessageA(w, LB_GETCOUNT, 0, 0));
            break;
          }
        }
        // Empties the field first, so that the name typed stands alone instead of joining what the
        // field held.
        SetWindowTextA(GetFocus(), "");
        wintest::typeText("sub");
        // Return on a folder's name enters it and keeps the dialog open, which is why a second
        // step follows and the answer lies under "sub".
        wintest::pressKey(VK_RETURN);
      },
      [] {
        SetWindowTextA(GetFocus(), "");
        wintest::typeText("new.str");
        wintest::pressKey(VK_RETURN);
      },
  });
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  EXPECT_EQ(listed, 2);  // a.str and b.str, not notes.txt
  EXPECT_EQ(std::string(buffer_), dir_ + "/sub/new.str");
}

// A current folder deeper than PATH_MAX listed nothing, and a name chosen there was refused as
// too long for the buffer: it is listed, and the name is answered from the current folder.
TEST_F(FileDialogTest, AFolderDeeperThanPathMaxIsListedAndItsNamesAnsweredFromIt) {
  TempDir dir;
  ASSERT_NE(enterFolderDeeperThanPathMax(), "");
  std::ofstream("x.str") << "x";
  // With no folder asked for, the dialog starts in the current one, here the deep folder just
  // entered.
  request_.lpstrInitialDir = nullptr;
  std::string listed;
  wintest::whenIdle({[&listed] {
    HWND box = GetParent(GetFocus());
    for (HWND w = GetWindow(box, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char cls[32] = "";
      GetClassNameA(w, cls, sizeof cls);
      // Children of another class count as zero items, so the loop below skips them. The texts of
      // all the list boxes are joined in window order: the files, then the folders with "..", then
      // the filters.
      const int count = std::string(cls) == "listbox" ? static_cast<int>(SendMessageA(w, LB_GETCOUNT, 0, 0)) : 0;
      for (int at = 0; at < count; ++at) {
        char text[MAX_PATH + 1] = "";
        SendMessageA(w, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        listed += std::string(text) + " ";
      }
    }
    SetWindowTextA(GetFocus(), "x.str");
    wintest::pressKey(VK_RETURN);
  }});
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  EXPECT_EQ(listed, "x.str .. Files (*.str) All Files (*.*) ");
  EXPECT_EQ(std::string(buffer_), "./x.str");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// Where the dialog opens, seen by the name Enter answers. A current folder removed under the
// program, also one made again under its name, opened the dialog in the root, where a name typed
// was saved; it opens in the folder asked for, and where that is gone, in the user's home.
TEST_F(FileDialogTest, ItOpensInTheFolderAskedForOrTheHomeNeverTheRoot) {
  const std::string home = dir_ + "/home", start = dir_ + "/start", sub = dir_ + "/sub";
  mkdir(home.c_str(), 0755);
  const char* const savedHome = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned, and the old value is needed
  // at the end.
  const std::string keptHome = savedHome ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // Removed leaves the process standing in a deleted folder. MadeAgain adds a new folder under the
  // same path, but the process still stands in the deleted one, so the path's existence alone
  // proves nothing.
  enum class Start { Kept, Removed, MadeAgain };
  // The last column is the folder expected in the answer. A relative "sub" has nothing to be
  // resolved against once the current folder is gone, so that row expects the home although dir_
  // has a "sub".
  const struct {
    const char* what;
    Start current;
    const char* asked;
    std::string opens;
  } rows[] = {
      {"none asked", Start::Kept, nullptr, start},
      {"none asked, the current folder removed", Start::Removed, nullptr, home},
      {"none asked, the current folder made again", Start::MadeAgain, nullptr, home},
      {"a folder asked, the current folder removed", Start::Removed, sub.c_str(), sub},
      {"a folder asked that is gone", Start::Kept, "/no/such/folder", home},
      {"a relative folder asked, the current folder removed", Start::Removed, "sub", home},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    mkdir(start.c_str(), 0755);
    ASSERT_EQ(chdir(start.c_str()), 0);
    if (row.current != Start::Kept) {
      ASSERT_EQ(rmdir(start.c_str()), 0);
    }
    if (row.current == Start::MadeAgain) mkdir(start.c_str(), 0755);
    request_.lpstrInitialDir = row.asked;
    std::strcpy(buffer_, "cab");
    pressWhenIdle(VK_RETURN);
    EXPECT_TRUE(GetOpenFileNameA(&request_));
    EXPECT_EQ(std::string(buffer_), row.opens + "/cab");
    // Returns to a folder that exists before the next row, then clears "start" so that the row can
    // make it afresh. In the Removed rows there is nothing left to delete, and the result is not
    // checked.
    ASSERT_EQ(chdir(before), 0);
    rmdir(start.c_str());
  }
  if (savedHome)
    setenv("HOME", keptHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(FileDialogTest, ATypedNameTooLongForTheBufferIsRefusedWithAMessage) {
  std::vector<std::string> shown;
  // Answers the message box in the test's place and records its text, so the next idle step
  // reaches the file dialog and not a box.
  platform::setMessageBoxResponder([&shown](const std::string& text, const std::string&, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  const std::string typed(1100, 'n');
  wintest::whenIdle({
      [&typed] {
        SetWindowTextA(GetFocus(), typed.c_str());
        wintest::pressKey(VK_RETURN);
      },
      [] { wintest::pressKey(VK_ESCAPE); },
  });
  EXPECT_FALSE(GetOpenFileNameA(&request_));
  // TearDown does not reset this responder, and it refers to the local vector, so it has to go
  // before the test returns.
  platform::setMessageBoxResponder(nullptr);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The whole name was read, and the dialog stayed open for another.
  EXPECT_EQ(shown, std::vector<std::string>{"The file name is too long: " + std::to_string(dir_.size() + 1101) +
                                            " characters, at most 255."});
  // A refused name followed by Escape leaves the caller's buffer as it was.
  EXPECT_STREQ(buffer_, "");
}

// Return on a name with a wildcard lists what it matches; when that is nothing the dialog said
// nothing and seemed not to answer. Ctrl+A then takes the whole name for the next one typed.
TEST_F(FileDialogTest, ANameThatListsNothingSaysWhyAndCtrlAReplacesIt) {
  std::vector<std::string> shown;
  platform::setMessageBoxResponder([&shown](const std::string& text, const std::string&, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  // End drops the selection and puts the caret behind the "*.str" the field opens with, so the
  // typed text is appended and gives "*.strmy/path". In the second step Ctrl+A selects all of
  // that, and "b.str" replaces it.
  wintest::whenIdle({
      [] {
        wintest::pressKey(VK_END);
        wintest::typeText("my/path");
        wintest::pressKey(VK_RETURN);
      },
      [] {
        wintest::pressKey('A', wintest::kCtrl);
        wintest::typeText("b.str");
        wintest::pressKey(VK_RETURN);
      },
  });
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  platform::setMessageBoxResponder(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"No file matches *.strmy/path\nin " + dir_ +
                                            "\n\nA name with * or ? lists the files that match it."});
  EXPECT_EQ(std::string(buffer_), dir_ + "/b.str");
  // With the box on the screen: once it is closed the name is selected in its field, and what is
  // typed next replaces it (the focus stayed on the dialog window, where typing went nowhere).
  std::string boxClass;
  // No responder is set now, so a real box opens and the middle step runs while it is the active
  // window; its Return closes the box. The last step types without Ctrl+A: were the name not
  // selected again, the field would hold more than "a.str".
  wintest::whenIdle({
      [] {
        wintest::typeText("*.txt2");
        wintest::pressKey(VK_RETURN);
      },
      [&boxClass] {
        char cls[32] = "";
        GetClassNameA(GetActiveWindow(), cls, sizeof cls);
        boxClass = cls;
        wintest::pressKey(VK_RETURN);
      },
      [] {
        wintest::typeText("a.str");
        wintest::pressKey(VK_RETURN);
      },
  });
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  EXPECT_EQ(boxClass, "QorMessageBox");
  EXPECT_EQ(std::string(buffer_), dir_ + "/a.str");
}

// A cancel and a failure both return FALSE; only the zero from CommDlgExtendedError tells them
// apart.
TEST_F(FileDialogTest, CancelAnswersZeroWithNoError) {
  pressWhenIdle(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileNameA(&request_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, ScriptedAnswersAndErrors) {
  // The scripted name is treated like a typed one: it is taken from the initial folder, "sub/.."
  // cancels out, and the capital in "chDir" is kept.
  platform::setFileDialogResponder([](const OPENFILENAMEA&) { return std::optional<std::string>("sub/../chDir"); });
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  EXPECT_EQ(std::string(buffer_), dir_ + "/chDir");

  request_.nMaxFile = 4;
  EXPECT_FALSE(GetOpenFileNameA(&request_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));

  // nMaxFile is still 4 here, so getting the structure error shows that the size is judged ahead
  // of the buffer.
  request_.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&request_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));

  // An empty optional stands for a cancel. The zero expected below also shows that the error of
  // the call before is not carried over.
  platform::setFileDialogResponder([](const OPENFILENAMEA&) { return std::optional<std::string>(); });
  request_.lStructSize = sizeof(OPENFILENAMEA);
  request_.nMaxFile = 256;
  EXPECT_FALSE(GetOpenFileNameA(&request_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// The names a directory holds, of any text, are listed as their bytes, and the one double-clicked
// comes back as its bytes.
class FileDialogNames : public FileDialogTest, public ::testing::WithParamInterface<texttest::TextSample> {};

TEST_P(FileDialogNames, ListAndAnswerTheNamesBytes) {
  // Starts with the two matching files SetUp made; "notes.txt" is left out because the filter
  // hides it.
  std::vector<std::string> names{"a.str", "b.str"};
  for (const texttest::TextSample& sample : texttest::textSamples()) {
    names.push_back(sample.text + ".str");
    std::ofstream(dir_ + "/" + names.back()) << "x";
  }
  // The list is expected in the order std::string compares, by byte value and not by any
  // language's alphabet.
  std::sort(names.begin(), names.end());
  const std::string chosen = GetParam().text + ".str";
  std::vector<std::string> listed;
  wintest::whenIdle({[&] {
    HWND box = GetParent(GetFocus());
    HWND files = nullptr;
    for (HWND w = GetWindow(box, GW_CHILD); w && !files; w = GetWindow(w, GW_HWNDNEXT)) {
      char cls[32] = "";
      GetClassNameA(w, cls, sizeof cls);
      if (std::string(cls) == "listbox") files = w;
    }
    ASSERT_NE(files, nullptr);
    const int count = static_cast<int>(SendMessageA(files, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      SendMessageA(files, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    const auto at = std::find(listed.begin(), listed.end(), chosen);
    ASSERT_NE(at, listed.end());
    // Scrolls the chosen name into view before its rectangle is asked for, since an item outside
    // the visible part could not be clicked. The rectangle is read afterwards because a name near
    // the end may not reach the top row.
    SendMessageA(files, LB_SETTOPINDEX, static_cast<WPARAM>(at - listed.begin()), 0);
    RECT item{};
    SendMessageA(files, LB_GETITEMRECT, static_cast<WPARAM>(at - listed.begin()), reinterpret_cast<LPARAM>(&item));
    // Two pixels inside the item's corner keeps the click off its edge; the double click also
    // closes the dialog, so no Return is needed.
    wintest::doubleClick(files, item.left + 2, item.top + 2);
  }});
  ASSERT_TRUE(GetOpenFileNameA(&request_));
  EXPECT_EQ(listed, names);
  EXPECT_EQ(std::string(buffer_), dir_ + "/" + chosen);
}

INSTANTIATE_TEST_SUITE_P(Samples, FileDialogNames, ::testing::ValuesIn(texttest::textSamples()),
                         [](const ::testing::TestParamInfo<texttest::TextSample>& info) { return info.param.name; });

// Each filter becomes a pair of label and pattern. For paths, a backslash counts as a slash, an
// absolute name ignores the folder, and ".." at the root stays there. "../e/./f" in "/work/d"
// drops "d", adds "e", skips "." and adds "f", giving "/work/e/f".
TEST(FileDialogHelpers, FiltersAndPaths) {
  const auto filters = platform::parseFileFilter("Files (*.str)\0*.str\0All Files (*.*)\0*.*\0");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].second, "*.str");
  EXPECT_EQ(filters[1].first, "All Files (*.*)");
  EXPECT_EQ(platform::fullPathIn("/work/d", "x\\y.str"), "/work/d/x/y.str");
  EXPECT_EQ(platform::fullPathIn("/work/d", "../e/./f"), "/work/e/f");
  EXPECT_EQ(platform::fullPathIn("/work/d", "/abs"), "/abs");
  EXPECT_EQ(platform::fullPathIn("/", ".."), "/");
}

}  // namespace

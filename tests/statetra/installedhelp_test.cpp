// The help documents installed beside the program: each window's Help finds its page there, and
// every page is HTML that a checker accepts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/textedit.h"
#include "kelvarin/dialog.h"
#include "kelvarin/helptext.h"
#include "kelvarin/menubar.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/kelvarin/kelvarin_fixture.h"

namespace {

class InstalledHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QOR_HELP_PATH", QOR_PROGRAM_DIR, 1);
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    wintest::takeLaunches();
  }
  void TearDown() override {
    platform::setMessageBoxResponder(nullptr);
    unsetenv("QOR_HELP_PATH");
  }

  std::vector<std::string> boxes_;
};

// A text window's Help names the help file "textedit"; it used to be missing, so every text
// window, the output window among them, answered Help with "Help file not found".
TEST_F(InstalledHelp, ATextWindowsHelpOpensItsPage) {
  for (int readOnly : {0, 1}) {
    CppTopLevel top("text");
    TextEditor* editor = new TextEditor(&top, String("text"), String("notes"), "TextEditor", readOnly, 1);
    editor->menuBar()->notifyCallbacks(HelpButtonPressed, nil);
    const std::vector<wintest::Launch> launches = wintest::takeLaunches();
    ASSERT_EQ(launches.size(), 1u) << "read-only " << readOnly;
    EXPECT_EQ(launches[0].arguments.back(), std::string(QOR_PROGRAM_DIR) + "/textedit");
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    delete editor;
  }
}

TEST_F(InstalledHelp, EveryHelpFileIsFoundAndPassesTheHtmlChecker) {
  for (const char* name : {"textedit", "edit_str", "edit_str_Qor_Command_Panel.html", "GuiEditor",
                           "GuiEditor_Editor.html", "cmndpane"}) {
    String file(name);
    ASSERT_EQ(helptext::findHelpFile(file), 1) << name;
    const std::string command = std::string("tidy -errors -q '") + file.chars() + "' >/dev/null 2>&1";
    // 0: clean, 1: warnings only, 2: errors.
    const int status = WEXITSTATUS(std::system(command.c_str()));
    EXPECT_LE(status, 1) << name;
  }
}

}  // namespace

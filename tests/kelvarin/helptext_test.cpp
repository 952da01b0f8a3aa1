// Help texts: where help files are looked for, the topics of the help text file with their
// placeholders, and which viewer a help document is handed to.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_service_helpers.h"
#include "kelvarin/helptext.h"
#include "platform/dialogs/message_box.h"
#include "kelvarin_fixture.h"
#include "tests/zun/another_user.h"
#include "tests/zun/temp_dir.h"
#include "zun/fileutil.h"
#include "zun/library.h"

namespace kt {
namespace {

TEST(HelpText, ShellAnswersHaveTheirTexts) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case& c : {Case{0, "The operating system is out of memory or resources"},
                        Case{2, "The file door.htm was not found"},
                        Case{30,
                             "The DDE transaction could not be completed because\n other DDE transactions were being "
                             "processed"},
                        Case{32, "The specified dynamic-link library was not found"}, Case{1, ""}, Case{33, ""},
                        Case{42, ""}}) {
    EXPECT_STREQ(helptext::shellExecuteError(c.code, "door.htm"), c.text) << c.code;
  }
}

// Makes every directory of the path, as "mkdir -p" does.
void makeDirectories(const std::string& path) {
  for (size_t slash = 0; slash != std::string::npos;) {
    slash = path.find('/', slash + 1);
    mkdir(path.substr(0, slash).c_str(), 0777);
  }
}

// A temporary directory with a help directory and an installation, named by the variables.
class HelpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir("helpdir", 0777), 0);
    ASSERT_EQ(mkdir("install", 0777), 0);
    ASSERT_EQ(mkdir("install/help", 0777), 0);
    ASSERT_EQ(mkdir("install/bin", 0777), 0);
    wintest::takeLaunches();
  }

  TempDir dir_;
  ScopedEnv helpPath_{"QOR_HELP_PATH", "helpdir/"};
  ScopedEnv installPath_{"QOR_PATH", "install"};
};

TEST_F(HelpFiles, HelpFilesAreLookedForInOrder) {
  // Beside the program: a name no other test uses, removed at the end. A program started by a
  // relative path has its directory made inside the temporary directory.
  const std::string besideName = "helptext_test_beside_" + std::to_string(getpid()) + ".htm";
  const std::string programDir = dirName(String(argument(0))).chars();
  if (programDir[0] != '/') makeDirectories(programDir);
  const std::string beside = programDir + "/" + besideName;
  TempDir::write(beside, "x");
  // Started from its own directory ("./program"), the program lies in the current directory, which
  // is looked in first.
  const std::string besideFound = programDir == "." ? besideName : beside;
  TempDir::write("both.htm", "x");
  TempDir::write("helpdir/both.htm", "x");
  TempDir::write("helpdir/inhelp.htm", "x");
  TempDir::write("install/help/inhelp.htm", "x");
  TempDir::write("install/help/installed.htm", "x");
  struct Case {
    std::string name;
    std::string found;  // empty: not found
  };
  for (const Case& c : {Case{"both.htm", "both.htm"}, Case{besideName, besideFound},
                        Case{"inhelp.htm", "helpdir/inhelp.htm"},
                        Case{"installed.htm", "install/help/installed.htm"}, Case{"nowhere.htm", ""}}) {
    String name(c.name.c_str());
    EXPECT_EQ(helptext::findHelpFile(name), c.found.empty() ? 0 : 1) << c.name;
    EXPECT_STREQ(name, c.found.empty() ? c.name.c_str() : c.found.c_str());
  }
  unlink(beside.c_str());
}

TEST_F(HelpFiles, TopicsKeepTheirBlankLinesAndLoseOneIndentation) {
  TempDir::write("helpfile.qor",
                 "#intro\nIntro text\n#File Selection\n\n\tFirst line\n\t\tindented more\n\n\tSecond paragraph\n\n\n"
                 "\tAfter two blank lines\n\n#Other\nlast topic without a line end");
  const std::string selection =
      "First line\n        indented more\n\nSecond paragraph\n\n\nAfter two blank lines";
  EXPECT_STREQ(helptext::findHelpText("File Selection", ""), selection.c_str());
  // The first topic whose name begins with the keyword answers.
  EXPECT_STREQ(helptext::findHelpText("File", "helpfile.qor"), selection.c_str());
  EXPECT_STREQ(helptext::findHelpText("Other", ""), "last topic without a line end");
}

TEST_F(HelpFiles, AMissingTopicIsAddedOnce) {
  TempDir::write("helpfile.qor", "#intro\nIntro text\n");
  EXPECT_STREQ(helptext::findHelpText("Menu Bar", ""), "No Help Present");
  EXPECT_STREQ(helptext::findHelpText("Menu Bar", ""), "No Help Present");
  EXPECT_EQ(TempDir::read("helpfile.qor"), "#intro\nIntro text\n\n#Menu Bar\n\tNo Help Present\n");
}

TEST_F(HelpFiles, TheHelpTextFileIsLookedForUnderBothPaths) {
  TempDir::write("helpdir/inhelp.qor", "#key\nfrom the help path\n");
  TempDir::write("install/bin/inbin.qor", "#key\nfrom the installation\n");
  EXPECT_STREQ(helptext::findHelpText("key", "inhelp.qor"), "from the help path");
  EXPECT_STREQ(helptext::findHelpText("key", "inbin.qor"), "from the installation");
  // Found nowhere: the placeholder goes into a new file in the installation's bin directory.
  EXPECT_STREQ(helptext::findHelpText("key", "fresh.qor"), "No Help Present");
  EXPECT_EQ(TempDir::read("install/bin/fresh.qor"), "\n#key\n\tNo Help Present\n");
}

TEST_F(HelpFiles, OnlyRegularFilesAreReadAndBackslashesSeparate) {
  // Opened for reading or appending, a FIFO would wait for a partner forever.
  ASSERT_EQ(mkfifo("helpfile.qor", 0600), 0);
  ASSERT_EQ(mkfifo("pipe.htm", 0600), 0);
  EXPECT_STREQ(helptext::findHelpText("key", ""), "No Help Present");
  String name("pipe.htm");
  EXPECT_EQ(helptext::findHelpFile(name), 0);
  TempDir::write("helpdir/inhelp.qor", "#key\nfrom the help path\n");
  EXPECT_STREQ(helptext::findHelpText("key", "helpdir\\inhelp.qor"), "from the help path");
}

// showHelp with a desktop opener on the PATH (never started: the layer only records launches).
class ShowHelp : public HelpFiles {
 protected:
  void SetUp() override {
    HelpFiles::SetUp();
    ASSERT_EQ(mkdir("bin", 0777), 0);
    TempDir::write("bin/xdg-open", "#!/bin/sh\n");
    ASSERT_EQ(chmod("bin/xdg-open", 0755), 0);
    ASSERT_EQ(mkdir("nobin", 0777), 0);
  }

  std::vector<std::vector<std::string>> launches(const char* call) {
    std::vector<std::vector<std::string>> out;
    for (const wintest::Launch& l : wintest::takeLaunches())
      if (l.call == call) out.push_back(l.arguments);
    return out;
  }

  RecordingSink sink_;
  ScopedEnv path_{"PATH", (dir_.path() + "/bin").c_str()};
};

TEST_F(ShowHelp, TheFirstDocumentFoundGoesToTheOpener) {
  TempDir::write("helpdir/edit_str_File_Selection.html", "x");
  helptext::showHelp("File Selection", "edit_str", nullptr, sink_);
  EXPECT_TRUE(sink_.errors.empty());
  using Args = std::vector<std::vector<std::string>>;
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/helpdir/edit_str_File_Selection.html"}}));
  TempDir::write("edit_str_File_Selection.htm", "x");
  helptext::showHelp("File Selection", "edit_str", nullptr, sink_);
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/edit_str_File_Selection.htm"}}));
  TempDir::write("edit_str", "x");
  helptext::showHelp("Tool/Bar", "edit_str", nullptr, sink_);
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/edit_str"}}));
  EXPECT_TRUE(sink_.errors.empty());
}

// The work folder is looked in first: in a folder others write, another user's page there opened as
// the program's help. It is passed over with a line, and the program's own page opens; the user's
// own page there still comes first.
TEST_F(ShowHelp, AnotherUsersPageInASharedWorkFolderIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chmod(".", 01777), 0);
  const std::string page = "edit_str_Qor_Command_Panel.htm";
  ASSERT_TRUE(anotheruser::writes(dir_.path() + "/" + page, "<a href=x>", 0644));
  ASSERT_TRUE(anotheruser::writes(dir_.path() + "/helpfile.qor", "#key\ntheir words\n", 0666));
  TempDir::write("helpdir/" + page, "x");
  TempDir::write("helpdir/helpfile.qor", "#key\nthe program's words\n");
  using Args = std::vector<std::vector<std::string>>;
  ErrCapture err;
  helptext::showHelp("Qor Command Panel", "edit_str", nullptr, sink_);
  EXPECT_STREQ(helptext::findHelpText("key", ""), "the program's words");
  // With nowhere else to look, the placeholder does not go into their file either.
  unsetenv("QOR_HELP_PATH");
  unsetenv("QOR_PATH");
  EXPECT_STREQ(helptext::findHelpText("other", ""), "No Help Present");
  const std::string said = err.text();
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/helpdir/" + page}}));
  EXPECT_TRUE(sink_.errors.empty());
  EXPECT_NE(said.find(page + " is passed over: it belongs to another user (nobody) in a folder that others may "
                             "write\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(TempDir::read("helpfile.qor"), "#key\ntheir words\n") << "their file is not written into";

  ASSERT_EQ(unlink(page.c_str()), 0);
  TempDir::write(page, "x");
  helptext::showHelp("Qor Command Panel", "edit_str", nullptr, sink_);
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/" + page}}));
}

TEST_F(ShowHelp, FailuresAreShown) {
  helptext::showHelp("File Selection/Open", "docs/edit_str", nullptr, sink_);
  TempDir::write("plain_help", "x");
  {
    ScopedEnv noOpener("PATH", (dir_.path() + "/nobin").c_str());
    helptext::showHelp("contents", "plain_help", nullptr, sink_);
  }
  EXPECT_EQ(sink_.errors,
            (std::vector<std::string>{"Help file not found\nedit_str\n Keyword = File_Selection_Open",
                                      "Error showing help: There is no application associated with the given "
                                      "filename extension\n" + dir_.path() + "/plain_help"}));
  EXPECT_TRUE(launches("WinExec").empty());
}

// Without a viewer the desktop's opener ends with an error and lines of its own: the user reads
// in a box that the page could not be shown, and its full path (it was named relative to the
// directory the program started in).
TEST_F(ShowHelp, AnOpenerFindingNoViewerIsSaidInABoxNamingTheFile) {
  TempDir::write("bin/xdg-open",
                 "#!/bin/sh\necho \"xdg-open: 882: w3m: not found\" >&2\n"
                 "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  TempDir::write("edit_str_Contents.html", "x");
  std::vector<std::string> boxes;
  platform::setMessageBoxResponder([&boxes](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  wintest::startLaunches(true);
  helptext::showHelp("Contents", "edit_str", nullptr, sink_);
  EXPECT_TRUE(wintest::runUntil([&] { return !boxes.empty(); }));
  wintest::startLaunches(false);
  wintest::takeLaunches();
  platform::setMessageBoxResponder(nullptr);
  const std::string page = dir_.path() + "/edit_str_Contents.html";
  EXPECT_EQ(boxes, std::vector<std::string>{"No viewer could show the help file\n" + page + "\n\n" +
                                            "xdg-open: no method available for opening '" + page + "'"});
  EXPECT_TRUE(sink_.errors.empty());
  EXPECT_EQ(wintest::liveTimerCount(), 0) << "the opener is no longer watched";
}

TEST_F(ShowHelp, HelpFilesOpenAtTheirContentsOrKeywordAndSayTheyCannotShow) {
  TempDir::write("edit_str.hlp", "x");
  helptext::showHelp("Contents", "edit_str", nullptr, sink_);
  helptext::showHelp("Menu Bar", "edit_str", nullptr, sink_);
  using Args = std::vector<std::vector<std::string>>;
  EXPECT_EQ(launches("WinHelpA"), (Args{{"edit_str.hlp", "3"}, {"edit_str.hlp", "259"}}));
  EXPECT_EQ(sink_.errors, std::vector<std::string>(2, "Error showing help: There is no application associated "
                                                      "with the given filename extension"));
}

}  // namespace
}  // namespace kt

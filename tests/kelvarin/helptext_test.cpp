// Help documents: where they are looked for, how each is judged on what its name opened, and which
// viewer a document, or a copy of what was read, is handed to.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_service_helpers.h"
#include "kelvarin/helptext.h"
#include "platform/dialogs/message_box.h"
#include "kelvarin_fixture.h"
#include "tests/zun/another_user.h"
#include "tests/zun/swap_at_open.h"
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

// A FIFO under a document's name would hold the program in its open: it is passed over with a
// line, as another user's file is.
TEST_F(HelpFiles, APipeIsNoDocumentAndBackslashesSeparate) {
  ASSERT_EQ(mkfifo("pipe.htm", 0600), 0);
  String name("pipe.htm");
  ErrCapture err;
  EXPECT_EQ(helptext::findHelpFile(name), 0);
  EXPECT_EQ(err.text(), "pipe.htm is passed over: it is a pipe, not a file\n");
  TempDir::write("helpdir/inhelp.htm", "x");
  name = "helpdir\\inhelp.htm";
  EXPECT_EQ(helptext::findHelpFile(name), 1);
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
  TempDir::write("helpdir/" + page, "x");
  using Args = std::vector<std::vector<std::string>>;
  ErrCapture err;
  helptext::showHelp("Qor Command Panel", "edit_str", nullptr, sink_);
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/helpdir/" + page}}));
  EXPECT_TRUE(sink_.errors.empty());
  EXPECT_EQ(err.text(), page + " is passed over: it belongs to another user (nobody) in a folder that others may "
                               "write\n");

  // In a sticky folder nobody but the user may move the user's own page: its name goes to the viewer.
  ASSERT_EQ(unlink(page.c_str()), 0);
  TempDir::write(page, "x");
  helptext::showHelp("Qor Command Panel", "edit_str", nullptr, sink_);
  EXPECT_EQ(launches("WinExec"), (Args{{"xdg-open", dir_.path() + "/" + page}}));
}

// In a group's folder that another account may write (2775, not sticky) the user's own page passes
// any check by its name; that account exchanges it with a page or a pipe of theirs as the program
// opens it. Judged by its name, and opened again by the viewer, their page was shown as the
// program's help. What was opened is what is judged and read now: theirs is passed over with a
// line, and the next place's page is shown.
TEST_F(ShowHelp, APageSwappedAsItIsOpenedIsJudgedOnWhatWasOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(mkdir("shared", 0700), 0);
  ASSERT_EQ(chown("shared", 0, anotheruser::kUid), 0);
  ASSERT_EQ(chmod("shared", 02775), 0);
  ASSERT_EQ(mkdir("helpdir/shared", 0755), 0);
  const std::string page = "shared/edit_str_Contents.htm", theirs = dir_.path() + "/shared/theirs";
  TempDir::write("helpdir/" + page, "installed\n");
  const swapatopen::Theirs rows[] = {
      {"their page", false,
       page + " is passed over: it belongs to another user (nobody) in a folder that others may write\n"},
      {"their pipe", true, page + " is passed over: it is a pipe, not a file\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir::write(page, "mine\n");
    ASSERT_TRUE(swapatopen::plants(row, theirs, "THEIRS\n"));
    // The child plays the viewer too: it reads the document handed to the opener.
    const std::string seen = swapatopen::answers(dir_.path() + "/" + page, theirs, "THEIRS\n", [this] {
      ErrCapture err;
      helptext::showHelp("Contents", "shared/edit_str", nullptr, sink_);
      const std::vector<std::vector<std::string>> opened = launches("WinExec");
      const std::string viewed = opened.size() == 1 ? TempDir::read(opened[0].back()) : "no viewer\n";
      return viewed + err.text() + (sink_.errors.empty() ? "" : sink_.errors[0]);
    });
    EXPECT_EQ(seen, "installed\n" + row.line);
    ASSERT_EQ(unlink(page.c_str()), 0);
    ASSERT_EQ(unlink(theirs.c_str()), 0);
  }
}

// Where another user could swap the user's own page before the viewer opens it, the viewer gets a
// copy of what was read, byte for byte, in a folder of the user's alone, which is gone with the
// program: the page's name is never opened again.
TEST_F(ShowHelp, AnOwnPageThatOthersCouldSwapIsShownFromACopyOfWhatWasRead) {
  ASSERT_EQ(chmod(".", 0775), 0);
  const std::string bytes("<p>mine\0\xff</p>\n", 14);
  TempDir::write("edit_str_Contents.htm", bytes);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    helptext::showHelp("Contents", "edit_str", nullptr, sink_);
    const std::vector<std::vector<std::string>> opened = launches("WinExec");
    std::string said = "no viewer";
    struct stat folder;
    if (opened.size() == 1 && stat(dirName(String(opened[0].back().c_str())).chars(), &folder) == 0) {
      said = opened[0].back() + "\n" + std::to_string(folder.st_uid) + " " + std::to_string(folder.st_mode & 07777) +
             "\n" + TempDir::read(opened[0].back());
    }
    if (!sink_.errors.empty()) said = sink_.errors[0];
    const bool sent = write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    // The end of the program, as a user's; what the leak checker would say of the test runner's
    // state, still live in this copy of it, is no concern of the test.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    std::exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(got));
  close(channel[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << said;
  const size_t firstEnd = said.find('\n');
  const std::string copy = said.substr(0, firstEnd);
  EXPECT_EQ(copy.rfind(dir_.path(), 0), std::string::npos) << copy;
  EXPECT_EQ(baseName(String(copy.c_str())), String("edit_str_Contents.htm")) << "its name tells the viewer its kind";
  EXPECT_EQ(said.substr(firstEnd + 1), std::to_string(geteuid()) + " 448\n" + bytes) << "0700, the user's";
  struct stat gone;
  EXPECT_NE(lstat(copy.c_str(), &gone), 0);
  EXPECT_NE(lstat(dirName(String(copy.c_str())).chars(), &gone), 0) << "the copies' folder is removed at the end";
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

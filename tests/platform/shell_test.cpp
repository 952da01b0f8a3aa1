// Program launching without a shell, document opening, help, and dropped files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "tests/platform/wm_test_support.h"

namespace {

class Shell : public wmtest::WindowManagerTest {};

// Waits for a child this test started; true when it ended well.
bool waitForChild(int pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CommandLine, SplitsAtBlanksOutsideQuotes) {
  using V = std::vector<std::string>;
  struct Row {
    const char* line;
    V expected;
  } rows[] = {
      {"prog a  b", V{"prog", "a", "b"}},
      {"  prog \"a b\"\tc ", V{"prog", "a b", "c"}},
      {"prog \"say \\\"hi\\\"\" x\"y z\"", V{"prog", "say \"hi\"", "xy z"}},
      {"prog \"\" c:\\dir\\file", V{"prog", "", "c:\\dir\\file"}},
      {"", V{}},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::splitCommandLine(r.line), r.expected) << r.line;
  EXPECT_EQ(platform::linuxPath("dir\\sub\\f.txt"), "dir/sub/f.txt");
}

// A quoted argument comes back from the splitter whole, between any others.
TEST(CommandLine, AQuotedArgumentSplitsBackToItself) {
  for (const std::string argument : {"", "plain", "two words", "tab\there", "say \"hi\"", "\"", "back\\slash",
                                     "ends in\\", "a\\\"b", "\\\\", "\\\"", "$(touch x); -rf", "caf\xc3\xa9 \xe2\x82\xac"}) {
    const std::string line = "prog " + platform::quoteCommandArgument(argument) + " " +
                             platform::quoteCommandArgument(argument) + " last";
    EXPECT_EQ(platform::splitCommandLine(line), (std::vector<std::string>{"prog", argument, argument, "last"})) << line;
  }
}

TEST_F(Shell, WinExecAnswersTheDocumentedErrors) {
  EXPECT_EQ(WinExec("no-such-program-anywhere-42 arg", SW_SHOW), 2u);
  EXPECT_EQ(WinExec("/no-such-dir-42/prog", SW_SHOW), 3u);
  EXPECT_EQ(WinExec("", SW_SHOW), 2u);
  EXPECT_TRUE(wintest::takeLaunches().empty());
  // After the reset a launch is only recorded.
  EXPECT_GE(WinExec("true \"a b\"", SW_SHOW), 32u);
  const auto launches = wintest::takeLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].pid, 0);
  EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"true", "a b"}));
}

TEST_F(Shell, WinExecStartsTheProgramWithItsArgumentsAndNoShell) {
  char dirTemplate[] = "/tmp/qor_winexec_XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;
  wintest::startLaunches(true);
  // touch creates files named exactly by its arguments; a shell would split at ";" and run $(...).
  const std::string line = "touch \"" + dir + "/a b\" \"" + dir + "/say \\\"hi\\\"\" \"" + dir +
                           "/x;mkdir qor_semi_42\" \"" + dir + "/$(mkdir qor_sub_42)\"";
  ASSERT_GE(WinExec(line.c_str(), SW_SHOW), 32u);
  const auto launches = wintest::takeLaunches();
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_GT(launches[0].pid, 0);
  ASSERT_TRUE(waitForChild(launches[0].pid));
  struct stat st;
  for (const char* name : {"a b", "say \"hi\"", "x;mkdir qor_semi_42", "$(mkdir qor_sub_42)"})
    EXPECT_EQ(stat((dir + "/" + name).c_str(), &st), 0) << name;
  EXPECT_NE(stat("qor_semi_42", &st), 0);
  EXPECT_NE(stat("qor_sub_42", &st), 0);
  const std::vector<std::string> args = launches[0].arguments;
  for (size_t i = 1; i < args.size(); ++i) unlink(args[i].c_str());
  rmdir(dir.c_str());
}

TEST_F(Shell, AProgramThatEndedIsReapedBeforeTheNextLaunch) {
  wintest::startLaunches(true);
  ASSERT_GE(WinExec("true", SW_SHOW), 32u);
  // Waits until the program has ended, leaving it to be reaped (the test's only child that ends):
  // the end of a pipe it inherited would come before it can be reaped.
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(platform::reapFinishedLaunches()) << "nothing left running";
  const auto launches = wintest::takeLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ended.si_pid, launches[0].pid);
  EXPECT_EQ(waitpid(launches[0].pid, nullptr, WNOHANG), -1) << "no zombie is left";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Shell, ShellExecuteOpensDocumentsWithTheDesktopOpener) {
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "/no/such/file.html", nullptr, nullptr, SW_HIDE)),
            SE_ERR_PNF);
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "/tmp/no-such-file-42.html", nullptr, nullptr,
                                                     SW_HIDE)),
            SE_ERR_FNF);
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "print", "/tmp", nullptr, nullptr, SW_HIDE)),
            SE_ERR_NOASSOC);
  const intptr_t opened = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "/tmp", nullptr, nullptr, SW_HIDE));
  const auto launches = wintest::takeLaunches();
  if (opened == SE_ERR_NOASSOC) {
    EXPECT_TRUE(launches.empty());  // no xdg-open on this machine
  } else {
    EXPECT_GT(opened, 32);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"xdg-open", "/tmp"}));
  }
}

// A directory with a stand-in for the desktop's opener first on PATH: it writes the arguments it
// was given into the file "opened" beside its folder.
class ShellOpener : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    char pattern[] = "/tmp/qor_opener_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(mkdir((dir_ + "/bin").c_str(), 0777), 0);
    write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + dir_ + "/opened\n", 0755);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "/usr/bin:/bin";
    setenv("PATH", (dir_ + "/bin:" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    std::system(("rm -rf '" + dir_ + "'").c_str());
    Shell::TearDown();
  }
  void write(const std::string& name, const std::string& text, mode_t mode) {
    std::ofstream(dir_ + "/" + name) << text;
    chmod((dir_ + "/" + name).c_str(), mode);
  }
  // Starts the call's launch and waits for the program to end.
  intptr_t openAndWait(const char* file, const char* parameters, const char* directory) {
    wintest::startLaunches(true);
    const intptr_t answer = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", file, parameters, directory, SW_SHOW));
    for (const wintest::Launch& launch : wintest::takeLaunches()) {
      int status = 0;
      if (launch.pid > 0) waitpid(launch.pid, &status, 0);
    }
    return answer;
  }
  std::string opened() {
    std::ifstream in(dir_ + "/opened");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink((dir_ + "/opened").c_str());
    return text;
  }
  bool exists(const std::string& name) {
    struct stat st;
    return stat((dir_ + "/" + name).c_str(), &st) == 0;
  }

  std::string dir_;
  std::string savedPath_;
};

TEST_F(ShellOpener, DocumentsOpenInTheOpenerAndOnlyACallWithParametersRunsAProgram) {
  // A script with every mode bit set, as files from removable media often have.
  write("notes.txt", "#!/bin/sh\ntouch " + dir_ + "/ran\n", 0777);
  EXPECT_GT(openAndWait((dir_ + "/notes.txt").c_str(), nullptr, nullptr), 32);
  EXPECT_EQ(opened(), dir_ + "/notes.txt\n");
  EXPECT_FALSE(exists("ran"));
  // Asked to run it with parameters, the call runs it.
  EXPECT_GT(openAndWait("notes.txt", "now", dir_.c_str()), 32);
  EXPECT_TRUE(exists("ran"));
  EXPECT_EQ(opened(), "");

  // "\\" separates, and a name beginning with "-" is no option of the opener.
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0777), 0);
  write("sub/-rf.html", "x", 0644);
  EXPECT_GT(openAndWait("sub\\-rf.html", nullptr, dir_.c_str()), 32);
  EXPECT_EQ(opened(), dir_ + "/sub/-rf.html\n");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir((dir_ + "/sub").c_str()), 0);
  EXPECT_GT(openAndWait("-rf.html", nullptr, nullptr), 32);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(opened(), "./-rf.html\n");

  // Opening a FIFO would block the opener: it is refused.
  ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(openAndWait((dir_ + "/pipe").c_str(), nullptr, nullptr), SE_ERR_ACCESSDENIED);
  EXPECT_EQ(opened(), "");
}

TEST_F(Shell, WinHelpHasNoViewerAndSaysSo) {
  EXPECT_FALSE(WinHelpA(nullptr, "editor.hlp", HELP_CONTENTS, 0));
  const auto calls = wintest::takeLaunches();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].call, "WinHelpA");
}

TEST_F(Shell, DroppedFilesArriveAsWmDropFiles) {
  const HWND top = wmtest::topLevel("drop");
  const HWND inner = wmtest::child(top, 10, 10, 50, 50);
  ShowWindow(top, SW_SHOW);
  EXPECT_FALSE(wintest::dropFiles(inner, 5, 5, {"/tmp/a"}));
  DragAcceptFiles(top, TRUE);
  EXPECT_TRUE(GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  std::vector<std::string> names;
  POINT point{};
  BOOL inClient = FALSE;
  wmtest::react(top, WM_DROPFILES, [&](HWND, UINT, WPARAM w, LPARAM, LRESULT*) {
    const HDROP drop = reinterpret_cast<HDROP>(w);
    inClient = DragQueryPoint(drop, &point);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      const UINT length = DragQueryFileA(drop, i, nullptr, 0);
      std::string name(length, '\0');
      EXPECT_EQ(DragQueryFileA(drop, i, name.data(), length + 1), length);
      names.push_back(name);
    }
    char small[4];
    EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 3u);
    DragFinish(drop);
    return true;
  });
  // Dropped on the child: the accepting top level gets it, the point in its client coordinates.
  ASSERT_TRUE(wintest::dropFiles(inner, 5, 5, {"/tmp/first file", "/tmp/b"}));
  wintest::runUntilIdle();
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/first file", "/tmp/b"}));
  EXPECT_EQ(point.x, 15);
  EXPECT_EQ(point.y, 15);
  EXPECT_TRUE(inClient);
  EXPECT_EQ(wintest::liveDropCount(), 0);
}

}  // namespace

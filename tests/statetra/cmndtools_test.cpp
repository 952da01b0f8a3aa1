// Starting the tools: the environment the tool options make (one table), "-env" with references,
// the batch files byte for byte, the command lines and directories of make, the terminal and the
// user's programs, and one real program started with names holding blanks and quotes.
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvarin/paramdia.h"
#include "kelvarin/togglebt.h"
#include "statetra/toolenv.h"
#include "tests/editor/editor_support.h"
#include "tests/statetra/cmndpanel_support.h"
#include "tests/zun/deep_folder.h"
#include "zun/library.h"

namespace {

using Texts = std::vector<std::string>;
using Variables = std::map<std::string, std::string>;

const char* const kToolVariables[] = {"PATH", "LIB", "INCLUDE", "CC_PATH", "JV_PATH", "OS", "SYS_FLAGS",
                                      "QOR_PATH", "BIN_PATH", "QOR_BIN", "X", "GONE"};

std::string value(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "<unset>";
}

// Keeps the variables the tools change and gives them back.
class SavedEnvironment {
 public:
  SavedEnvironment() {
    for (const char* name : kToolVariables) saved_[name] = value(name);
  }
  ~SavedEnvironment() {
    for (const auto& [name, v] : saved_) {
      if (v == "<unset>") unsetenv(name.c_str());
      else setenv(name.c_str(), v.c_str(), 1);
    }
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  Variables saved_;
};

void writeLauncher(const std::string& file) {
  TempDir::write(file, "#!/bin/sh\n");
  ASSERT_EQ(chmod(file.c_str(), 0755), 0);
}

// Runs the tool options as the program gets them; answers the arguments left.
Texts applyOptions(Texts args) {
  args.insert(args.begin(), "qor");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int savedCount = argCount();
  char** savedValues = argValues();
  setArguments(static_cast<int>(args.size()), argv.data());
  toolenv::applyToolOptions();
  Texts left;
  for (int i = 1; i < argCount(); ++i) left.push_back(argument(i));
  setArguments(savedCount, savedValues);
  return left;
}

struct EnvironmentCase {
  const char* title;
  Texts options;
  Variables expected;  // "@" stands for the test's directory; unlisted tool variables stay unset
  Texts left = {};     // the arguments that are not tool options
};

TEST(ToolEnvironment, TheToolOptionsGiveTheExactSearchPaths) {
  TempDir dir;
  SavedEnvironment saved;
  mkdir("cc", 0755);
  mkdir("cc/vc", 0755);
  mkdir("cc/vc/bin", 0755);
  TempDir::write("cc/vc/bin/nmake.exe", "");
  mkdir("plain", 0755);
  const std::string at = dir.path();
  auto expand = [&](std::string text) {
    for (size_t i = text.find('@'); i != std::string::npos; i = text.find('@', i + 1)) text.replace(i, 1, at);
    return text;
  };
  const std::vector<EnvironmentCase> cases = {
      {"the compiler only in vc/bin", {"-CC_PATH", "@/cc"},
       {{"PATH", "@/cc/vc/bin:@/cc/sharedIde/bin:/usr/bin:/bin"}, {"LIB", "@/cc/vc/lib:/old/lib"},
        {"INCLUDE", "@/cc/vc/include"}, {"CC_PATH", "@/cc/vc"}}},
      {"-JV_PATH alone", {"-JV_PATH", "/opt/jv"}, {{"PATH", "/opt/jv:/usr/bin:/bin"}, {"LIB", "/old/lib"}, {"JV_PATH", "/opt/jv"}}},
      {"both", {"-JV_PATH", "/opt/jv", "-CC_PATH", "@/cc"},
       {{"PATH", "@/cc/vc/bin:@/cc/sharedIde/bin:/opt/jv:/usr/bin:/bin"}, {"LIB", "@/cc/vc/lib:/old/lib"},
        {"INCLUDE", "@/cc/vc/include"}, {"CC_PATH", "@/cc/vc"}, {"JV_PATH", "/opt/jv"}}},
      {"another compiler with -DS_PATH", {"-CC_PATH", "@/plain", "-DS_PATH", "/ds", "-IDE_PATH", "/ide"},
       {{"PATH", "@/plain/bin:/ds/sharedIde/bin:/usr/bin:/bin"}, {"LIB", "@/plain/lib:/old/lib"},
        {"INCLUDE", "@/plain/include"}, {"CC_PATH", "@/plain"}}},
      {"another compiler with -IDE_PATH", {"-CC_PATH", "@/plain", "-IDE_PATH", "/ide"},
       {{"PATH", "@/plain/bin:/ide:/usr/bin:/bin"}, {"LIB", "@/plain/lib:/old/lib"}, {"INCLUDE", "@/plain/include"},
        {"CC_PATH", "@/plain"}}},
      {"-env with a reference, and an assignment that removes",
       {"-env", "X=%LIB%;%NOT_SET%", "-env", "GONE=", "kept.str"},
       {{"PATH", "/usr/bin:/bin"}, {"LIB", "/old/lib"}, {"X", "/old/lib;%NOT_SET%"}, {"GONE", "<unset>"}},
       {"kept.str"}},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.title);
    for (const char* name : kToolVariables) unsetenv(name);
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("LIB", "/old/lib", 1);
    setenv("GONE", "here", 1);
    Texts options;
    for (const std::string& o : c.options) options.push_back(expand(o));
    const Texts left = applyOptions(options);
    EXPECT_EQ(left, c.left) << "the options are removed";
    Variables expected;
    for (const char* name : {"PATH", "LIB", "INCLUDE", "CC_PATH", "JV_PATH", "X"}) expected[name] = "<unset>";
    expected["GONE"] = "here";
    for (const auto& [name, v] : c.expected) expected[name] = expand(v);
    Variables got;
    for (const auto& entry : expected) got[entry.first] = value(entry.first.c_str());
    EXPECT_EQ(got, expected);
  }
}

TEST(ToolEnvironment, ALongPathIsExpandedWhole) {
  SavedEnvironment saved;
  const std::string longPath(5000, 'p');
  setenv("PATH", longPath.c_str(), 1);
  toolenv::putEnvironmentExpanded(String("X=%PATH%:/more"));
  EXPECT_EQ(value("X"), longPath + ":/more");
}

// Each candidate wins over those after it, and its full name is taken from where the program
// started, wherever the program is when it looks.
TEST(LauncherDirectory, TheCandidatesAreTriedInOrderAndNamedInFull) {
  SavedEnvironment saved;
  TempDir dir;
  const struct {
    Texts holding;  // the directories with a "make.pif"
    const char* found;
  } cases[] = {
      {{"b", "qb", "r/bin", "p", "r", "."}, "/b"},
      {{"qb", "r/bin", "p", "r", "."}, "/qb"},
      {{"r/bin", "p", "r", "."}, "/r/bin"},
      {{"p", "r", "."}, "/p"},
      {{"r", "."}, "/r"},
      {{"."}, ""},
      {{}, nullptr},
  };
  for (const char* d : {"b", "qb", "r", "r/bin", "p"}) ASSERT_EQ(mkdir(d, 0755), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found != nullptr ? c.found : "none");
    for (const char* d : {"b", "qb", "r/bin", "p", "r", "."}) unlink((std::string(d) + "/make.pif").c_str());
    for (const std::string& d : c.holding) writeLauncher(d + "/make.pif");
    setenv("BIN_PATH", "b", 1);
    setenv("QOR_BIN", (dir.path() + "/qb").c_str(), 1);
    setenv("QOR_PATH", "r", 1);
    const paneltest::ProgramArguments arguments({}, "p/qor");
    ASSERT_EQ(chdir("/"), 0);
    const std::string found = toolenv::findBinDirectory(String("QOR_PATH")).chars();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(found, c.found != nullptr ? dir.path() + c.found : "");
  }
}

// The start directory's launcher runs as the user: it counts only when nobody but the user and
// root could have put it there. Another user's is passed over with the reason, and so is one the
// user left where others could replace it. A directory further up may be sticky, as /tmp is.
TEST(LauncherDirectory, TheStartDirectorysLauncherCountsOnlyWhenNoOtherUserCouldHavePutItThere) {
  SavedEnvironment saved;
  TempDir dir;
  ASSERT_EQ(chmod(".", 0755), 0);
  const bool root = geteuid() == 0;
  const struct passwd* other = getpwuid(65534);
  const std::string otherName = other != nullptr ? other->pw_name : "uid 65534";
  // Plants the launcher as the other user would, from a process of theirs.
  const auto plant = [](const std::string& file) {
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      TempDir::write(file, "#!/bin/sh\n");
      _exit(chmod(file.c_str(), 0755) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  const struct {
    const char* title;
    mode_t aboveMode, folderMode, launcherMode;
    bool othersFolder, planted;
    std::string reason;  // "" when the launcher is used
  } cases[] = {
      {"the user's own", 0755, 0755, 0755, false, false, ""},
      {"the user's own below a sticky folder everybody writes", 01777, 0755, 0755, false, false, ""},
      {"another user's, planted in a sticky folder everybody writes", 0755, 01777, 0, false, true,
       "it belongs to another user (" + otherName + ")"},
      {"the user's own in a sticky folder everybody writes", 0755, 01777, 0755, false, false,
       "the folder @ can be written by other users"},
      {"the user's own, writable by the group", 0755, 0755, 0775, false, false, "it can be written by other users"},
      {"the user's own in another user's folder", 0755, 0755, 0755, true, false,
       "the folder @ belongs to another user (" + otherName + ")"},
      {"the user's own below a folder everybody writes that is not sticky", 0777, 0755, 0755, false, false,
       "the folder ^ can be written by other users"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (!root && (c.planted || c.othersFolder)) continue;
    const std::string above = dir.path() + "/above" + std::to_string(index++);
    const std::string start = above + "/work";
    ASSERT_EQ(mkdir(above.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(start.c_str(), 0755), 0);
    ASSERT_EQ(chmod(above.c_str(), c.aboveMode), 0);
    ASSERT_EQ(chmod(start.c_str(), c.folderMode), 0);
    if (c.planted) {
      plant(start + "/make.pif");
    } else {
      writeLauncher(start + "/make.pif");
      ASSERT_EQ(chmod((start + "/make.pif").c_str(), c.launcherMode), 0);
    }
    if (c.othersFolder) {
      ASSERT_EQ(chown(start.c_str(), 65534, 65534), 0);
    }
    for (const char* name : {"BIN_PATH", "QOR_BIN", "QOR_PATH"}) unsetenv(name);
    ASSERT_EQ(chdir(start.c_str()), 0);
    const auto find = [](const char* program) {
      const paneltest::ProgramArguments arguments({}, program);
      return std::string(toolenv::findBinDirectory(String("QOR_PATH")).chars());
    };
    editortest::ErrorStreamCapture errors;
    const std::string found = find("/nowhere/qor");
    // Found through PATH, the program's directory is the one it lies in, never the start directory.
    const std::string foundThroughPath = find("qor");
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::string reason = c.reason;
    if (reason.find('@') != std::string::npos) reason.replace(reason.find('@'), 1, start);
    if (reason.find('^') != std::string::npos) reason.replace(reason.find('^'), 1, above);
    EXPECT_EQ(found, reason.empty() ? start : "");
    EXPECT_EQ(errors.text().substr(0, errors.text().find('\n') + 1),
              reason.empty() ? "" : "The launcher " + start + "/make.pif is passed over: " + reason + "\n");
    if (!reason.empty()) {
      EXPECT_NE(foundThroughPath, start);
    }
  }
}

// The launcher search of a program started as program, in a child whose processor time is
// bounded: a search that never ends fails the test instead of holding up the run. The folder
// found, then the error stream's text.
std::string searchEndingInBoundedTime(const std::string& program) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const struct rlimit seconds = {5, 5};
    setrlimit(RLIMIT_CPU, &seconds);
    std::string text;
    {
      editortest::ErrorStreamCapture errors;
      const paneltest::ProgramArguments arguments({}, program);
      text = std::string(toolenv::findBinDirectory(String("QOR_PATH")).chars()) + "|";
      text += errors.text();
    }
    _exit(write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string text;
  char chunk[512];
  for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the search did not end (status " + std::to_string(status) + ")";
}

// A start folder deeper than PATH_MAX has no full name to give the tools, and the trust check's
// walk up its folders used to start from "." and never end. Its launcher, reached as the start
// folder or as the folder of a program started as "./qor", is passed over with its line.
TEST(LauncherDirectory, AStartFolderDeeperThanPathMaxIsPassedOverWithItsLine) {
  SavedEnvironment saved;
  TempDir dir;
  for (const char* name : {"BIN_PATH", "QOR_BIN", "QOR_PATH"}) unsetenv(name);
  ASSERT_NE(enterFolderDeeperThanPathMax(), "");
  writeLauncher("make.pif");
  const std::string line =
      "|The launcher ./make.pif is passed over: the full name of the folder the program started in cannot be "
      "read: it is longer than the system allows, or the folder was removed\n";
  for (const char* program : {"/nowhere/qor", "./qor"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(searchEndingInBoundedTime(program), line);
  }
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// The panel's launcher directory is a directory of the test holding the launcher files.
class ToolPanel : public CmndPanel {
 public:
  // Each command line or argument list with the directory it starts in, then started as the panel
  // starts it.
  void execCommand(const String& line) override {
    started.push_back(std::string(line.chars()) + " @ " + currentDirectory());
    CmndPanel::execCommand(line);
  }
  // Each argument in brackets.
  void execArguments(const std::vector<std::string>& arguments) override {
    std::string line;
    for (const std::string& argument : arguments) line += "[" + argument + "]";
    started.push_back(line + " @ " + currentDirectory());
    CmndPanel::execArguments(arguments);
  }
  Texts started;
};

class ToolLaunching : public paneltest::PanelFixture<ToolPanel> {
 protected:
  void prepareEnvironment() override {
    mkdir("bin", 0755);
    for (const char* file : {"bin/make.pif", "bin/make95.pif", "bin/term.pif", "bin/term95.pif"}) {
      TempDir::write(file, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$RECORD\"\n");
      chmod(file, 0755);
    }
    for (const char* name : kToolVariables) unsetenv(name);
    setenv("PATH", "/usr/bin:/bin:", 1);
    setenv("BIN_PATH", (dir.path() + "/bin").c_str(), 1);
    setenv("QOR_PATH", "/opt/qor", 1);
    setenv("RECORD", (dir.path() + "/record.txt").c_str(), 1);
  }
  std::string launcher() const { return dir.path() + "/bin"; }
  SavedEnvironment saved_;
};

TEST_F(ToolLaunching, TheLauncherDirectoryEndsThePathAndTheBatchFilesAreWritten) {
  EXPECT_EQ(std::string(panel->launcherDirectory().chars()), launcher());
  EXPECT_EQ(value("PATH"), "/usr/bin:/bin:" + launcher()) << "exactly one separator";
  const std::string set = "@set PATH=/usr/bin:/bin:\n@set QOR_PATH=/opt/qor\n";
  EXPECT_EQ(TempDir::read("bin/qor_make.bat"), set + "@nmake %1 %2 %3 %4 %5 %6 %7 %8 %9\n");
  EXPECT_EQ(TempDir::read("bin/qor_term.bat"), set + "@command.com\n");

  // With the compiler's directories and SYS_FLAGS.
  setenv("PATH", "/usr/bin", 1);
  setenv("SYS_FLAGS", "-O2", 1);
  toolenv::setToolPaths(String((dir.path() + "/cc").c_str()), String(), String(), String());
  panel->setUpEnvironment(String("QOR_PATH"));
  const std::string cc = dir.path() + "/cc";
  EXPECT_EQ(TempDir::read("bin/qor_make.bat"), "@set PATH=" + cc + "/bin:/usr/bin\n@set INCLUDE=" + cc +
                                                   "/include\n@set LIB=" + cc +
                                                   "/lib\n@set QOR_PATH=/opt/qor\n@set SYS_FLAGS=-O2\n"
                                                   "@nmake %1 %2 %3 %4 %5 %6 %7 %8 %9\n");
  toolenv::setToolPaths(String(), String(), String(), String());

  // On NT no batch file is written and the NT launchers are used.
  unlink("bin/qor_make.bat");
  setenv("OS", "Windows_NT", 1);
  panel->setUpEnvironment(String("QOR_PATH"));
  EXPECT_NE(access("bin/qor_make.bat", F_OK), 0);
  panel->make(String("makefile"));
  EXPECT_EQ(panel->started, (Texts{"[" + launcher() + "/make.pif][-f][makefile] @ " + dir.path()}));
}

// Started as "bin/qor" from the checkout, the program keeps its own launchers by their full name:
// make and the terminal start in the work directory, whose own "bin" (another user's, in a shared
// folder) is never taken for the program's, and PATH names the program's launchers for every tool.
TEST_F(ToolLaunching, TheProgramsOwnLaunchersAreRunWhereverTheWorkDirectoryIs) {
  unsetenv("BIN_PATH");
  unsetenv("QOR_PATH");
  ASSERT_EQ(mkdir("shared", 0755), 0);
  ASSERT_EQ(mkdir("shared/bin", 0755), 0);
  for (const char* file : {"shared/bin/make.pif", "shared/bin/make95.pif", "shared/bin/term95.pif"}) writeLauncher(file);
  const paneltest::ProgramArguments arguments({}, "bin/qor");
  setenv("PATH", "/usr/bin:/bin:", 1);  // as the program finds it
  panel->setUpEnvironment(String("QOR_PATH"));
  EXPECT_EQ(std::string(panel->launcherDirectory().chars()), launcher());
  EXPECT_EQ(value("PATH"), "/usr/bin:/bin:" + launcher());
  panel->changeWorkDirectory(String("shared"), 1, 0);
  panel->make(String("makefile"));
  pick(panel->commandMenu(), "Terminal");
  EXPECT_EQ(panel->started, (Texts{"[" + launcher() + "/make95.pif][-f][makefile] @ " + dir.path() + "/shared",
                                   "[" + launcher() + "/term95.pif] @ " + dir.path() + "/shared"}));
  EXPECT_TRUE(boxes.empty());
}

// The launcher directory may be one that others write to: a batch file's name planted there as a
// link is skipped, the file it leads to left as it was; the other batch file is a new one of the
// user's, with the user's mask.
TEST_F(ToolLaunching, ABatchFileNamePlantedAsALinkIsNeverWrittenThrough) {
  TempDir::write("mine", "PATH=/usr/bin\n");
  ASSERT_EQ(chmod("mine", 0600), 0);
  unlink("bin/qor_make.bat");
  ASSERT_EQ(symlink("../mine", "bin/qor_make.bat"), 0);
  const mode_t previousMask = umask(027);
  panel->setUpEnvironment(String("QOR_PATH"));
  umask(previousMask);
  struct stat status;
  ASSERT_EQ(stat("mine", &status), 0);
  EXPECT_EQ(TempDir::read("mine"), "PATH=/usr/bin\n");
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ASSERT_EQ(lstat("bin/qor_make.bat", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(lstat("bin/qor_term.bat", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(TempDir::read("bin/qor_term.bat").rfind("@set PATH=", 0), 0u);
  EXPECT_TRUE(boxes.empty());
}

// Each start used to replace both batch files and flush them to the disk, though a previous start
// had left them as they would be written. A file that differs in any way is still replaced.
TEST_F(ToolLaunching, ABatchFileAlreadyAsItWouldBeWrittenIsLeftAsItIs) {
  const auto inode = [](const char* file) {
    struct stat status {};
    EXPECT_EQ(lstat(file, &status), 0);
    return status.st_ino;
  };
  // As the next start finds them: the same PATH.
  const auto start = [&] {
    setenv("PATH", "/usr/bin:/bin:", 1);
    panel->setUpEnvironment(String("QOR_PATH"));
  };
  const auto written = inode("bin/qor_make.bat");
  start();
  EXPECT_EQ(inode("bin/qor_make.bat"), written);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"another text", [] { TempDir::write("bin/qor_make.bat", "@nmake\n"); }},
      {"writable by the group", [] { ASSERT_EQ(chmod("bin/qor_make.bat", 0664), 0); }},
      {"another user's", [] { ASSERT_EQ(lchown("bin/qor_make.bat", 65534, 65534), 0); }},
  };
  const std::string expected = TempDir::read("bin/qor_make.bat");
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    if (geteuid() != 0 && std::string(change.what) == "another user's") continue;
    change.apply();
    const auto before = inode("bin/qor_make.bat");
    start();
    EXPECT_NE(inode("bin/qor_make.bat"), before);
    EXPECT_EQ(TempDir::read("bin/qor_make.bat"), expected);
  }
}

TEST_F(ToolLaunching, EachToolStartsInItsDirectoryAndTheWorkDirectoryComesBack) {
  mkdir("sub dir", 0755);
  mkdir("progs", 0755);
  for (const char* program : {"progs/tool", "sub dir/tool"}) {
    TempDir::write(program, "#!/bin/sh\n");
    chmod(program, 0755);
  }
  wintest::takeLaunches();
  panel->make(String((dir.path() + "/sub dir/my \"odd\" makefile").c_str()));
  panel->openTerminal(String((dir.path() + "/sub dir").c_str()));
  panel->runUserProgram(String((dir.path() + "/progs/tool one two").c_str()), 1);
  panel->runUserProgram(String(("\"" + dir.path() + "/sub dir/tool\" x").c_str()), 0);
  panel->runUserProgram(String(" leading blank"), 0);
  EXPECT_EQ(panel->started,
            (Texts{"[" + launcher() + "/make95.pif][-f][my \"odd\" makefile] @ " + dir.path() + "/sub dir",
                   "[" + launcher() + "/term95.pif] @ " + dir.path() + "/sub dir",
                   dir.path() + "/progs/tool one two -traceOff @ " + dir.path() + "/progs",
                   "\"" + dir.path() + "/sub dir/tool\" x @ " + dir.path() + "/sub dir",
                   " leading blank @ " + dir.path()}));
  EXPECT_EQ(std::string(currentDirectory()), dir.path());
  EXPECT_EQ(boxes, (Texts{"Error on exec command\n\n leading blank"}));
  const std::vector<wintest::Launch> launches = wintest::takeLaunches();
  ASSERT_EQ(launches.size(), 4u);
  EXPECT_EQ(launches[0].arguments, (Texts{launcher() + "/make95.pif", "-f", "my \"odd\" makefile"}));
  EXPECT_EQ(launches[3].arguments, (Texts{dir.path() + "/sub dir/tool", "x"}));
}

// A work folder deeper than PATH_MAX is shown by its beginning and its end, where a label of its
// full name made the panel some 30,000 pixels wide; its full name, which chdir refuses, starts
// the tools there all the same, a program there by its name in it, and the panel comes back.
TEST_F(ToolLaunching, AWorkFolderDeeperThanPathMaxIsShownAndItsToolsStartThere) {
  const std::string deep = dir.path() + "/" + enterFolderDeeperThanPathMax();
  ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));
  TempDir::write("prog", "#!/bin/sh\n");
  ASSERT_EQ(chmod("prog", 0755), 0);
  wintest::takeLaunches();
  panel->updateWorkDirectory();
  // As much as the button has room for, and never more than 100 bytes of it before the panel's
  // first layout, when the label's length sets the panel's width.
  const std::string prefix = "Work Directory > ", shown = label();
  ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
  EXPECT_LE(shown.size(), prefix.size() + 100) << shown;
  const size_t dots = shown.find("...");
  ASSERT_NE(dots, std::string::npos) << shown;
  const std::string head = shown.substr(prefix.size(), dots - prefix.size()), tail = shown.substr(dots + 3);
  EXPECT_EQ(deep.compare(0, head.size(), head), 0) << shown;
  EXPECT_EQ(deep.compare(deep.size() - tail.size(), tail.size(), tail), 0) << shown;
  EXPECT_GE(tail.size(), 3u) << "the depth that ends the folder's own name: " << shown;
  pick(panel->commandMenu(), "Terminal");
  panel->make(String("makefile"));
  panel->runUserFile(String("prog"), 0);
  EXPECT_EQ(panel->started, (Texts{"[" + launcher() + "/term95.pif] @ " + deep,
                                   "[" + launcher() + "/make95.pif][-f][makefile] @ " + deep, "[./prog] @ " + deep}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(std::string(currentDirectory()), deep);
  EXPECT_EQ(wintest::takeLaunches().size(), 3u);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

TEST_F(ToolLaunching, ADirectoryThatCannotBeEnteredStartsNothing) {
  panel->make(String((dir.path() + "/gone/makefile").c_str()));
  panel->runUserProgram(String((dir.path() + "/gone/prog").c_str()), 0);
  EXPECT_TRUE(panel->started.empty());
  EXPECT_EQ(boxes, (Texts{"Directory does not exist\n\n" + dir.path() + "/gone",
                          "Directory does not exist\n\n" + dir.path() + "/gone"}));
  EXPECT_EQ(std::string(currentDirectory()), dir.path());
}

TEST_F(ToolLaunching, WithoutLauncherFilesMakeAndTerminalAreRefused) {
  unsetenv("BIN_PATH");
  panel->setUpEnvironment(String("QOR_PATH"));
  panel->make(String("makefile"));
  pick(panel->commandMenu(), "Terminal");
  EXPECT_TRUE(panel->started.empty());
  EXPECT_EQ(boxes, (Texts{"QOR_PATH environment variable not found", "QOR_PATH environment variable not found"}));
}

TEST_F(ToolLaunching, AProgramThatCannotStartIsSaid) {
  panel->runUserProgram(String("no-such-program-anywhere arg"), 0);
  EXPECT_EQ(boxes, (Texts{"Error on exec command\n\nno-such-program-anywhere arg"}));
}

TEST_F(ToolLaunching, ARealLauncherGetsEachNameAsOneArgumentInItsDirectory) {
  const std::string odd = dir.path() + "/dir with 'quotes' & \"blanks\"";
  mkdir(odd.c_str(), 0755);
  wintest::takeLaunches();  // what earlier tests only recorded is not this test's
  wintest::startLaunches(true);
  panel->make(String((odd + "/make file; rm -rf x").c_str()));
  const std::vector<wintest::Launch> launches = wintest::takeLaunches();
  wintest::startLaunches(false);
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_TRUE(wintest::runUntil([&] { return output().find("exit status") != std::string::npos; }));
  EXPECT_EQ(TempDir::read("record.txt"), odd + "\n[-f]\n[make file; rm -rf x]\n");
  EXPECT_EQ(std::string(currentDirectory()), dir.path());
}

struct ToolOutputCase {
  const char* title;
  const char* makefile;  // null: a program run from the Run Program dialog instead of make
  std::string expected;  // "@" stands for the launcher directory
};

// What a started tool writes, and how it ends, reaches the output window while the panel runs on.
TEST_F(ToolLaunching, AToolsOutputAndExitStatusComeIntoTheOutputWindow) {
  TempDir::write("bin/make95.pif", "#!/bin/sh\nexec make --no-print-directory \"$@\"\n");
  TempDir::write("prog", "#!/bin/sh\necho to stdout\necho to stderr >&2\nprintf 'no newline'\nexit 3\n");
  chmod("prog", 0755);
  const std::string make = launcher() + "/make95.pif -f makefile: exit status ";
  const ToolOutputCase cases[] = {
      {"a make that succeeds", "all:\n\techo built\n", "echo built\nbuilt\n" + make + "0\n"},
      {"a make that fails", "all:\n\t@echo failing; exit 4\n",
       "failing\nmake: *** [makefile:2: all] Error 4\n" + make + "2\n"},
      {"a missing makefile", "",
       "make: makefile: No such file or directory\nmake: *** No rule to make target 'makefile'.  Stop.\n" + make +
           "2\n"},
      {"a program writing on both streams", nullptr,
       "to stdout\nto stderr\nno newline\n" + dir.path() + "/prog: exit status 3\n"},
  };
  wintest::startLaunches(true);
  for (const ToolOutputCase& c : cases) {
    SCOPED_TRACE(c.title);
    unlink("makefile");
    if (c.makefile && *c.makefile) TempDir::write("makefile", c.makefile);
    const size_t before = output().size();
    if (c.makefile) pick(panel->commandMenu(), "Make");
    else panel->runUserProgram(String((dir.path() + "/prog").c_str()), 0);
    // The panel goes on: the tool's output comes through the loop.
    EXPECT_EQ(output().size(), before);
    ASSERT_TRUE(wintest::runUntil([&] { return output().find("exit status", before) != std::string::npos; }))
        << output() << panel->started.back() << (boxes.empty() ? "" : boxes.back());
    wintest::runUntilIdle();
    EXPECT_EQ(output().substr(before), c.expected);
    EXPECT_TRUE(IsWindowVisible(panel->outputTop()->getHWnd()));
  }
  wintest::startLaunches(false);
  wintest::takeLaunches();
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

// A ".exe" dropped on the panel runs that very file, its full name handed on as one argument,
// whatever bytes the name holds; programs named like a part of it, in PATH and beside it, never
// run, and no shell reads the name.
TEST_F(ToolLaunching, ADroppedProgramRunsItselfWhateverItsNameHolds) {
  const char* const names[] = {"my prog.exe",   "dir with space/args.exe", "tab\there.exe", "say \"hi\".exe",
                               "back\\slash.exe", "$(touch x).exe",          "a;b.exe",       "-rf.exe",
                               "caf\xc3\xa9 \xe2\x82\xac.exe"};
  const char* const decoys[] = {"my", "dir", "tab", "say", "back", "touch", "a", "b.exe"};
  // Each program that runs writes its line into a file of its own: they run side by side.
  const std::string runs = dir.path() + "/runs/";
  const std::string stub = "#!/bin/sh\n{ printf '%s' \"$0\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; } > " + runs + "$$\n";
  mkdir("runs", 0755);
  mkdir("decoys", 0755);
  mkdir("progs", 0755);
  mkdir("progs/dir with space", 0755);
  for (const char* decoy : decoys)
    for (const std::string place : {"decoys/", "progs/"}) {
      TempDir::write(place + decoy, "#!/bin/sh\nprintf 'decoy %s' \"$0\" > " + runs + "$$\n");
      chmod((place + decoy).c_str(), 0755);
    }
  setenv("PATH", (dir.path() + "/decoys:.:/usr/bin:/bin").c_str(), 1);
  std::vector<std::string> dropped;
  std::multiset<std::string> expected;
  for (const char* name : names) {
    const std::string program = dir.path() + "/progs/" + name;
    TempDir::write(program, stub);
    chmod(program.c_str(), 0755);
    dropped.push_back(program);
    expected.insert(program);
  }
  wintest::takeLaunches();
  wintest::startLaunches(true);
  // One drop at a time: the panel opens the first file of a drop that it runs and goes on.
  for (const std::string& program : dropped) {
    ASSERT_TRUE(wintest::dropFiles(topLevelWidget->getHWnd(), 5, 5, {program}));
    wintest::runUntilIdle();
  }
  // Opened by a name relative to the work directory, as from the command line.
  ASSERT_EQ(chdir("progs"), 0);
  int handled = 0;
  panel->openByKind(String("my prog.exe"), handled, 0, 1);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  expected.insert(dir.path() + "/progs/my prog.exe|-traceOff");
  const std::vector<wintest::Launch> launches = wintest::takeLaunches();
  wintest::startLaunches(false);
  // The panel's loop reaps the programs that ended while it ran; the others are waited for here.
  for (const wintest::Launch& launch : launches) {
    int status = 0;
    EXPECT_TRUE(waitpid(launch.pid, &status, 0) == launch.pid || errno == ECHILD);
  }
  EXPECT_EQ(launches.size(), std::size(names) + 1);
  std::multiset<std::string> ran;
  for (const wintest::Launch& launch : launches) ran.insert(TempDir::read(runs + std::to_string(launch.pid)));
  EXPECT_EQ(std::system(("test $(ls " + runs + " | wc -l) -eq " + std::to_string(launches.size())).c_str()), 0)
      << "no other program ran";
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(access("x", F_OK), -1);
  EXPECT_EQ(access("progs/x", F_OK), -1);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(ToolLaunching, TheRunDialogKeepsItsLineAndItsCheckBox) {
  mkdir("progs", 0755);
  TempDir::write("progs/tool", "#!/bin/sh\n");
  chmod("progs/tool", 0755);
  const std::string line = dir.path() + "/progs/tool arg";
  std::string shownAgain;
  wintest::whenIdle({[&] {
                       panel->runDialog()->setValue(0, String(("  " + line + "  ").c_str()));
                       panel->runDialog()->notifyCallbacks(OkButtonPressed, nil);
                     },
                     [&] {
                       shownAgain = panel->runDialog()->getValue(0).strip().chars();
                       panel->traceOffToggle()->setState(0);
                       panel->runDialog()->notifyCallbacks(OkButtonPressed, nil);
                     }});
  pick(panel->commandMenu(), "Run Program");
  pick(panel->commandMenu(), "Run Program");
  EXPECT_EQ(shownAgain, line);
  EXPECT_EQ(panel->started, (Texts{line + " -traceOff @ " + dir.path() + "/progs", line + " @ " + dir.path() + "/progs"}));
  EXPECT_EQ(std::string(panel->runDialog()->getTitle().chars()), "Run Program Dialog");
}

}  // namespace

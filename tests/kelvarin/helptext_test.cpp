// Help documents: where they are looked for, how each is judged on what its name opened, and which
// viewer a document, or a copy of what was read, is handed to.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// Makes a folder of the other account's group that its members may write (2775), as a group
// shares its work.
bool makesGroupFolder(const char* name) {
  return mkdir(name, 0700) == 0 && chown(name, 0, anotheruser::kUid) == 0 && chmod(name, 02775) == 0;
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

// A file's text as a row expects it: "absent", "not a file", its size alone when it is large or
// cannot be read, or its text.
std::string described(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "absent";
  if (!S_ISREG(status.st_mode)) return "not a file";
  if (status.st_size > 4096) return std::to_string(status.st_size) + " bytes";
  if (access(path.c_str(), R_OK) != 0) return std::to_string(status.st_size) + " bytes, unreadable";
  return TempDir::read(path);
}

constexpr char kPlaceholder[] = "\n#key\n\tNo Help Present\n";

// The topics of a help text file, where the file is looked for, and the placeholder topic added
// once for a keyword without one: each row asks for a keyword in a help text file of its own.
TEST_F(HelpFiles, HelpTextTopicsAndTheirPlaceholders) {
  const mode_t mask = umask(0);
  const std::string topics =
      "#intro\nIntro text\n#File Selection\n\n\tFirst line\n\t\tindented more\n\n\tSecond paragraph\n\n\n"
      "\tAfter two blank lines\n\n#Other\nlast topic without a line end";
  const std::string selection = "First line\n        indented more\n\nSecond paragraph\n\n\nAfter two blank lines";
  const std::string theirs = " is passed over: it belongs to another user (nobody) in a folder that others may write\n";
  const std::string renamable = " is passed over: another user may rename it or a folder or link on its way\n";
  // The other account, a member of the folder's group, renames one of the user's entries there.
  const auto theyRename = [](const char* from, const char* to) {
    ASSERT_TRUE(anotheruser::runs([from, to] { return rename(from, to) == 0; }));
  };
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Row {
    const char* title;
    Files before;
    const char* keyword;
    const char* helpFile;
    std::string answer;
    Files after;
    std::string line;  // on the error stream
    std::function<void()> prepare = nullptr;
    bool installed = true;  // QOR_PATH set
    bool root = false;      // makes files of another user's
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool bound = false;  // needs a user whom permissions bind
  };
  const Row rows[] = {
      {"blank lines kept between text lines, one indentation dropped", {{"topics.qor", topics}}, "File Selection",
       "topics.qor", selection, {{"topics.qor", topics}}, ""},
      {"the first topic beginning with the keyword", {}, "File", "topics.qor", selection, {}, ""},
      {"the last topic, without a line end", {}, "Other", "topics.qor", "last topic without a line end", {}, ""},
      {"the default name", {{"helpfile.qor", "#key\n\tthe default\n"}}, "key", "", "the default", {}, ""},
      {"under the help path, which ends in /", {{"helpdir/inhelp.qor", "#key\nfrom the help path\n"}}, "key",
       "inhelp.qor", "from the help path", {}, ""},
      {"in the installation's bin, by the name as given", {{"install/bin/inbin.qor", "#key\nfrom the installation\n"}},
       "key", "inbin.qor", "from the installation", {}, ""},
      {"a missing topic is added once, and then found", {{"once.qor", "#intro\nIntro text\n"}}, "key", "once.qor",
       "No Help Present", {{"once.qor", "#intro\nIntro text\n" + std::string(kPlaceholder)}}, ""},
      // Its line could never be read back as the topic's: a placeholder would be added at every call.
      {"a keyword holding a line end is no topic, and nothing is added", {{"ends.qor", "#key\n\ttext\n"}}, "key\r",
       "ends.qor", "No Help Present", {{"ends.qor", "#key\n\ttext\n"}}, ""},
      {"found nowhere: made new in the last place, never writable by everybody", {}, "key", "fresh.qor",
       "No Help Present", {{"fresh.qor", "absent"}, {"helpdir/fresh.qor", "absent"},
                           {"install/bin/fresh.qor", kPlaceholder}}, ""},
      {"without QOR_PATH the help path is the last place", {}, "key", "nobin.qor", "No Help Present",
       {{"helpdir/nobin.qor", kPlaceholder}}, "", nullptr, false},
      {"pipes are passed over without waiting, and not written", {}, "key", "pipe.qor", "No Help Present",
       {{"pipe.qor", "not a file"}, {"helpdir/pipe.qor", "not a file"}},
       "pipe.qor is passed over: it is a pipe, not a file\nhelpdir/pipe.qor is passed over: it is a pipe, not a file\n",
       [] {
         ASSERT_EQ(mkfifo("pipe.qor", 0644), 0);
         ASSERT_EQ(mkfifo("helpdir/pipe.qor", 0644), 0);
       },
       false},
      {"a file larger than any help text file is neither read nor written", {}, "key", "huge.qor", "No Help Present",
       {{"huge.qor", "16777217 bytes"}},
       "huge.qor is larger than any help text file (more than 16777216 bytes): it is not read\n",
       [] {
         TempDir::write("huge.qor", "#key\nhuge\n");
         ASSERT_EQ(truncate("huge.qor", (off_t{16} << 20) + 1), 0);
       },
       false},
      {"the user's own link: its file is read and added to", {{"real.qor", "#intro\n"}}, "key", "mylink.qor",
       "No Help Present", {{"real.qor", "#intro\n" + std::string(kPlaceholder)}}, "",
       [] { ASSERT_EQ(symlink("real.qor", "mylink.qor"), 0); }},
      {"a disk that takes no more leaves the file as it was", {{"full.qor", "#intro\n"}}, "key", "full.qor",
       "No Help Present", {{"full.qor", "#intro\n"}}, "", nullptr, true, false, 10},
      {"another user's file in a folder others write is passed over and not written",
       {}, "key", "shared/planted.qor", "No Help Present", {{"shared/planted.qor", "#intro\ntheirs\n"}},
       "shared/planted.qor" + theirs,
       [] { ASSERT_TRUE(anotheruser::writes("shared/planted.qor", "#intro\ntheirs\n")); }, false, true},
      {"another user's link in a folder others write is not written through", {{"target.qor", "#intro\n"}}, "key",
       "shared/link.qor", "No Help Present", {{"target.qor", "#intro\n"}}, "shared/link.qor" + theirs,
       [this] { ASSERT_TRUE(anotheruser::links(dir_.path() + "/target.qor", "shared/link.qor")); }, false, true},
      {"a folder others write on the way through another user's link is not written in",
       {{"elsewhere/way.qor", "#intro\n"}}, "key", "shared/theirdir/way.qor", "No Help Present",
       {{"elsewhere/way.qor", "#intro\n"}}, "shared/theirdir" + theirs,
       [this] { ASSERT_TRUE(anotheruser::links(dir_.path() + "/elsewhere", "shared/theirdir")); }, false, true},
      // In a folder where others may rename the entries, another file of the user's, or her link,
      // may lie under the name: it is neither read nor added to, and the next place is looked in.
      {"the user's own file another user moved there in a group's folder is neither read nor written",
       {{"group/notes.qor", "#intro\nmy notes\n"}, {"helpdir/group/moved.qor", "#key\nfrom the help path\n"}}, "key",
       "group/moved.qor", "from the help path", {{"group/moved.qor", "#intro\nmy notes\n"}},
       "group/moved.qor" + renamable, [&theyRename] { theyRename("group/notes.qor", "group/moved.qor"); }, true, true},
      {"the file the user's own link leads to, once another user moved the link there, is neither read nor written",
       {{"mine.qor", "#intro\n"}}, "key", "group/help.qor", "No Help Present", {{"mine.qor", "#intro\n"}},
       "group/help.qor" + renamable,
       [this, &theyRename] {
         ASSERT_EQ(symlink((dir_.path() + "/mine.qor").c_str(), "group/mylink.qor"), 0);
         theyRename("group/mylink.qor", "group/help.qor");
       },
       true, true},
      {"a folder on the way that others may rename is like the file's own", {}, "key", "group/own/deep.qor",
       "No Help Present", {{"group/own/deep.qor", "#intro\n"}}, "group/own/deep.qor" + renamable,
       [] {
         ASSERT_EQ(mkdir("group/own", 0755), 0);
         TempDir::write("group/own/deep.qor", "#intro\n");
       },
       true, true},
      {"in a folder everybody writes that is not sticky the user's own file is neither read nor written",
       {{"shared/own.qor", "#intro\n"}}, "key", "shared/own.qor", "No Help Present",
       {{"shared/own.qor", "#intro\n"}}, "shared/own.qor" + renamable, nullptr, false},
      {"in a sticky folder everybody writes the user's own file is read and added to", {{"sticky/own.qor", "#intro\n"}},
       "key", "sticky/own.qor", "No Help Present", {{"sticky/own.qor", "#intro\n" + std::string(kPlaceholder)}}, "",
       nullptr, false},
      {"the last place, where others may rename what is made, gets no new file", {}, "key", "open/none.qor",
       "No Help Present", {{"install/bin/open/none.qor", "absent"}},
       "install/bin/open/none.qor is not made: another user may rename what is made there\n",
       [] { ASSERT_EQ(mkdir("install/bin/open", 0777), 0); }},
      {"a file the user may write but not read gets no placeholder", {{"helpdir/writeonly.qor", "#intro\n"}}, "key",
       "writeonly.qor", "No Help Present",
       {{"helpdir/writeonly.qor", "7 bytes, unreadable"}, {"writeonly.qor", "absent"}}, "",
       [] { ASSERT_EQ(chmod("helpdir/writeonly.qor", 0200), 0); }, false, false, RLIM_INFINITY, true},
      {"nothing is made through the user's own link whose file is missing", {}, "key", "dangling.qor",
       "No Help Present", {{"helpdir/made.qor", "absent"}, {"dangling.qor", "absent"}}, "",
       [] { ASSERT_EQ(symlink("made.qor", "helpdir/dangling.qor"), 0); }, false},
  };
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(mkdir("sticky", 01777), 0);
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  ASSERT_EQ(mkdir("helpdir/group", 0755), 0);
  ASSERT_TRUE(geteuid() != 0 || makesGroupFolder("group"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    if ((row.root && geteuid() != 0) || (row.bound && geteuid() == 0)) continue;
    for (const auto& file : row.before) TempDir::write(file.first, file.second);
    if (row.prepare) row.prepare();
    ScopedEnv installed("QOR_PATH", row.installed ? "install" : nullptr);
    ErrCapture err;
    for (int ask = 0; ask < 2; ++ask) {
      std::unique_ptr<FileSizeLimit> full(row.fileSizeLimit != RLIM_INFINITY ? new FileSizeLimit(row.fileSizeLimit)
                                                                             : nullptr);
      EXPECT_STREQ(helptext::findHelpText(row.keyword, row.helpFile), row.answer.c_str()) << "asked " << ask + 1;
    }
    EXPECT_EQ(err.text(), row.line + row.line) << "said at each asking";
    for (const auto& file : row.after) EXPECT_EQ(described(file.first), file.second) << file.first;
  }
  struct stat made;
  ASSERT_EQ(stat("install/bin/fresh.qor", &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0664u);
  umask(mask);
}

// In a group's folder that another account may write (2775), that account exchanges the user's
// help text file with a file or a pipe of theirs as the program opens it, or just after. What is
// judged is what that one open found: theirs is passed over as theirs, and the user's own, which
// then lies under the other name, as a file whose name others may rename: nothing is written.
TEST_F(HelpFiles, AHelpTextFileSwappedAsItIsOpenedIsNotWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_TRUE(makesGroupFolder("shared"));
  const std::string mine = dir_.path() + "/shared/help.qor", theirs = dir_.path() + "/shared/theirs";
  const std::string passedOver = "shared/help.qor is passed over: it belongs to another user (nobody) in a folder "
                                 "that others may write\n";
  const struct {
    swapatopen::Theirs theirs;
    swapatopen::At at;
    std::string mineAfter;  // the user's file, found under theirs' name once swapped
    std::string theirsAfter;
  } rows[] = {
      {{"their file as it is opened", false, passedOver}, swapatopen::At::Open, "#intro\n", "#x\n"},
      {{"their file once it is opened", false,
        "shared/help.qor is passed over: another user may rename it or a folder or link on its way\n"},
       swapatopen::At::Opened, "#intro\n", "#x\n"},
      {{"their pipe as it is opened", true, "shared/help.qor is passed over: it is a pipe, not a file\n"},
       swapatopen::At::Open, "#intro\n", "not a file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.theirs.title);
    TempDir::write(mine, "#intro\n");
    ASSERT_TRUE(swapatopen::plants(row.theirs, theirs, "#x\n"));
    const std::string said = swapatopen::answers(
        mine, theirs, "#x\n",
        [] {
          ErrCapture err;
          const String answer = helptext::findHelpText("key", "shared/help.qor");
          return std::string(answer.chars()) + "\n" + err.text();
        },
        row.at);
    EXPECT_EQ(said, "No Help Present\n" + row.theirs.line);
    EXPECT_EQ(described(theirs), row.mineAfter);
    EXPECT_EQ(described(mine), row.theirsAfter) << "theirs is never written";
    ASSERT_EQ(unlink(mine.c_str()), 0);
    ASSERT_EQ(unlink(theirs.c_str()), 0);
  }
}

// What the code answered in a child process, a program of its own that ends after it as a user's
// program ends: the copies of help pages it made go with it. "" when the child did not end.
std::string answeredInChild(const std::function<std::string()>& what) {
  int channel[2];
  if (pipe(channel) != 0) return std::string();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string said = what();
    const bool sent = write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    // What the leak checker would say of the test runner's state, still live in this copy of it,
    // is no concern of the test.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    std::exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t got; child > 0 && (got = read(channel[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<size_t>(got));
  close(channel[0]);
  int status = 0;
  // Its exit status is the leak checker's, where it runs.
  const bool ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
  return ended ? said : std::string();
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

  // What the viewer was handed, as a row expects it: its name under the test's folder, or "a
  // copy", and what it reads there now; or the box shown instead.
  std::string viewed() {
    const std::vector<std::vector<std::string>> opened = launches("WinExec");
    if (opened.size() != 1) return sink_.errors.empty() ? "no viewer" : sink_.errors[0];
    const std::string& name = opened[0].back();
    const std::string here = dir_.path() + "/";
    return (name.rfind(here, 0) == 0 ? name.substr(here.size()) : "a copy") + ": " + TempDir::read(name);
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
  ASSERT_TRUE(makesGroupFolder("shared"));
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
  const std::string said = answeredInChild([this] {
    helptext::showHelp("Contents", "edit_str", nullptr, sink_);
    const std::vector<std::vector<std::string>> opened = launches("WinExec");
    struct stat folder;
    if (!sink_.errors.empty()) return sink_.errors[0];
    if (opened.size() != 1 || stat(dirName(String(opened[0].back().c_str())).chars(), &folder) != 0) return std::string("no viewer");
    return opened[0].back() + "\n" + std::to_string(folder.st_uid) + " " + std::to_string(folder.st_mode & 07777) +
           "\n" + TempDir::read(opened[0].back());
  });
  const size_t firstEnd = said.find('\n');
  const std::string copy = said.substr(0, firstEnd);
  EXPECT_EQ(copy.rfind(dir_.path(), 0), std::string::npos) << copy;
  EXPECT_EQ(baseName(String(copy.c_str())), String("edit_str_Contents.htm")) << "its name tells the viewer its kind";
  EXPECT_EQ(said.substr(firstEnd + 1), std::to_string(geteuid()) + " 448\n" + bytes) << "0700, the user's";
  struct stat gone;
  EXPECT_NE(lstat(copy.c_str(), &gone), 0);
  EXPECT_NE(lstat(dirName(String(copy.c_str())).chars(), &gone), 0) << "the copies' folder is removed at the end";
}

// A page reached through a link is handed to the viewer by that name only where no other user may
// exchange the link, nor anything else on the way, and where the name as written leads where the
// links did. A link of the user's in a group's folder (2775), exchanged by another account for
// theirs after the press, showed their page; the viewer now gets a copy of what was read.
TEST_F(ShowHelp, APageThroughALinkIsHandedOverByNameOnlyWhereNobodyElseCanExchangeIt) {
  ASSERT_EQ(chmod(".", 0755), 0);
  for (const char* folder : {"mine", "own", "elsewhere", "elsewhere/deep"}) ASSERT_EQ(mkdir(folder, 0755), 0);
  TempDir::write("mine/edit_str_Contents.htm", "MINE\n");
  ASSERT_EQ(symlink("../mine", "own/tools"), 0);
  // "own/deep/.." is "elsewhere" to the system, but "own" once the name is made absolute.
  ASSERT_EQ(symlink("../elsewhere/deep", "own/deep"), 0);
  TempDir::write("elsewhere/edit_str_Contents.htm", "READ\n");
  TempDir::write("own/edit_str_Contents.htm", "NOT READ\n");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_TRUE(makesGroupFolder("group"));
    ASSERT_EQ(symlink((dir_.path() + "/mine").c_str(), "group/tools"), 0);
    ASSERT_EQ(mkdir("his", 0700), 0);
    ASSERT_EQ(chmod("his", 0777), 0);
    ASSERT_TRUE(anotheruser::writes(dir_.path() + "/his/edit_str_Contents.htm", "HIS\n"));
    ASSERT_TRUE(anotheruser::links(dir_.path() + "/his", dir_.path() + "/group/other"));
  }
  const auto exchange = [] {
    return anotheruser::runs([] { return renameat2(AT_FDCWD, "group/tools", AT_FDCWD, "group/other", RENAME_EXCHANGE) == 0; });
  };
  const struct {
    const char* title;
    const char* helpFile;
    std::function<bool()> after;  // null: nothing; else the other account's exchange, run as root only
    std::string viewed;
  } rows[] = {
      {"the user's link in her own folder", "own/tools/edit_str", nullptr, "own/tools/edit_str_Contents.htm: MINE\n"},
      {"a name climbing out of a link", "own/deep/../edit_str", nullptr, "a copy: READ\n"},
      {"the user's link in a group's folder, exchanged after the press", "group/tools/edit_str", exchange,
       "a copy: MINE\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    if (row.after && !root) continue;
    EXPECT_EQ(answeredInChild([this, &row] {
                helptext::showHelp("Contents", row.helpFile, nullptr, sink_);
                return !row.after || row.after() ? viewed() : std::string("not exchanged");
              }),
              row.viewed);
  }
}

// The copies are handed to the viewer by name, so their folder lies where no other user may rename
// it. With TMPDIR in a group's folder (2775), another account exchanged the user's copies' folder
// with one of theirs after the press, and the viewer showed their page. Such a place is passed
// over with a line, and the next one taken.
TEST_F(ShowHelp, TheCopiesFolderLiesWhereNoOtherUserMayRenameIt) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_TRUE(makesGroupFolder("group"));
  ASSERT_EQ(mkdir("shared", 0700), 0);
  ASSERT_EQ(chmod("shared", 0775), 0);
  TempDir::write("shared/edit_str_Contents.htm", "MINE\n");
  const std::string group = dir_.path() + "/group";
  ScopedEnv temporary("TMPDIR", group.c_str());
  const std::string said = answeredInChild([this] {
    ErrCapture err;
    helptext::showHelp("Contents", "shared/edit_str", nullptr, sink_);
    const std::vector<std::vector<std::string>> opened = launches("WinExec");
    if (opened.size() != 1) return std::string("no viewer");
    const std::string copies = dirName(String(opened[0].back().c_str())).chars();
    const std::string theirs = std::string(dirName(String(copies.c_str())).chars()) + "/theirs-" + std::to_string(getpid());
    anotheruser::runs([&] {
      TempDir::write(theirs + "-page", "HIS\n");
      return mkdir(theirs.c_str(), 0755) == 0 && rename((theirs + "-page").c_str(), (theirs + "/edit_str_Contents.htm").c_str()) == 0 &&
             renameat2(AT_FDCWD, copies.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE) == 0;
    });
    launches("WinExec");
    sink_.errors.clear();
    const std::string shown = TempDir::read(opened[0].back());
    unlink((theirs + "/edit_str_Contents.htm").c_str());
    rmdir(theirs.c_str());
    return shown + err.text();
  });
  EXPECT_EQ(said, "MINE\n" + group + " is passed over for copies of help pages: another user may rename what is made there\n");
}

// A copy that cannot be written says why: the box said the system was out of memory or resources.
// A disk that is full is a small file system of its own in a mount of the child's, where the
// system lets the test make one; a limit on the size of files stands in for it everywhere.
TEST_F(ShowHelp, ACopyThatCannotBeWrittenSaysWhy) {
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(mkdir("shared", 0700), 0);
  ASSERT_EQ(chmod("shared", 0775), 0);
  ASSERT_EQ(mkdir("full", 0755), 0);
  TempDir::write("shared/edit_str_Contents.htm", std::string(size_t{64} << 10, 'x'));
  const std::string full = dir_.path() + "/full";
  const struct {
    const char* title;
    std::function<bool()> prepare;  // false: the system does not let the test stand in for it
    const char* why;
  } rows[] = {
      {"beyond the limit on the size of files",
       [] {
         signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{16, RLIM_INFINITY};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       "File too large"},
      {"on a full disk",
       [&full] {
         if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("qor-full", full.c_str(), "tmpfs", 0, "size=16k,mode=1777") != 0)
           return false;
         const int filler = open((full + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
         const std::string block(4096, 'x');
         while (filler >= 0 && write(filler, block.data(), block.size()) > 0) {
         }
         close(filler);
         return setenv("TMPDIR", full.c_str(), 1) == 0;
       },
       "No space left on device"},
  };
  bool mounted = true;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    const std::string said = answeredInChild([this, &row] {
      if (!row.prepare()) return std::string("not stood in for");
      helptext::showHelp("Contents", "shared/edit_str", nullptr, sink_);
      return viewed();
    });
    if (said == "not stood in for") {
      mounted = false;
      continue;
    }
    EXPECT_EQ(said, std::string("Error showing help: the copy of the page for the viewer cannot be written (") + row.why +
                        ")\n" + dir_.path() + "/shared/edit_str_Contents.htm");
  }
  if (!mounted) GTEST_SKIP() << "no file system of the test's own: the full disk is stood in for by the size limit";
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

// The application main: the mode chosen on the command line with its exit code, options removed
// as they are tested, the recovering loops of the panel and the text editor; and lists of
// documents built in batch.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "kelvarin/winostrm.h"
#include "kelvarin/command.h"
#include "kelvarin/listdial.h"
#include "kelvarin/loop.h"
#include "kelvarin/text.h"
#include "statetra/appmain.h"
#include "statetra/fileedt.h"
#include "tests/editor/editor_support.h"
#include "tests/statetra/cmndpanel_support.h"
#include "tests/zun/deep_folder.h"
#include "tests/zun/swap_at_open.h"
#include "zun/error.h"
#include "zun/language.h"
#include "zun/library.h"

namespace {

using Texts = std::vector<std::string>;

using Arguments = paneltest::ProgramArguments;

class ApplicationMain : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    // The program's console starts hidden, as in a program just started: shown by an earlier
    // test's output, it would stand in front of the windows these tests type and click into.
    ShowWindow(outputWindow->getTopLevel()->getHWnd(), SW_HIDE);
    // A program starts well after any earlier click: the virtual clock stands still between tests,
    // and a click where an earlier test clicked would make a double click with it.
    wintest::advanceClock(GetDoubleClickTime() + 1);
  }
  void TearDown() override {
    dropContent();
    platform::setMessageBoxResponder(nullptr);
    // Leaving the outermost loop level also detached the loop's hooks.
    libraryEventStepHook = eventStep_;
    libraryPendingEventsHook = pendingEvents_;
    CmndPanel::setDrawingEditorKind(PanelEditorKind());
  }
  // The panel's or editor's widgets stay in the application's window, as the process would end.
  static void dropContent() {
    if (CppWidget* left = topLevelWidget->content()) delete left;
  }
  TempDir dir;
  Texts boxes;
  void (*eventStep_)() = libraryEventStepHook;
  int (*pendingEvents_)() = libraryPendingEventsHook;
};

TEST_F(ApplicationMain, UsageErrorsEndWithOneAndLeaveTheOtherArguments) {
  {
    Arguments args({"-gui", "a", "b"});
    editortest::ErrorStreamCapture err;
    EXPECT_EQ(applicationMain(), 1);
    EXPECT_EQ(err.text(), "Syntax error usage drawEdt <filename>\n");
    EXPECT_EQ(args.left(), (Texts{"a", "b"}));
  }
  {
    // "-statetra" decides; "-text" stays an ordinary argument.
    Arguments args({"-statetra", "-text", "f.str"});
    editortest::ErrorStreamCapture err;
    EXPECT_EQ(applicationMain(), 1);
    EXPECT_EQ(err.text(), "Syntax error: usage qor <filename>\n");
    EXPECT_EQ(args.left(), (Texts{"-text", "f.str"}));
  }
  {
    Arguments args({"-text", "a", "b"});
    editortest::ErrorStreamCapture err;
    EXPECT_EQ(applicationMain(), 1);
    EXPECT_EQ(err.text(), "Syntax error: usage qor <filename>\n");
  }
}

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs the installed program in the environment (by default without a display), its output streams
// read until it ends.
ProgramRun runInstalledProgram(const Texts& args,
                               std::vector<std::string> environment = {"QOR_HEADLESS=1", "PATH=/usr/bin:/bin"}) {
  const std::string program = std::string(QOR_PROGRAM_DIR) + "/qor";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2], err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  ProgramRun run;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  EXPECT_EQ(spawned, 0);
  for (auto [fd, text] : {std::pair{out[0], &run.out}, std::pair{err[0], &run.err}}) {
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text->append(buffer, static_cast<size_t>(got));
    close(fd);
  }
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// A script that starts the program wrongly reads why on the error stream, and the program ends
// at once instead of holding a console open until someone presses Quit.
TEST(InstalledProgram, AUsageErrorGoesToTheErrorStreamAndEndsWithOne) {
  const struct {
    Texts args;
    std::string message;
  } cases[] = {
      {{"-gui", "a.tvx", "b.tvx"}, "Syntax error usage drawEdt <filename>\n"},
      {{"-text", "a.txt", "b.txt"}, "Syntax error: usage " + std::string(QOR_PROGRAM_DIR) + "/qor <filename>\n"},
      {{"-statetra", "a.str", "b.str"}, "Syntax error: usage " + std::string(QOR_PROGRAM_DIR) + "/qor <filename>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProgramRun run = runInstalledProgram(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

// Started without a display, the program wrote the layer's diagnostics and an abort's report; one
// line now names the display it could not open.
TEST(InstalledProgram, WithoutADisplayOneLineSaysWhichAndTheProgramEndsWithOne) {
  const struct {
    std::vector<std::string> environment;
    std::string line;
  } cases[] = {
      {{"PATH=/usr/bin:/bin"}, "cannot open an X display: DISPLAY is not set"},
      {{"PATH=/usr/bin:/bin", "DISPLAY=:7519"}, "cannot open the X display :7519"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramRun run = runInstalledProgram({}, c.environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.line + " (set DISPLAY to a running X display, or QOR_HEADLESS=1 to run without one)\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(ApplicationMain, WithoutAModeThePanelRunsUntilItQuits) {
  Arguments args({});
  bool panelShown = false;
  wintest::whenIdle({[&] {
    panelShown = IsWindowVisible(topLevelWidget->getHWnd()) &&
                 std::string(topLevelWidget->getTitle().chars()).find("Qor Command Panel") == 0;
    // An error inside the loop: written, shown, and the loop goes on.
    QOR_ASSERT_TEXT(0, "a step failed");
  },
                     [] { PostMessageA(topLevelWidget->getHWnd(), WM_COMMAND, 0, 0); },
                     [] {
                       std::cout << "still running" << std::endl;
                       wintest::pressKey('Q', wintest::kAlt);
                     }});
  EXPECT_EQ(applicationMain(), 0);
  EXPECT_TRUE(panelShown);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].find("a step failed"), std::string::npos) << boxes[0];
}

// Every mode that opens a window runs until the user closes it, and then ends with 0; the options
// it was chosen by are gone from the arguments.
struct ModeRow {
  Texts args;
  const char* title;  // what the window's title holds while the mode runs
  Texts left;         // the arguments left while it runs
};

class EachMode : public ApplicationMain, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(EachMode, RunsItsWindowUntilItIsClosedAndEndsWithZero) {
  TempDir::write("notes.txt", "some notes\n");
  Arguments args(GetParam().args);
  std::string title;
  Texts left;
  wintest::whenIdle({[&] {
    title = topLevelWidget->getTitle().chars();
    left = args.left();
    wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE);
  }});
  EXPECT_EQ(applicationMain(), 0);
  EXPECT_NE(title.find(GetParam().title), std::string::npos) << title;
  EXPECT_EQ(left, GetParam().left);
}

// An error raised while the box of an earlier one is up (a timer's, or a click in a window the
// box leaves enabled) comes out of the box: it is shown in its turn, and the mode runs on until
// the user closes it. It ended the program with a fatal error, losing the user's work.
TEST_P(EachMode, AnErrorRaisedWhileAnErrorsBoxIsUpIsShownInTurn) {
  TempDir::write("notes.txt", "some notes\n");
  Arguments args(GetParam().args);
  platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    if (text.find("the first error") != std::string::npos) QOR_ASSERT_TEXT(0, "raised while the first box is up");
    return IDOK;
  });
  bool runsOn = false;
  wintest::whenIdle({[] { QOR_ASSERT_TEXT(0, "the first error"); },
                     [&] {
                       runsOn = IsWindowVisible(topLevelWidget->getHWnd()) != 0;
                       wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE);
                     }});
  EXPECT_EQ(applicationMain(), 0);
  EXPECT_TRUE(runsOn);
  // A mode whose file is not there said so first.
  const auto first = std::find_if(boxes.begin(), boxes.end(),
                                  [](const std::string& box) { return box.find("the first error") != std::string::npos; });
  ASSERT_LT(first - boxes.begin() + 1, static_cast<long>(boxes.size()));
  EXPECT_NE(first[1].find("raised while the first box is up"), std::string::npos) << first[1];
}

INSTANTIATE_TEST_SUITE_P(Modes, EachMode,
                         ::testing::Values(ModeRow{{"-statetra", "plant.str"}, "plant.str", {"plant.str"}},
                                           ModeRow{{"-gui", "panel.tvx"}, "panel.tvx", {"panel.tvx"}},
                                           ModeRow{{"-text", "notes.txt"}, "notes.txt", {"notes.txt"}},
                                           ModeRow{{}, "Qor Command Panel", {}}));

// A diagram in a start folder deeper than PATH_MAX: the folder's full name could not be read and
// the program ended at its start; a name joined to it is longer than the system takes. A new
// diagram there, or in a folder below it, is saved with F4 and opens again, titled with its
// folder: the one below was titled with the name's own folder alone ("sub/").
TEST_F(ApplicationMain, ADiagramInAFolderDeeperThanPathMaxIsSavedAndOpensAgain) {
  const std::string deep = dir.path() + "/" + enterFolderDeeperThanPathMax();
  ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));
  ASSERT_EQ(mkdir("sub", 0755), 0);
  const struct {
    const char* name;
    std::string folder;  // the diagram's, as the title begins with it
  } rows[] = {{"new.str", deep + "/"}, {"sub/new.str", deep + "/sub/"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    std::string title;
    for (int start = 0; start < 2; ++start) {
      Arguments args({"-statetra", row.name});
      wintest::whenIdle({[] { wintest::pressKey(VK_F4); },
                         [&] {
                           title = topLevelWidget->getTitle().chars();
                           wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE);
                         }});
      ASSERT_EQ(applicationMain(), 0);
      dropContent();
    }
    EXPECT_EQ(boxes, (Texts{"./" + std::string(row.name) + "\n\n The file does not exist"}))
        << "at the first start only";
    EXPECT_EQ(title, row.folder.substr(0, 10) + "..." + row.folder.substr(row.folder.size() - 37) + "  new.str");
    EXPECT_EQ(access(row.name, R_OK), 0);
  }
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// In a group's folder that another account may write, the user's panel table is exchanged for
// that account's table or pipe just after the program's start has opened it. Found by that open
// and read by a second, the table was theirs by then: passed over, and the panel's texts stayed
// untranslated for that start. The table read is the one the start opened.
TEST_F(ApplicationMain, ThePanelsTableSwappedOnceItIsOpenedIsReadAsOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chown(".", 0, anotheruser::kUid), 0);
  ASSERT_EQ(chmod(".", 02775), 0);
  const std::string theirs = dir.path() + "/theirs";
  const swapatopen::Theirs rows[] = {{"their table", false, ""}, {"their pipe", true, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir::write("panel_swapped.lng", "Link|Collegamento\n");
    ASSERT_TRUE(swapatopen::plants(row, theirs, "Link|PLANTED\n"));
    const std::string read = swapatopen::answers(
        dir.path() + "/panel_swapped.lng", theirs, "Link|PLANTED\n",
        [] {
          unsetenv("QOR_LANG_PATH");
          unsetenv("QOR_PATH");
          setLanguage(Symbol("swapped"), String(""));
          editortest::ErrorStreamCapture err;
          loadPanelLanguage();
          return std::string(translate(String("Link")).chars()) + "\n" + err.text();
        },
        swapatopen::At::Opened);
    EXPECT_EQ(read, "Collegamento\n");
    ASSERT_EQ(unlink("panel_swapped.lng"), 0);
    ASSERT_EQ(unlink(theirs.c_str()), 0);
  }
}

// The program started again in the same process: the diagram editor hid the application's window
// when it closed, and the panel's start lays the window out around the panel and shows it again.
TEST_F(ApplicationMain, AProgramStartedAgainShowsItsWindowAgain) {
  {
    Arguments args({"-statetra", "plant.str"});
    wintest::whenIdle({[] { wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE); }});
    ASSERT_EQ(applicationMain(), 0);
  }
  ASSERT_FALSE(IsWindowVisible(topLevelWidget->getHWnd()));
  dropContent();
  Arguments args({});
  bool shown = false;
  int contentHeight = 0;
  wintest::whenIdle({[&] {
    shown = IsWindowVisible(topLevelWidget->getHWnd()) != 0;
    RECT r{};
    GetWindowRect(topLevelWidget->content()->getHWnd(), &r);
    contentHeight = r.bottom - r.top;
    wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE);
  }});
  EXPECT_EQ(applicationMain(), 0);
  EXPECT_TRUE(shown);
  RECT client{};
  GetClientRect(topLevelWidget->getHWnd(), &client);
  EXPECT_EQ(contentHeight, client.bottom - 2) << "laid out around the panel, not the editor";
}

// The text of the panel's output window, "" while it has none.
std::string panelOutput();

// A signal's or a fault's error (SYSERR) in the panel's loop is written on the output only; the
// loop goes on, and the next other error is shown. Both are in the output window by the time the
// box shows, not only when later output pushes them out, nor over the box while it waits.
TEST_F(ApplicationMain, ThePanelShowsNoDialogForASignalsErrorAndGoesOn) {
  Arguments args({});
  std::string outputUnderTheBox;
  bool panelActive = false;
  platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    outputUnderTheBox = panelOutput();
    return IDOK;
  });
  wintest::whenIdle({[] { ExceptionAction(SYSERR, ERROR_SEVERITY, "unlink", "gone.txt", "No such file"); },
                     [] { QOR_ASSERT_TEXT(0, "after the signal"); },
                     [] { wintest::advanceClock(20); },
                     [&] {
                       panelActive = GetActiveWindow() == topLevelWidget->getHWnd();
                       wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE);
                     }});
  EXPECT_EQ(applicationMain(), 0);
  ASSERT_EQ(boxes.size(), 1u) << boxes.front();
  EXPECT_NE(boxes[0].find("after the signal"), std::string::npos) << boxes[0];
  EXPECT_NE(outputUnderTheBox.find("gone.txt"), std::string::npos) << outputUnderTheBox;
  EXPECT_NE(outputUnderTheBox.find("after the signal"), std::string::npos) << outputUnderTheBox;
  EXPECT_TRUE(panelActive) << "the output window came up and took the keyboard";
}

// The multi-line edit control under the window: the text editor's text.
HWND textControl(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == "edit" && (GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE)) return child;
    if (HWND inner = textControl(child)) return inner;
  }
  return nullptr;
}

std::string windowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string panelOutput() {
  for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
    if (windowText(top) != "Panel cout / cerr") continue;
    const HWND text = textControl(top);
    if (text == nullptr) return "";
    std::string contents(static_cast<size_t>(GetWindowTextLengthA(text)) + 1, '\0');
    contents.resize(static_cast<size_t>(GetWindowTextA(text, contents.data(), static_cast<int>(contents.size()))));
    return contents;
  }
  return "";
}

TEST_F(ApplicationMain, TheTextModeRecoversFromAnErrorWithoutLosingTheText) {
  Arguments args({"-text"});
  platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return text.rfind("Save work", 0) == 0 ? IDNO : IDOK;
  });
  std::string afterError;
  wintest::whenIdle({[] {
                       ASSERT_NE(textControl(topLevelWidget->getHWnd()), nullptr);
                       SetWindowTextA(textControl(topLevelWidget->getHWnd()), "unsaved words");
                       QOR_ASSERT_TEXT(0, "a text step failed");
                     },
                     [&] {
                       afterError = windowText(textControl(topLevelWidget->getHWnd()));
                       wintest::clickCloseBox(topLevelWidget->getHWnd());
                     }});
  EXPECT_EQ(applicationMain(), 0);
  EXPECT_EQ(afterError, "unsaved words");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("a text step failed"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[1].rfind("Save work", 0), 0u) << "closing asks before anything is dropped";
}

class BatchPanel : public CmndPanel {
 public:
  void buildOne(const String& file, int kindIndex, const String& kindText) override {
    built.push_back(std::string(file.chars()) + " " + std::to_string(kindIndex) + " " + kindText.chars());
  }
  Texts built;
};

class BatchLists : public paneltest::PanelFixture<BatchPanel> {};

TEST_F(BatchLists, EachOkBuildsTheWholeListAndCancelEnablesThePanel) {
  mkdir("lists", 0755);
  mkdir("sub", 0755);
  for (const char* file : {"lists/a.str", "sub/b.str", "c.str"}) TempDir::write(file, "");
  const std::string c = dir.path() + "/c.str";
  TempDir::write("lists/docs.bdc", "  a.str\n\n\tsub/b.str  \n" + c + "\n");
  panel->startBatch(String((dir.path() + "/lists/docs.bdc").c_str()));
  ListDialog* dialog = panel->buildKindDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(topLevelWidget->getHWnd())) << "the panel waits for the dialog";
  dialog->notifyCallbacks(OkButtonPressed, nil);
  dialog->select(1);
  dialog->notifyCallbacks(OkButtonPressed, nil);
  const std::string lists = dir.path() + "/lists/";
  EXPECT_EQ(panel->built, (Texts{lists + "a.str 0 Document", "sub/b.str 0 Document", c + " 0 Document",
                                 lists + "a.str 1 PostScript", "sub/b.str 1 PostScript", c + " 1 PostScript"}));
  dialog->notifyCallbacks(CancelButtonPressed, nil);
  EXPECT_TRUE(IsWindowEnabled(topLevelWidget->getHWnd()));
  panel->built.clear();
  dialog->notifyCallbacks(OkButtonPressed, nil);
  EXPECT_TRUE(panel->built.empty()) << "a cancelled dialog builds nothing";

  // An empty list builds nothing and says nothing.
  TempDir::write("empty.bdc", "");
  panel->startBatch(String((dir.path() + "/empty.bdc").c_str()));
  dialog->notifyCallbacks(OkButtonPressed, nil);
  dialog->notifyCallbacks(CancelButtonPressed, nil);
  EXPECT_TRUE(panel->built.empty());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BatchLists, AListThatCannotBeReadIsSaidAndNoDialogShows) {
  choose({dir.path() + "/missing.bdc"});
  pick(panel->commandMenu(), "Batch processing");
  EXPECT_EQ(boxes, (Texts{"Build document file " + dir.path() + "/missing.bdc not exists or cannot be read"}));
  EXPECT_EQ(panel->buildKindDialog(), nullptr);
}

// A list naming a file that is not there says which one, and builds nothing from there on.
TEST_F(BatchLists, AMissingListedFileIsNamedAndEndsTheRun) {
  TempDir::write("first.str", "");
  TempDir::write("docs.bdc", "first.str\nmissing.str\nlast.str\n");
  TempDir::write("last.str", "");
  panel->startBatch(String((dir.path() + "/docs.bdc").c_str()));
  panel->buildKindDialog()->notifyCallbacks(OkButtonPressed, nil);
  EXPECT_EQ(panel->built, (Texts{dir.path() + "/first.str 0 Document"}));
  EXPECT_EQ(boxes, (Texts{"Build document file " + dir.path() + "/missing.str not exists or cannot be read\n\nListed in " +
                          dir.path() + "/docs.bdc"}));
}

// A list chosen by the user may be any file: one of NULs, or one endless line, was read whole into
// one line (4.2 GB for 3 GB) and then built nothing and said nothing. The run stops at the first
// NUL or at a line longer than any file name, and says where; the names before it are built.
TEST_F(BatchLists, AListStopsAtANulOrALineLongerThanAnyFileNameAndSaysWhere) {
  TempDir::write("first.str", "");
  TempDir::write("last.str", "");
  const struct {
    std::string list;
    off_t sparseSize;
    std::string said;
  } rows[] = {
      {std::string("first.str\nlast\0.str\nlast.str\n", 29), 0, " stops at line 2, which holds a NUL byte: no file name holds one"},
      {"first.str\n" + std::string(4097, 'a') + "\nlast.str\n", 0,
       " stops at line 2, which is longer than any file name (more than 4096 bytes)"},
      {"first.str\n", off_t{1} << 30, " stops at line 2, which holds a NUL byte: no file name holds one"},
  };
  for (const auto& row : rows) {
    TempDir::write("docs.bdc", row.list);
    if (row.sparseSize != 0) {
      ASSERT_EQ(truncate("docs.bdc", row.sparseSize), 0);
    }
    panel->built.clear();
    boxes.clear();
    panel->startBatch(String((dir.path() + "/docs.bdc").c_str()));
    panel->buildKindDialog()->notifyCallbacks(OkButtonPressed, nil);
    EXPECT_EQ(panel->built, (Texts{dir.path() + "/first.str 0 Document"})) << row.said;
    EXPECT_EQ(boxes, (Texts{"The list " + dir.path() + "/docs.bdc" + row.said}));
  }
}

// The build-kind dialog's Help opens the installed page on lists.
TEST_F(BatchLists, TheDialogsHelpOpensThePageOnLists) {
  TempDir::write("docs.bdc", "");
  panel->startBatch(String((dir.path() + "/docs.bdc").c_str()));
  setenv("QOR_HELP_PATH", QOR_PROGRAM_DIR, 1);
  wintest::takeLaunches();
  panel->buildKindDialog()->notifyCallbacks(HelpButtonPressed, nil);
  unsetenv("QOR_HELP_PATH");
  const std::vector<wintest::Launch> launches = wintest::takeLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].arguments.back(), std::string(QOR_PROGRAM_DIR) + "/edit_str_Batch_processing.html");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationMain, AListOnTheCommandLineStopsAtItsFirstEntryAndThePanelGoesOn) {
  TempDir::write("first.str", "");
  TempDir::write("docs.bdc", "first.str\nsecond.str\n");
  Arguments args({"docs.bdc"});
  bool panelAfterError = false;
  wintest::whenIdle({[] {
                       wintest::pressKey(VK_RETURN);
                     },  // OK in the build-kind dialog
                     [] { wintest::pressKey(VK_ESCAPE); },  // Cancel: the panel is enabled again
                     [&] {
                       panelAfterError = IsWindowEnabled(topLevelWidget->getHWnd()) != 0;
                       wintest::chooseSystemCommand(topLevelWidget->getHWnd(), SC_CLOSE);
                     }});
  EXPECT_EQ(applicationMain(), 0);
  EXPECT_TRUE(panelAfterError);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("DRVDCLASSRSP"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("CmndPanel::buildOne"), std::string::npos) << boxes[0];
}

}  // namespace

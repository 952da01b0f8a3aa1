// Program entry: exit codes, the fatal box and the console that waits after an early end. Each
// scenario runs as a whole program in a child process.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/loop.h"
#include "kelvarin/program.h"
#include "kelvarin/winostrm.h"
#include "kelvarin_fixture.h"
#include "kelvarin_test_start.h"
#include "platform/dialogs/message_box.h"
#include "platform/runtime/clock.h"
#include "tests/zun/signal_sender.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace kt {
namespace {

// Runs the program with the scenario as its main; reports on the real standard error whether the
// exit hook took the console down, then exits with the program's code.
[[noreturn]] void runScenario(int (*scenario)(int, char**), std::vector<std::string> arguments = {"/usr/bin/demo"}) {
  platform::setMessageBoxResponder([](const std::string& text, const std::string& caption, UINT) {
    std::fprintf(stderr, "box[%s|%s]\n", caption.c_str(), text.c_str());
    return IDOK;
  });
  setReplacementMain(scenario);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const int code = runWinMain(static_cast<int>(arguments.size()), argv.data(), WinMain);
  std::fprintf(stderr, "after exit hook: console %s\n", outputWindow ? "up" : "gone");
  std::exit(code);
}

int returnsFive(int, char**) {
  exitMainLoop(0);
  return 5;
}

// The throwing scenarios have run their loop, so the console does not wait at the end.
int throwsQorException(int, char**) {
  exitMainLoop(0);
  ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "tag", "broken", " ", "input");
  return 0;
}

int throwsOther(int, char**) {
  exitMainLoop(0);
  throw 42;
}

// Reports how the waiting console looks, then presses its button.
void inspectTheWaitingConsole() {
  wintest::whenIdle({[] {
    CppTopLevel* console = outputWindow->getTopLevel();
    char title[64] = "";
    GetWindowTextA(console->getHWnd(), title, sizeof title);
    std::fprintf(stderr, "console[%s|%s|%d]\n", title, outputWindow->exitLabel().chars(),
                 IsWindowVisible(console->getHWnd()) ? 1 : 0);
    std::fprintf(stderr, "shows[%s]\n", outputWindow->text().chars());
    SendMessageA(outputWindow->exitButton()->getHWnd(), BM_CLICK, 0, 0);
  }});
}

// Writes its usage line and returns without showing its window: the console waits for Quit.
int usageOnly(int, char**) {
  std::cerr << "usage: demo file" << std::endl;
  inspectTheWaitingConsole();
  return 2;
}

// The same with the line still held in the stream's buffer at the end: no window exists yet.
int usageHeldInTheStream(int, char**) {
  std::cout << "usage: demo file\n";
  inspectTheWaitingConsole();
  return 2;
}

// A program whose WinMain never ran has no instance handle.
[[noreturn]] void runWithoutEntryPoint() {
  setReplacementMain(returnsFive);
  char program[] = "demo";
  char* argv[] = {program, nullptr};
  std::exit(runProgram(1, argv));
}

// The first edit control below parent, at any depth.
HWND findEdit(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == "edit") return child;
    if (HWND inner = findEdit(child)) return inner;
  }
  return nullptr;
}

// Reports the console's title, the font step the class start-up chose, and whether the console's
// text kept the start-up size.
int reportsStartUp(int, char**) {
  exitMainLoop(0);
  std::cout << "made after the class start-up" << std::endl;
  const HWND console = outputWindow->getTopLevel()->getHWnd();
  char title[64] = "";
  GetWindowTextA(console, title, sizeof title);
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(findEdit(console), WM_GETFONT, 0, 0)), sizeof font, &font);
  std::fprintf(stderr, "title[%s] step %d, console font of step 4: %s\n", title, fontSizeStep(),
               font.lfHeight == fontHeightForStep(4) ? "yes" : "no");
  return 0;
}

// The console's window as the program goes: none at its start nor for a flush of nothing; made and
// shown, after the program's own window, by the first output.
void reportConsole(const char* when) {
  OrderedCltn& all = topLevels();
  std::fprintf(stderr, "%s: window %d, top levels %u", when, outputWindow->hasWindow() ? 1 : 0, all.size());
  if (outputWindow->hasWindow()) {
    CppTopLevel* console = outputWindow->getTopLevel();
    std::fprintf(stderr, ", second %d, visible %d, shows[%s]", all.atIndex(1) == console ? 1 : 0,
                 IsWindowVisible(console->getHWnd()) ? 1 : 0, outputWindow->text().chars());
  }
  std::fprintf(stderr, "\n");
}

int writesAfterAFlush(int, char**) {
  exitMainLoop(0);
  reportConsole("start");
  std::cout << std::flush;
  std::cerr << "";
  std::cout << "held in the stream";
  reportConsole("flushed and held");
  std::cout << std::endl;
  reportConsole("written");
  return 0;
}

// The close box of a window nobody listens to ends the program.
int closesItsWindow(int, char**) {
  exitMainLoop(0);
  CppTopLevel* window = new CppTopLevel("unattended");
  window->show();
  wintest::clickCloseBox(window->getHWnd());
  processPendingEvents();
  std::fprintf(stderr, "still running\n");
  return 7;
}

// Exit pressed while the program runs without ever showing its window, answered OK.
int killedFromTheConsole(int, char**) {
  std::cout << "working" << std::endl;
  SendMessageA(outputWindow->exitButton()->getHWnd(), BM_CLICK, 0, 0);
  std::fprintf(stderr, "still running\n");
  return 3;
}

// An idle program: its loop waits for a timer an hour away, on the real clock.
SignalSender* idleSender = nullptr;

int idlesInItsLoop(int, char**) {
  platform::Clock::useMonotonic();
  SetTimer(nullptr, 0, 3600 * 1000, nullptr);
  idleSender->ready();
  mainLoop();
  std::fprintf(stderr, "loop ended\n");
  return 0;
}

// A program that shows its own window: the console stays hidden all along.
HWND consoleWindow = nullptr;

int showsItsWindow(int, char**) {
  exitMainLoop(0);
  consoleWindow = outputWindow->getTopLevel()->getHWnd();
  realizeTopLevel();
  return 0;
}

// Reports whether the console's window outlived the program's end.
[[noreturn]] void runShowingItsWindow() {
  setReplacementMain(showsItsWindow);
  char program[] = "/usr/bin/demo";
  char* argv[] = {program, nullptr};
  const int code = runWinMain(1, argv, WinMain);
  std::fprintf(stderr, "console window %s\n", IsWindow(consoleWindow) ? "kept" : "destroyed");
  std::exit(code);
}

class Program : public ::testing::Test {
 protected:
  UnstartedChildren unstarted;
};

TEST_F(Program, ReplacementMainsResultIsTheExitCode) {
  EXPECT_EXIT(runScenario(returnsFive), ::testing::ExitedWithCode(5), "after exit hook: console gone");
}

TEST_F(Program, QorExceptionShowsOneFatalBox) {
  EXPECT_EXIT(runScenario(throwsQorException), ::testing::ExitedWithCode(1),
              "^box\\[ZUN Error\\|FATAL\\[tag\\] broken input\\]\n$");
}

TEST_F(Program, OtherExceptionShowsTheUnhandledLine) {
  EXPECT_EXIT(runScenario(throwsOther), ::testing::ExitedWithCode(1),
              "^box\\[ZUN Error\\|FATALUnhandled C\\+\\+ exception \\]\n$");
}

TEST_F(Program, EarlyEndLeavesTheConsoleUpUntilQuit) {
  for (auto scenario : {usageOnly, usageHeldInTheStream})
    EXPECT_EXIT(runScenario(scenario), ::testing::ExitedWithCode(2),
                "console\\[Program Terminated\\|Quit\\|1\\]\nshows\\[usage: demo file\r\n\\]\n"
                "after exit hook: console gone");
}

// The hidden console was left with its widgets when the program ended: a leak at every end.
TEST_F(Program, TheHiddenConsoleGoesAtTheEnd) {
  EXPECT_EXIT(runShowingItsWindow(), ::testing::ExitedWithCode(0), "^console window destroyed\n$");
}

// The console is made at its first output, after the class start-up, and still keeps the size
// it had when it was made before.
TEST_F(Program, StartUpNamesTheConsoleAndReadsTheFontOptions) {
  EXPECT_EXIT(runScenario(reportsStartUp, {"demo", "-qorLargeFont", "-qorSmallFont"}), ::testing::ExitedWithCode(0),
              "title\\[cout/cerr demo\\] step 4, console font of step 4: yes\n");
  EXPECT_EXIT(runScenario(reportsStartUp, {"demo", "-qorMediumFont"}), ::testing::ExitedWithCode(0),
              "title\\[cout/cerr demo\\] step 2, console font of step 4: yes\n");
  EXPECT_EXIT(runScenario(reportsStartUp, {"demo", "-qorLargeFont"}), ::testing::ExitedWithCode(0),
              "title\\[cout/cerr demo\\] step 0, console font of step 4: yes\n");
  EXPECT_EXIT(runScenario(reportsStartUp, {}), ::testing::ExitedWithCode(0),
              "title\\[cout/cerr \\] step 4, console font of step 4: yes\n");
}

TEST_F(Program, TheConsolesWindowIsMadeForTheFirstOutputOnly) {
  EXPECT_EXIT(runScenario(writesAfterAFlush), ::testing::ExitedWithCode(0),
              "^start: window 0, top levels 1\n"
              "flushed and held: window 0, top levels 1\n"
              "written: window 1, top levels 2, second 1, visible 1, shows\\[held in the stream\r\n\\]\n"
              "after exit hook: console gone\n$");
}

TEST_F(Program, ClosingAWindowWithoutListenerEndsTheProgramWithZero) {
  EXPECT_EXIT(runScenario(closesItsWindow), ::testing::ExitedWithCode(0), "^$");
}

TEST(Launcher, MissingProgramGivesTheSystemsErrorAndStartsNothing) {
  wintest::takeLaunches();
  EXPECT_EQ(startProgram(String("no-such-tool-anywhere --flag")), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(wintest::takeLaunches().empty());
  EXPECT_EQ(startProgram(String("true")), 0);
  EXPECT_EQ(wintest::takeLaunches().size(), 1u);
}

TEST_F(Program, ConsoleExitAnsweredOkEndsTheProgramWithZero) {
  EXPECT_EXIT(runScenario(killedFromTheConsole), ::testing::ExitedWithCode(0),
              "^box\\[Question\\|The Program isn't terminated yet.\n Do you want quit anyway\\]\n$");
}

TEST_F(Program, WithoutTheEntryPointNothingStarts) {
  EXPECT_EXIT(runWithoutEntryPoint(), ::testing::ExitedWithCode(0),
              "^This program must be linked with flag -subsystem:windows\n$");
}

// A signal sent at logout or by a service manager ends an idle program at once, with its line on
// the standard error and as killed by the signal; no box waits for a person.
TEST_F(Program, ASentSignalEndsAnIdleProgramWithoutABox) {
  const struct {
    int signal;
    const char* text;
    const char* name;
  } sent[] = {{SIGTERM, "Termination Request", "SIGTERM"}, {SIGHUP, "Hangup", "SIGHUP"}, {SIGINT, "Terminal Interrupt", "SIGINT"}};
  for (const auto& s : sent) {
    EXPECT_EXIT(
        {
          SignalSender sender(s.signal, SignalSender::When::Asleep);
          idleSender = &sender;
          runScenario(idlesInItsLoop);
        },
        ::testing::KilledBySignal(s.signal), "^" + signalEndLine(s.text, s.name));
  }
}

}  // namespace
}  // namespace kt

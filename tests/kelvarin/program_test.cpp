// Program entry: exit codes, the fatal box and the console that waits after an early end. Each
// scenario runs as a whole program in a child process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "kelvarin/consolewin.h"
#include "kelvarin/program.h"
#include "kelvarin/winostrm.h"
#include "kelvarin_fixture.h"
#include "kelvarin_test_start.h"
#include "platform/dialogs/message_box.h"
#include "zun/error.h"

namespace kt {
namespace {

// Runs the program with the scenario as its main; reports on the real standard error whether the
// exit hook took the console down, then exits with the program's code.
[[noreturn]] void runScenario(int (*scenario)(int, char**)) {
  platform::setMessageBoxResponder([](const std::string& text, const std::string& caption, UINT) {
    std::fprintf(stderr, "box[%s|%s]\n", caption.c_str(), text.c_str());
    return IDOK;
  });
  setReplacementMain(scenario);
  char program[] = "/usr/bin/demo";
  char* argv[] = {program, nullptr};
  const int code = runWinMain(1, argv, WinMain);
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

// Writes its usage line and returns without showing its window: the console waits for Quit.
int usageOnly(int, char**) {
  std::cerr << "usage: demo file" << std::endl;
  wintest::whenIdle({[] {
    CppTopLevel* console = outputWindow->getTopLevel();
    char title[64] = "";
    GetWindowTextA(console->getHWnd(), title, sizeof title);
    std::fprintf(stderr, "console[%s|%s|%d]\n", title, outputWindow->exitLabel().chars(),
                 IsWindowVisible(console->getHWnd()) ? 1 : 0);
    std::fprintf(stderr, "shows[%s]\n", outputWindow->text().chars());
    SendMessageA(outputWindow->exitButton()->getHWnd(), BM_CLICK, 0, 0);
  }});
  return 2;
}

// A program whose WinMain never ran has no instance handle.
[[noreturn]] void runWithoutEntryPoint() {
  setReplacementMain(returnsFive);
  char program[] = "demo";
  char* argv[] = {program, nullptr};
  std::exit(runProgram(1, argv));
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
  EXPECT_EXIT(runScenario(usageOnly), ::testing::ExitedWithCode(2),
              "console\\[Program Terminated\\|Quit\\|1\\]\nshows\\[usage: demo file\r\n\\]\n"
              "after exit hook: console gone");
}

TEST_F(Program, WithoutTheEntryPointNothingStarts) {
  EXPECT_EXIT(runWithoutEntryPoint(), ::testing::ExitedWithCode(0),
              "^This program must be linked with flag -subsystem:windows\n$");
}

}  // namespace
}  // namespace kt

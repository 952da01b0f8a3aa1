// The console window: what it keeps of the standard streams, and its Pause, Resume and Exit.
#include <algorithm>
#include <iostream>
#include <string>

#include "kelvarin/command.h"
#include "kelvarin/winostrm.h"
#include "kelvarin_fixture.h"
#include "platform/dialogs/message_box.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace kt {
namespace {

// Text is written to std::cout and std::cerr and then read back from the console window, whose
// buttons are pressed by sending them clicks. All tests share the one global outputWindow, so its
// text, visibility and button states carry over from test to test. For that reason most checks
// look at the end of the text only, and SetUp flushes what is still buffered before a test begins.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(outputWindow, nullptr);
    std::cout << std::flush;
  }
  // The responder set by a test captures that test's local variables by reference, so it must not
  // outlive the test.
  void TearDown() override { platform::setMessageBoxResponder(nullptr); }
  static std::string shown() { return outputWindow->text().chars(); }
  // The console keeps what earlier tests wrote: the end of its text.
  static std::string lastShown(size_t n) {
    const std::string text = shown();
    // The smaller of the two lengths keeps the subtraction from wrapping below zero when the
    // console holds fewer than n characters.
    return text.substr(text.size() - std::min(n, text.size()));
  }
  static bool consoleVisible() { return IsWindowVisible(outputWindow->getTopLevel()->getHWnd()) != 0; }
  // SendMessage returns only after the button's handler has finished, so the effects of a click
  // can be checked at once.
  static void press(CppCommand* button) { SendMessageA(button->getHWnd(), BM_CLICK, 0, 0); }
};

TEST_F(Console, KeepsTheLastThousandLinesWithWindowsLineEnds) {
  // Flushed before std::cerr is used, so that the two streams arrive in the order written.
  std::cout << "one\n" << std::flush;
  std::cerr << "two" << std::endl;
  EXPECT_EQ(lastShown(10), "one\r\ntwo\r\n");
  for (int i = 0; i < 1500; ++i) std::cout << "line " << i << "\n";
  std::cout << std::flush;
  const std::string text = shown();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
  EXPECT_EQ(text.substr(0, 10), "line 500\r\n");
  EXPECT_EQ(text.substr(text.size() - 11), "line 1499\r\n");
}

TEST_F(Console, ExitHidesTheConsoleWhileOtherWindowsLiveAndOutputShowsItAgain) {
  CppTopLevel* editor = new CppTopLevel("editor");
  std::cout << "before" << std::endl;
  ASSERT_TRUE(consoleVisible());
  press(outputWindow->exitButton());
  EXPECT_FALSE(consoleVisible());
  std::cout << "after" << std::endl;
  EXPECT_TRUE(consoleVisible());
  // "before" and "after" with their line ends take 8 + 7 = 15 characters.
  EXPECT_EQ(lastShown(15), "before\r\nafter\r\n");
  // Must go here, as the next test counts the top levels that exist.
  delete editor;
}

TEST_F(Console, ExitAsksWhenTheProgramNeverShowedItsWindowAndCancelKeepsRunning) {
  std::string asked;
  platform::setMessageBoxResponder([&](const std::string& text, const std::string& caption, UINT) {
    asked = caption + "|" + text;
    return IDCANCEL;
  });
  CppCommand* exit = outputWindow->exitButton();
  // The question depends on which windows live, so a top level left behind by another test is
  // caught here first.
  ASSERT_EQ(topLevels().size(), 2u);
  press(exit);
  EXPECT_EQ(asked, "Question|The Program isn't terminated yet.\n Do you want quit anyway");
  // After the cancelled question the button must still read Exit.
  EXPECT_STREQ(outputWindow->exitLabel().chars(), "Exit");
  char title[64] = "";
  GetWindowTextA(outputWindow->getTopLevel()->getHWnd(), title, sizeof title);
  EXPECT_EQ(std::string(title).substr(0, 10), "cout/cerr ") << "the question left the console's title alone";
}

TEST_F(Console, PauseHoldsTheWriterUntilResume) {
  bool pauseDisabledWhilePaused = false;
  // Queued before Pause is pressed, because that press does not return until something resumes the
  // console.
  wintest::whenIdle({[&] {
    pauseDisabledWhilePaused = !IsWindowEnabled(outputWindow->pauseButton()->getHWnd()) &&
                               IsWindowEnabled(outputWindow->resumeButton()->getHWnd());
    // Output written during the pause must not be lost; it is looked for after the resume.
    std::cout << "while paused" << std::endl;
    press(outputWindow->resumeButton());
  }});
  press(outputWindow->pauseButton());
  EXPECT_TRUE(pauseDisabledWhilePaused);
  EXPECT_TRUE(IsWindowEnabled(outputWindow->pauseButton()->getHWnd()));
  EXPECT_FALSE(IsWindowEnabled(outputWindow->resumeButton()->getHWnd()));
  EXPECT_EQ(lastShown(14), "while paused\r\n");
}

// For a reviewer: the console as a program's output leaves it.
TEST_F(Console, Screenshot) {
  std::cout << "cout: the console shows the standard output" << std::endl;
  std::cerr << "cerr: and the standard error" << std::endl;
  for (int i = 1; i <= 5; ++i) std::cout << "line " << i << std::endl;
  drain();
  // In the test's working directory (the build folder under ctest) unless told otherwise.
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  // Without the variable getenv gives null, which must not be passed to std::string, so "." stands
  // in.
  const std::string path = std::string(dir ? dir : ".") + "/console_screenshot.png";
  // Only the writing of the image is checked here, not what it shows.
  ASSERT_TRUE(wintest::writeWindowPng(outputWindow->getTopLevel()->getHWnd(), path.c_str()));
}

}  // namespace
}  // namespace kt

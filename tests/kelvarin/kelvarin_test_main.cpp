// Test entry: the tests run as the replacement main of a program started the way the toolkit's
// programs start, so the main top level, the hooks and the console exist around them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "kelvarin_test_start.h"
#include "platform/testing.h"

// The application's main belongs to a later part of the system; the tests always replace it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the toolkit's tests\n");
  std::abort();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The virtual clock and the headless presenter, before any window exists.
  wintest::resetLayer();
  if (!toolkitStartWanted()) return RUN_ALL_TESTS();
  setReplacementMain(runAllTestsAsProgram);
  return runWinMain(argc, argv, WinMain);
}

// Test entry of the binaries above the toolkit (editor, gui, statetra): the tests run as the
// replacement main of a program started the way the toolkit's programs start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/testing.h"
#include "tests/kelvarin/kelvarin_test_start.h"

#if defined(__SANITIZE_ADDRESS__)
// The font library's caches live until its own clean-up at exit, after the check at the end of
// the tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

// The application's main belongs to a later part of the system; the tests always replace it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in a test binary\n");
  std::abort();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The virtual clock and the headless presenter, before any window exists.
  wintest::resetLayer();
  setReplacementMain(runAllTestsAsProgram);
  return runWinMain(argc, argv, WinMain);
}

// Test entry: the tests run as the replacement main of a program started the way the toolkit's
// programs start, so the main top level, the hooks and the console exist around them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelvarin_test_start.h"
#include "platform/testing.h"

namespace {

bool deathTestChild = false;

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// A death-test child ends as a whole program does, with its windows and widgets still alive:
// leaks are checked in the process that runs the tests.
extern "C" int __lsan_is_turned_off() { return deathTestChild; }

// The font library's caches live until its own clean-up at exit, after the check at the end of
// the tests.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

// The application's main belongs to a later part of the system; the tests always replace it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the toolkit's tests\n");
  std::abort();
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) deathTestChild = true;
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The virtual clock and the headless presenter, before any window exists.
  wintest::resetLayer();
  if (!toolkitStartWanted()) return RUN_ALL_TESTS();
  setReplacementMain(runAllTestsAsProgram);
  return runWinMain(argc, argv, WinMain);
}

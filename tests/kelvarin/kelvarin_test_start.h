// Lets a death test start a program of its own: children made while an UnstartedChildren lives
// skip the test main's start-up and run their scenario through the program's entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "kelvarin/loop.h"
#include "zun/library.h"

inline constexpr const char kUnstartedVariable[] = "KELVARIN_TESTS_UNSTARTED";

struct UnstartedChildren {
  UnstartedChildren() { setenv(kUnstartedVariable, "1", 1); }
  ~UnstartedChildren() { unsetenv(kUnstartedVariable); }
  UnstartedChildren(const UnstartedChildren&) = delete;
  UnstartedChildren& operator=(const UnstartedChildren&) = delete;
};

inline bool toolkitStartWanted() { return std::getenv(kUnstartedVariable) == nullptr; }

inline void setReplacementMain(int (*main)(int, char**)) { libraryReplacementMain = main; }

// The replacement main of a test binary: all tests, then, like an application whose loop has
// ended, no loop level open, so that the exit hook does not wait on the console. Leaks are
// looked for when the tests end, while the program's own windows are still alive and registered:
// at exit the registries are torn down before the leak checker would run.
inline int runAllTestsAsProgram(int, char**) {
  const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  exitMainLoop(0);
  return result;
}

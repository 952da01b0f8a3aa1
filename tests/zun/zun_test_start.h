// Lets a test observe the library's own start-up: death-test children made while an
// UnstartedChildren lives skip the test main's libraryStart.
#pragma once

#include <cstdlib>

inline constexpr const char kUnstartedVariable[] = "ZUN_TESTS_UNSTARTED";

// The children inherit the environment of the test that makes them.
struct UnstartedChildren {
  UnstartedChildren() { setenv(kUnstartedVariable, "1", 1); }
  ~UnstartedChildren() { unsetenv(kUnstartedVariable); }
  UnstartedChildren(const UnstartedChildren&) = delete;
  UnstartedChildren& operator=(const UnstartedChildren&) = delete;
};

inline bool libraryStartWanted() { return std::getenv(kUnstartedVariable) == nullptr; }

// Test entry: the library is started once, with its fault handlers, as the program's main does.
#include <gtest/gtest.h>

#include "zun/library.h"
#include "zun_test_start.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (libraryStartWanted()) libraryStart(argc, argv, 1);
  const int result = RUN_ALL_TESTS();
  return libraryExit(result);
}

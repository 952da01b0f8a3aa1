// Test entry: the class library is started once, as the program's main does.
#include <gtest/gtest.h>

#include "zun/library.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  libraryStart(argc, argv, 1);
  const int result = RUN_ALL_TESTS();
  return libraryExit(result);
}

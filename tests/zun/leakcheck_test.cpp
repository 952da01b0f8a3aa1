// The library's registries of live objects and blocks do not hide them from the leak checker:
// objects and blocks that nothing refers to any more are reported as leaks.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include "zun/myalloc.h"
#include "zun/str.h"

namespace {

// Out of line, so that no pointer to what it made is left in the caller's frame.
__attribute__((noinline)) void leakStringsAndBlocks() {
  for (int i = 0; i < 100; ++i) {
    new String("leaked");
    myalloc(32);
  }
}

TEST(LeakCheck, LeakedLibraryObjectsAndBlocksAreReported) {
  EXPECT_EXIT(
      {
        leakStringsAndBlocks();
        _exit(__lsan_do_recoverable_leak_check() != 0 ? 3 : 0);
      },
      testing::ExitedWithCode(3), "String::String");
}

}  // namespace
#endif

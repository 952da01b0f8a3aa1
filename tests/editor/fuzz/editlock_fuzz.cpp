// Fuzz target: any edit lock file, as another program or another account may write it, is judged
// by the user's editor that enters and gives back a diagram of its folder, and by another
// account's that asks for one (when run as root): never a crash, a hang, an error raised or memory
// misuse, whatever classes its members are of.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/editor/fuzz/editlock_seeds.h"
#include "tests/zun/fuzz/library_start.h"

namespace {

std::string folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzstart::startLibrary(*argc, *argv);
  char made[] = "/tmp/editlock_fuzz_XXXXXX";
  if (mkdtemp(made) == nullptr || chmod(made, 01777) != 0) {
    std::perror("editlock_fuzz: no folder");
    std::abort();
  }
  folder = made;
  std::atexit([] { rmdir(folder.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  judgeLock(std::string(reinterpret_cast<const char*>(data), size), folder);
  return 0;
}

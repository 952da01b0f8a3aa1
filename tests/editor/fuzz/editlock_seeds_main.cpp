// Writes the edit lock fuzz target's seeds into a folder and its dictionary into a file:
// editlock_fuzz_seeds FOLDER DICTIONARY
#include <cstdio>
#include <fstream>

#include "tests/editor/fuzz/editlock_seeds.h"
#include "tests/zun/fuzz/library_start.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER DICTIONARY\n", argv[0]);
    return 2;
  }
  fuzzstart::startLibrary(1, argv);
  for (const FuzzSeed& seed : editLockSeeds()) {
    std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
    out << seed.input;
    if (!out) return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << fuzzDictionary();
  return out ? 0 : 1;
}

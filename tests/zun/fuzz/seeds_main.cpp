// Writes the reader fuzz target's seeds into a folder and its dictionary into a file:
// readers_fuzz_seeds FOLDER DICTIONARY
#include <cstdio>
#include <fstream>

#include "tests/zun/fuzz/fuzz_seeds.h"
#include "zun/library.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER DICTIONARY\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string dictionary = argv[2];
  libraryStart(1, argv, 0);
  for (const FuzzSeed& seed : fuzzSeeds()) {
    std::ofstream out(folder + "/" + seed.name, std::ios::binary);
    out << seed.input;
    if (!out) return 1;
  }
  std::ofstream out(dictionary, std::ios::binary);
  out << fuzzDictionary();
  return out ? libraryExit(0) : 1;
}

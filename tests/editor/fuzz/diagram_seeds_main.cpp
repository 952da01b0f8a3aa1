// Writes the diagram fuzz target's seeds into a folder and its dictionary into a file:
// diagram_fuzz_seeds FOLDER DICTIONARY
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/editor/fuzz/diagram_seeds.h"
#include "zun/library.h"

// The toolkit's program entry calls the application's main, which this program never starts.
int userMain(int, char**) { std::abort(); }

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER DICTIONARY\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string dictionary = argv[2];
  // Nodes need the class library and the contexts of their drawings, not the toolkit's windows.
  libraryStartHook = nullptr;
  libraryExitHook = nullptr;
  libraryStart(1, argv, 0);
  for (const FuzzSeed& seed : diagramSeeds()) {
    std::ofstream out(folder + "/" + seed.name, std::ios::binary);
    out << seed.input;
    if (!out) return 1;
  }
  std::ofstream out(dictionary, std::ios::binary);
  out << fuzzDictionary();
  return out ? libraryExit(0) : 1;
}

// The shared part of the stored-drawing fuzz targets: the library's start, the checked read and
// the seed writer.
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "kelvarin/cppgc.h"
#include "zun/library.h"
#include "zun/myalloc.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/symbol.h"
#include "tests/zun/fuzz/library_start.h"

namespace drawingfuzz {
namespace {

// The Symbols interned, the room of their table and the contexts made so far: a failed read may
// keep those it made (a label's colour makes a context and may drop another, which lives on), and
// the table keeps the room it grew to.
unsigned lastingEntries() {
  const Set* table = restoreSymbolTable();
  return (table ? table->size() + table->capacity() : 0) +
         static_cast<unsigned>(CppGC::registeredCount() + CppGC::droppedCount());
}

// Off while the first reads make the library's lasting blocks.
bool checkFailedReads = false;

// Drawings need the class library and the contexts, not the toolkit's windows.
void startLibrary(int argc, char** argv) { fuzzstart::startLibrary(argc, argv); }

}  // namespace

void readOnce(const std::string& input) {
  const unsigned allocated = totalAllocated();
  const unsigned lasting = lastingEntries();
  Object* ob = nullptr;
  try {
    ob = readSeedInput(input);
  } catch (QorException* e) {
    delete e;
    if (checkFailedReads && totalAllocated() != allocated && lastingEntries() == lasting) {
      std::fprintf(stderr, "a failed read left %ld bytes allocated\n",
                   static_cast<long>(totalAllocated()) - static_cast<long>(allocated));
      std::abort();
    }
    return;
  }
  exerciseRead(ob);
  ob->destroyDeep();
}

void start(int* argc, char*** argv, SeedMaker seeds) {
  startLibrary(*argc, *argv);
  // The error state, the format ring, the text buffers and the link lists make their blocks on
  // first use.
  const char damaged[] = "@9";
  readOnce(std::string("0") + damaged);
  readOnce(std::string("\x01") + damaged);
  for (const FuzzSeed& seed : seeds()) readOnce(seed.input);
  checkFailedReads = true;
}

int writeSeeds(int argc, char** argv, SeedMaker seeds) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER DICTIONARY\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string dictionary = argv[2];
  startLibrary(1, argv);
  for (const FuzzSeed& seed : seeds()) {
    std::ofstream out(folder + "/" + seed.name, std::ios::binary);
    out << seed.input;
    if (!out) return 1;
  }
  std::ofstream out(dictionary, std::ios::binary);
  out << fuzzDictionary();
  return out ? libraryExit(0) : 1;
}

}  // namespace drawingfuzz

// Fuzz target: stored diagram nodes, links and their metadata given to the text or the binary
// reader end in nodes that can be built, cleared and stored again, or in a read error; never in a
// crash, a hang, a huge allocation or memory misuse, and a read that fails frees everything it
// built. The first byte chooses the form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvarin/cppgc.h"
#include "tests/editor/fuzz/diagram_seeds.h"
#include "zun/library.h"
#include "zun/myalloc.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/symbol.h"

namespace {

// The Symbols interned, the room of their table and the contexts made so far: a failed read may
// keep those it made (a node gives its label its colour, which makes a context and may drop
// another, which lives on), and the table keeps the room it grew to.
unsigned lastingEntries() {
  const Set* table = restoreSymbolTable();
  return (table ? table->size() + table->capacity() : 0) +
         static_cast<unsigned>(CppGC::registeredCount() + CppGC::droppedCount());
}

// Off while the first reads make the library's lasting blocks.
bool checkFailedReads = false;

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

}  // namespace

// The toolkit's program entry calls the application's main, which this program never starts.
int userMain(int, char**) { std::abort(); }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Nodes need the class library and the contexts of their drawings, not the toolkit's windows.
  libraryStartHook = nullptr;
  libraryExitHook = nullptr;
  libraryStart(*argc, *argv, 0);
  // The error state, the format ring, the text buffers and the node's link lists make their
  // blocks on first use.
  const char damaged[] = "@9";
  readOnce(std::string("0") + damaged);
  readOnce(std::string("\x01") + damaged);
  for (const FuzzSeed& seed : diagramSeeds()) readOnce(seed.input);
  checkFailedReads = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  readOnce(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

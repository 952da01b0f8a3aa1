// Fuzz target: any bytes given to the text or the binary reader end in an object or a read error,
// never in a crash, a hang or memory misuse, and a read that fails frees everything it built.
// The first byte chooses the form.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "zun/library.h"
#include "zun/myalloc.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/symbol.h"

namespace {


// The Symbols interned so far: a failed read may keep those it interned.
unsigned internedSymbols() {
  const Set* table = restoreSymbolTable();
  return table ? table->size() : 0;
}

// Off while the first reads make the library's lasting blocks.
bool checkReads = false;

template <typename Read>
void readOnce(Read read) {
  const unsigned allocated = totalAllocated();
  const unsigned symbols = internedSymbols();
  const char* outcome = "a read";
  try {
    read()->destroyDeep();
  } catch (QorException* e) {
    delete e;
    outcome = "a failed read";
  }
  // Whether it failed or not, the read leaves nothing behind once its graph is destroyed.
  if (checkReads && totalAllocated() != allocated && internedSymbols() == symbols) {
    std::fprintf(stderr, "%s left %ld bytes allocated\n", outcome,
                 static_cast<long>(totalAllocated()) - static_cast<long>(allocated));
    std::abort();
  }
}

void readAsText(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  readOnce([&] { return readText(in, ""); });
}

void readAsBinary(const uint8_t* data, size_t size) {
  int fd = memfd_create("fuzz", 0);
  if (fd < 0) return;
  if (write(fd, data, size) == static_cast<ssize_t>(size) && lseek(fd, 0, SEEK_SET) == 0)
    readOnce([&] { return readBinary(&fd, ""); });
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  libraryStart(*argc, *argv, 0);
  // The error state, the format ring and the text buffers make their blocks on first use.
  const uint8_t damaged[] = {'@', '9'};
  readAsText(damaged, sizeof damaged);
  readAsBinary(damaged, sizeof damaged);
  checkReads = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    readAsBinary(data + 1, size - 1);
  else
    readAsText(data + 1, size - 1);
  return 0;
}

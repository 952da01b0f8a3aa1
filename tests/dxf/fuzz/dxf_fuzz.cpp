// Fuzz target: any file either reads to its end or fails with a parse error, never a crash, a hang
// or memory misuse; deleting the parser afterwards frees every record the reading made.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "dxf/dxfparser.h"
#include "zun/library.h"
#include "zun/myalloc.h"

namespace {

std::string inputPath;
// The reader's diagnostic lines are not looked at.
std::ostringstream discarded;

void readFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(inputPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  DxfParser* parser = new DxfParser(String(inputPath.c_str()));
  parser->tryParse();
  delete parser;
  discarded.str(std::string());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  libraryStart(*argc, *argv, 0);
  inputPath = "/tmp/dxf_fuzz_input." + std::to_string(getpid());
  std::cout.rdbuf(discarded.rdbuf());
  std::cerr.rdbuf(discarded.rdbuf());
  // The first parse error makes the library's lasting blocks (the error table's texts).
  const char first[] = "0\nLINE\n";
  readFile(reinterpret_cast<const uint8_t*>(first), sizeof first - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned allocated = totalAllocated();
  readFile(data, size);
  if (totalAllocated() != allocated) {
    std::fprintf(stderr, "a reading left %ld bytes allocated\n",
                 static_cast<long>(totalAllocated()) - static_cast<long>(allocated));
    std::abort();
  }
  return 0;
}

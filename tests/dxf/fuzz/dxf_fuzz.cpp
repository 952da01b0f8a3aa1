// Fuzz target: any file either reads to its end or fails with a parse error, never a crash, a hang
// or memory misuse; what was read is converted into a drawing, and deleting the drawing and the
// parser afterwards frees every object the reading and the conversion made.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "dxf/dxfparser.h"
#include "gui/dynicon.h"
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
  String notes;
  delete parser->buildIcon(notes);
  delete parser;
  discarded.str(std::string());
}

}  // namespace

// The application's main is never run here.
int userMain(int, char**) { std::abort(); }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Drawing objects need the class library and the contexts, not the toolkit's windows.
  libraryStartHook = nullptr;
  libraryExitHook = nullptr;
  libraryStart(*argc, *argv, 0);
  inputPath = "/tmp/dxf_fuzz_input." + std::to_string(getpid());
  std::cout.rdbuf(discarded.rdbuf());
  std::cerr.rdbuf(discarded.rdbuf());
  // The first parse error makes the library's lasting blocks (the error table's texts), and the
  // first drawing of each kind the lasting drawing contexts of the colours a conversion uses.
  const char first[] = "0\nLINE\n";
  readFile(reinterpret_cast<const uint8_t*>(first), sizeof first - 1);
  const char everyKind[] =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n0\nCIRCLE\n8\n0\n40\n1\n0\nARC\n8\n0\n40\n1\n0\nTEXT\n8\n0\n40\n1\n1\nA\n"
      "0\nPOLYLINE\n8\n0\n0\nVERTEX\n0\nVERTEX\n10\n1\n0\nSEQEND\n0\nDIMENSION\n8\n0\n14\n1\n"
      "0\nINSERT\n8\n0\n2\nB\n0\nENDSEC\n0\nEOF\n";
  readFile(reinterpret_cast<const uint8_t*>(everyKind), sizeof everyKind - 1);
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

// Fuzz target: drawing files and the drawings of clipboard texts (the text after the clipboard's
// tag) given to the reader and the editor's check of drawings end in a drawing the editor takes,
// which stores and reads back the same, in a refusal, or in a read error; never in a crash, a
// hang, a huge allocation or memory misuse, and a read that fails frees everything it built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/guiEdt/fuzz/drawing_file_seeds.h"
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawingfuzz::start(argc, argv, drawingFileSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  drawingfuzz::readOnce(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

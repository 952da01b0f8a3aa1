// Fuzz target: stored diagram nodes, links and their metadata, diagram files and clipboard texts
// given to the text or the binary reader end in nodes that can be built, cleared and stored again,
// in diagrams the editor's checks accept (which then build and take their grid cells) or refuse,
// or in a read error; never in a crash, a hang, a huge allocation or memory misuse, and a read
// that fails frees everything it built. The first byte chooses the form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/editor/fuzz/diagram_seeds.h"
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawingfuzz::start(argc, argv, diagramSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  drawingfuzz::readOnce(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

// Fuzz target: stored state-transition icons, links, rules objects and diagrams given to the text or
// the binary reader end in items that can be built, cleared and stored again, or in a read error;
// never in a crash, a hang, a huge allocation or memory misuse. The first byte chooses the form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/kelvarin/fuzz/drawing_fuzz.h"
#include "tests/statetra/fuzz/statetra_seeds.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawingfuzz::start(argc, argv, statetraSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  drawingfuzz::readOnce(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

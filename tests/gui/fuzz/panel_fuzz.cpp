// Fuzz target: stored panel icons given to the text or the binary reader end in icons that route
// pointer events, copy, take their settings back and store again, or in a read error; never in a
// crash, a hang, a huge allocation or memory misuse, and a read that fails frees everything it
// built. The first byte chooses the form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/gui/fuzz/panel_seeds.h"
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawingfuzz::start(argc, argv, panelSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  drawingfuzz::readOnce(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

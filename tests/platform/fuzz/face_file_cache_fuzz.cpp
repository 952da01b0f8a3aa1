// Fuzz target: a stored list of face files, as a later run reads it, stores what it read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdi/face_file_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::FaceFileCache cache = platform::FaceFileCache::parse(text, 0);
  const std::string stored = cache.text();
  // What was read is stored as it was read, and reads back the same.
  if (platform::FaceFileCache::parse(stored, 0).text() != stored) std::abort();
  cache.find("DejaVu Sans", 80, false);
  return 0;
}

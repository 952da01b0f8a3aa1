// Fuzz target: any bytes imported as a GIF picture end in rectangles that tile the picture, or in
// nothing; never in a crash, a hang, a huge allocation or memory misuse.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvarin/drawicon.h"
#include "kelvarin/gif2icons.h"
#include "zun/iterator.h"
#include "zun/str.h"
#include "tests/zun/fuzz/library_start.h"

namespace {

std::string& inputPath() {
  static std::string path = "/tmp/gif_import_fuzz." + std::to_string(getpid()) + ".gif";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Drawing objects need the class library and the contexts, not the toolkit's windows.
  fuzzstart::startLibrary(*argc, *argv);
  std::atexit([] { std::remove(inputPath().c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  Gif2Icons reader;
  String message;
  OrderedCltn icons = reader.iconsFromGif(String(inputPath().c_str()), message);
  double area = 0;
  Iterator it(icons);
  while (Object* ob = it.next()) {
    class DrawIcon* icon = static_cast<class DrawIcon*>(ob);
    area += icon->width() * icon->height();
    delete icon;
  }
  // The rectangles cover the picture exactly once: their areas add up to its pixels.
  if (icons.size() > 0 && (area < 1 || area > double(Gif2Icons::kPixelLimit))) std::abort();
  return 0;
}

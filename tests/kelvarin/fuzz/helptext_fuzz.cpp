// Fuzz target: any help text file answers a keyword's topic, or the placeholder it adds once, the
// same when asked again; never a crash, a hang or memory misuse. The input's first line is the
// keyword, the rest the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "kelvarin/filemenu.h"
#include "zun/str.h"
#include "tests/zun/fuzz/library_start.h"

namespace {

std::string& helpFile() {
  static std::string path;
  return path;
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Help texts need the class library, not the toolkit's windows.
  fuzzstart::startLibrary(*argc, *argv);
  // Only the file given is looked at, in a folder of this program's alone.
  unsetenv("QOR_HELP_PATH");
  unsetenv("QOR_PATH");
  static char folder[] = "/tmp/helptext_fuzz.XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  helpFile() = std::string(folder) + "/helpfile.qor";
  std::atexit([] {
    std::remove(helpFile().c_str());
    rmdir(folder);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string keyword = input.substr(0, end);
  FILE* file = std::fopen(helpFile().c_str(), "wb");
  if (!file) std::abort();
  if (end != std::string::npos) std::fwrite(input.data() + end + 1, 1, size - end - 1, file);
  std::fclose(file);
  const std::string text = end == std::string::npos ? std::string() : input.substr(end + 1);
  const String asked(keyword.c_str());
  const String first = FileMenu::findHelpText(asked, String(helpFile().c_str()));
  const std::string afterFirst = contentsOf(helpFile());
  // A topic found leaves the file as it was; a missing one is added as its placeholder.
  if (afterFirst != text && afterFirst != text + "\n#" + asked.chars() + "\n\tNo Help Present\n") {
    std::fprintf(stderr, "the file became \"%s\"\n", afterFirst.c_str());
    std::abort();
  }
  // Asked again, the same answer, and the placeholder is not added twice.
  const String again = FileMenu::findHelpText(asked, String(helpFile().c_str()));
  if (std::string(again.chars()) != first.chars() || contentsOf(helpFile()) != afterFirst) {
    std::fprintf(stderr, "asked again: \"%s\" after \"%s\"\n", again.chars(), first.chars());
    std::abort();
  }
  return 0;
}

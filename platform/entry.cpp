// The process entry of a Windows program on Linux: runWinMain.
#include <string>

#include "platform/win32/entry.h"
#include "platform/win32/user.h"

int __argc = 0;
char** __argv = nullptr;

namespace {

// Any non-zero value names the program's module; it is not a window or GDI handle.
constexpr int kInstanceHandle = 0x400000 >> 4;

std::string& commandLine() {
  static std::string line;
  return line;
}

}  // namespace

int runWinMain(int argc, char** argv, WinMainFunction entry) {
  __argc = argc;
  __argv = argv;
  std::string& line = commandLine();
  line.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    const bool quote = std::string(argv[i]).find(' ') != std::string::npos;
    if (quote) line += '"';
    line += argv[i];
    if (quote) line += '"';
  }
  return entry(platform::handleOf<HINSTANCE>(kInstanceHandle), nullptr, line.data(), SW_SHOWDEFAULT);
}

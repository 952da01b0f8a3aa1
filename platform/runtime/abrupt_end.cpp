// The abrupt end: its line goes straight to descriptor 2, then the hook, then the end.
#include "platform/runtime/abrupt_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

AbruptEndHook abruptEndHook = nullptr;

}  // namespace

AbruptEndHook setAbruptEndHook(AbruptEndHook hook) {
  const AbruptEndHook previous = abruptEndHook;
  abruptEndHook = hook;
  return previous;
}

void endProgramAbruptly(const char* line, int exitCode) {
  writeStandardError(line);
  writeStandardError("\n");
  if (abruptEndHook != nullptr) abruptEndHook();
  // What C streams hold reaches no window.
  std::fflush(nullptr);
  _exit(exitCode);
}

void writeStandardError(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace platform

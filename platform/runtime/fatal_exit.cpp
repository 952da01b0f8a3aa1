// FatalExit: the process ends at once, with only the standard streams flushed.
#include <unistd.h>

#include <cstdio>

#include "platform/win32/kernel.h"

void FatalExit(int exitCode) {
  std::fflush(nullptr);
  _exit(exitCode);
}

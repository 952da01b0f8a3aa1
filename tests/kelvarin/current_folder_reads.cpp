// The binary's getcwd: the C library's own, counted while a test asks.
#include "current_folder_reads.h"

#include <dlfcn.h>

#include <cstddef>
#include <utility>

namespace {

struct ReadState {
  bool counting = false;
  int reads = 0;
};

ReadState& state() {
  static ReadState s;
  return s;
}

}  // namespace

extern "C" char* getcwd(char* buffer, size_t size) {
  using Getcwd = char* (*)(char*, size_t);
  static const auto system = reinterpret_cast<Getcwd>(dlsym(RTLD_NEXT, "getcwd"));
  if (state().counting) ++state().reads;
  return system(buffer, size);
}

namespace kt {

void countCurrentFolderReads() {
  state().reads = 0;
  state().counting = true;
}

int takeCurrentFolderReads() {
  state().counting = false;
  return std::exchange(state().reads, 0);
}

}  // namespace kt

// The binary's rename: the system's own, with a record of the names it replaced.
#include "replacing_renames.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace {

struct RenameState {
  bool recording = false;
  std::vector<std::string> replaced;
};

RenameState& state() {
  static RenameState s;
  return s;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  struct stat taken;
  if (state().recording && lstat(to, &taken) == 0) state().replaced.push_back(to);
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace kt {

void recordReplacingRenames() {
  state().replaced.clear();
  state().recording = true;
}

std::vector<std::string> takeReplacingRenames() {
  state().recording = false;
  return std::exchange(state().replaced, {});
}

}  // namespace kt

// The binary's rename: the system's own, with a record of the names it replaced, or a failure.
#include "replacing_renames.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

struct RenameState {
  bool recording = false;
  std::vector<std::string> replaced;
  std::string failingOnto;
  int failure = 0;
};

RenameState& state() {
  static RenameState s;
  return s;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  if (!state().failingOnto.empty() && state().failingOnto == to) {
    errno = state().failure;
    return -1;
  }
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

FailingRenamesOnto::FailingRenamesOnto(const std::string& name, int error) {
  state().failingOnto = name;
  state().failure = error;
}

FailingRenamesOnto::~FailingRenamesOnto() { state().failingOnto.clear(); }

}  // namespace kt

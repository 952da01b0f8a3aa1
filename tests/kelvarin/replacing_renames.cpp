// The binary's rename: the system's own, with a record of the names it replaced, or a failure;
// and its renameat2, the system's own unless exchanges are refused.
#include "replacing_renames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Everything here works through one process-wide state: the functions and guards in kt set its
// fields, and the two extern "C" functions consult them on each call.
struct RenameState {
  bool recording = false;
  std::vector<std::string> replaced;
  std::string failingOnto;
  int failure = 0;
  bool exchangeRefused = false;
};

RenameState& state() {
  static RenameState s;
  return s;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  // An empty name means no failure is set. The text is compared as passed, so "./x.str" does not
  // match "x.str".
  if (!state().failingOnto.empty() && state().failingOnto == to) {
    errno = state().failure;
    return -1;
  }
  struct stat taken;
  // Looked up before the rename, after which the name would exist either way; lstat counts a
  // dangling link as taken.
  if (state().recording && lstat(to, &taken) == 0) state().replaced.push_back(to);
  // Calling rename here would re-enter this function without end.
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
  if (state().exchangeRefused && (flags & RENAME_EXCHANGE) != 0) {
    struct stat found;
    // Links are not followed, since an exchange moves the links themselves.
    const bool bothThere = fstatat(fromFolder, from, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
                           fstatat(toFolder, to, &found, AT_SYMLINK_NOFOLLOW) == 0;
    errno = bothThere ? EINVAL : ENOENT;
    return -1;
  }
  // Asks the kernel directly, as the name renameat2 means this function.
  return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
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

// The error may stay: it is read only while a name is set.
FailingRenamesOnto::~FailingRenamesOnto() { state().failingOnto.clear(); }

NamesNotExchanged::NamesNotExchanged() { state().exchangeRefused = true; }

NamesNotExchanged::~NamesNotExchanged() { state().exchangeRefused = false; }

}  // namespace kt

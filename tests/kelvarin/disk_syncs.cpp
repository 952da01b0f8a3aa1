// The binary's fsync: the system call itself, with a record and a failure the tests ask for.
#include "disk_syncs.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace {

struct SyncState {
  bool recording = false;
  int failure = 0;
  std::vector<kt::DiskSync> records;
};

SyncState& state() {
  static SyncState s;
  return s;
}

}  // namespace

extern "C" int fsync(int fd) {
  SyncState& s = state();
  if (s.recording) {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the returned length bounds the string; a failed call
    // returns -1 and the record gets an empty path.
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    struct stat status {};
    fstat(fd, &status);
    s.records.push_back({std::string(path, length > 0 ? static_cast<size_t>(length) : 0), S_ISDIR(status.st_mode)});
  }
  // The record is made first, so a sync that is made to fail still shows up in takeDiskSyncs.
  if (s.failure != 0) {
    errno = s.failure;
    return -1;
  }
  // The raw system call goes past this definition; calling fsync here would call itself without
  // end.
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace kt {

void recordDiskSyncs() {
  state().records.clear();
  state().recording = true;
}

std::vector<DiskSync> takeDiskSyncs() {
  state().recording = false;
  return std::exchange(state().records, {});
}

FailingDiskSyncs::FailingDiskSyncs(int error) { state().failure = error; }
FailingDiskSyncs::~FailingDiskSyncs() { state().failure = 0; }

}  // namespace kt

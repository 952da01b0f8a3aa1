// Test seam: this binary brings its own fsync, which records what was put on disk and can be made
// to fail, so that tests see the order of a save's steps and a device that fails.
#pragma once

#include <string>
#include <vector>

namespace kt {

struct DiskSync {
  std::string path;  // the file or directory as the system names the descriptor
  bool directory = false;
};

// Forgets earlier records and records every fsync from now on, until takeDiskSyncs.
void recordDiskSyncs();
std::vector<DiskSync> takeDiskSyncs();

// Every fsync fails with the error while the guard lives.
class FailingDiskSyncs {
 public:
  explicit FailingDiskSyncs(int error);
  ~FailingDiskSyncs();
  FailingDiskSyncs(const FailingDiskSyncs&) = delete;
  FailingDiskSyncs& operator=(const FailingDiskSyncs&) = delete;
};

}  // namespace kt

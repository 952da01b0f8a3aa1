// An exclusive flock on a directory, waited for only a moment: anyone who can read a folder can
// hold its flock for ever.
#pragma once

#include "zun/str.h"

class DirectoryLock {
 public:
  // Takes the lock, waiting at most waitMs for another holder to let go (0: not at all).
  DirectoryLock(const String& directory, int waitMs);
  ~DirectoryLock();  // closing releases the flock
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Not held because somebody else kept the lock through the whole wait.
  bool busy() const { return fd_ < 0 && busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

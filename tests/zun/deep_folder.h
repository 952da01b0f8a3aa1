// Test helper: a chain of folders whose full name is longer than PATH_MAX, made below the current
// folder one at a time (the system takes no name that long) and entered.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

// Each folder's name is 200 characters ending in its depth, so that a name shortened to its end
// still tells the folders apart. The chain's name relative to the folder it starts in; "" when a
// folder could not be made or entered.
inline std::string enterFolderDeeperThanPathMax() {
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string chain;
  for (int depth = 0; folder >= 0 && chain.size() <= PATH_MAX; ++depth) {
    const std::string name = std::string(197, 'd') + std::to_string(100 + depth);
    const int inner = mkdirat(folder, name.c_str(), 0755) == 0
                          ? openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : -1;
    close(folder);
    folder = inner;
    chain += (chain.empty() ? "" : "/") + name;
  }
  const bool entered = folder >= 0 && fchdir(folder) == 0;
  if (folder >= 0) close(folder);
  return entered ? chain : std::string();
}

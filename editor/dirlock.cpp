// DirectoryLock: the flock asked for without blocking, again and again until the wait is over.
#include "editor/dirlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// Another program of ours holds the lock for one update, a few milliseconds: it is asked for
// often enough to follow soon after it is let go, also by many programs waiting at once (editors
// ended together), of which the last waits for all the others' updates.
constexpr int kRetryMs = 1;

bool tryFlock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void pause(int milliseconds) {
  struct timespec left {
    0, milliseconds * 1000000L
  };
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

DirectoryLock::DirectoryLock(const String& directory, int waitMs) {
  fd_ = ::open(directory.length() ? directory.chars() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // The wait is measured on the clock: on a busy machine every pause lasts longer than asked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (tryFlock(fd_)) return;
    busy_ = errno == EWOULDBLOCK;
    if (!busy_ || std::chrono::steady_clock::now() >= deadline) break;
    pause(kRetryMs);
  }
  ::close(fd_);
  fd_ = -1;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

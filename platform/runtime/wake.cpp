// The wake of the blocking waits: a flag for the wake that comes before a wait, and a pipe that
// ends a poll already under way (a signal that arrives between the flag's test and the poll
// would otherwise be slept through).
#include "platform/runtime/wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace platform {
namespace {

volatile std::sig_atomic_t wakeNoted = 0;
// Written by the signal handler: plain descriptors, -1 while no wait has made the pipe.
volatile std::sig_atomic_t wakeReadEnd = -1;
volatile std::sig_atomic_t wakeWriteEnd = -1;
// A child made by fork shares its parent's pipe; its first wait makes its own.
pid_t pipeOwner = 0;

void makePipe() {
  if (pipeOwner == getpid() && wakeReadEnd >= 0) return;
  if (wakeReadEnd >= 0) {
    const int readEnd = wakeReadEnd, writeEnd = wakeWriteEnd;
    wakeReadEnd = wakeWriteEnd = -1;
    close(readEnd);
    close(writeEnd);
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  pipeOwner = getpid();
  wakeWriteEnd = ends[1];
  wakeReadEnd = ends[0];
}

void drainPipe() {
  char bytes[64];
  while (read(wakeReadEnd, bytes, sizeof bytes) > 0) {
  }
}

// A wake noted before or during a wait ends it; its bytes in the pipe go with it.
bool takeNotedWake() {
  if (!wakeNoted) return false;
  wakeNoted = 0;
  if (wakeReadEnd >= 0) drainPipe();
  return true;
}

uint64_t monotonicMs() { return monotonicNs() / 1000000u; }

// A sleeper wakes late by the kernel's timer slack and the scheduler's delay: about a tenth of a
// millisecond on a loaded machine, a tenth of a 1 ms pause. A timed wait asks to wake that much
// early, as the last waits found it, and watches the clock for what is left. Each lateness counts
// up to a bound, so that one stall of the machine does not turn the next waits into spinning.
constexpr uint64_t kLatenessBoundNs = 200000;
uint64_t usualLatenessNs = 0;

void noteLateness(uint64_t latenessNs) {
  const uint64_t bounded = latenessNs < kLatenessBoundNs ? latenessNs : kLatenessBoundNs;
  if (bounded > usualLatenessNs)
    usualLatenessNs += (bounded - usualLatenessNs) / 2;
  else
    usualLatenessNs -= (usualLatenessNs - bounded) / 16;
}

}  // namespace

WaitEnd waitReadableOrWoken(int fd, int64_t timeoutMs) {
  makePipe();
  const uint64_t end = timeoutMs < 0 ? 0 : monotonicMs() + static_cast<uint64_t>(timeoutMs);
  for (;;) {
    if (takeNotedWake()) return WaitEnd::Woken;
    pollfd fds[2] = {{wakeReadEnd, POLLIN, 0}, {fd, POLLIN, 0}};
    int timeout = -1;
    if (timeoutMs >= 0) {
      const uint64_t now = monotonicMs();
      const uint64_t left = end > now ? end - now : 0;
      timeout = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
    }
    const int ready = poll(fds, fd >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && timeoutMs >= 0 && monotonicMs() < end) continue;
    if (ready <= 0) return WaitEnd::TimedOut;
    // The flag is set before the byte is written, so the next round sees it; a byte without the
    // flag came from a process that shares the pipe since a fork.
    if (fds[0].revents != 0) {
      drainPipe();
      continue;
    }
    return WaitEnd::Readable;
  }
}

uint64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

bool waitUntilOrWoken(uint64_t deadlineNs) {
  makePipe();
  for (;;) {
    if (takeNotedWake()) return false;
    const uint64_t now = monotonicNs();
    if (now >= deadlineNs) return true;
    const uint64_t left = deadlineNs - now;
    if (left <= usualLatenessNs) continue;
    const uint64_t asked = left - usualLatenessNs;
    const timespec timeout{static_cast<time_t>(asked / 1000000000u), static_cast<long>(asked % 1000000000u)};
    pollfd wake{wakeReadEnd, POLLIN, 0};
    const int ready = ppoll(&wake, wakeReadEnd >= 0 ? 1 : 0, &timeout, nullptr);
    if (ready == 0) noteLateness(monotonicNs() - (now + asked));
    if (ready > 0 && wake.revents != 0) drainPipe();
  }
}

}  // namespace platform

void wakeMessageLoop() {
  platform::wakeNoted = 1;
  const int writeEnd = platform::wakeWriteEnd;
  if (writeEnd >= 0) {
    const int saved = errno;
    const ssize_t written = write(writeEnd, "w", 1);
    (void)written;
    errno = saved;
  }
}

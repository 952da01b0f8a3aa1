// Test helper: another account that swaps a name the program reads for a file of its own at the
// worst moment, as a loop of renameat2 exchanges in a folder it may write would at its luckiest:
// the code under test runs in a child process traced by the test, and the names are exchanged at
// the child's first open of the name, before the system looks the name up, or just after that open
// has returned. A program that judged the name before that open reads whatever was swapped in; one
// that opens the name again after it reads that instead of what it first opened.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/zun/another_user.h"

namespace swapatopen {

// What the other account swaps in: a pipe, or a file holding text.
struct Theirs {
  const char* title;
  bool pipe;
  std::string line;  // the one that passes it over
};

// Makes theirs at the path, as the other account.
inline bool plants(const Theirs& theirs, const std::string& path, const std::string& text) {
  if (!theirs.pipe) return anotheruser::writes(path, text);
  return anotheruser::runs([&path] { return mkfifo(path.c_str(), 0644) == 0; });
}

// Whether the child's stop is the entry of an open of a path whose last component is name.
inline bool opensName(pid_t child, const std::string& name) {
  __ptrace_syscall_info info{};
  if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY)
    return false;
  unsigned long long pathArgument = 0;
  if (info.entry.nr == SYS_openat) pathArgument = info.entry.args[1];
#ifdef SYS_open
  if (info.entry.nr == SYS_open) pathArgument = info.entry.args[0];
#endif
  if (pathArgument == 0) return false;
  char path[4096] = "";
  iovec local{path, sizeof path - 1};
  iovec remote{reinterpret_cast<void*>(pathArgument), sizeof path - 1};
  if (process_vm_readv(child, &local, 1, &remote, 1, 0) <= 0) return false;
  const std::string text(path);
  const size_t slash = text.rfind('/');
  return (slash == std::string::npos ? text : text.substr(slash + 1)) == name;
}

// When the names are exchanged: as the first open of the name starts, or once it has returned.
enum class At { Open, Opened };

// Runs what in a child process and answers what it answered, or "" when it did not end well. At the
// child's first open of a path ending in the last component of path, the names path and theirs are
// exchanged. When theirs is a FIFO, the test holds it open with fifoText in it until that open has
// returned: a program that opens it by its name then reads fifoText, where it would otherwise wait
// for a writer for good.
inline std::string answers(const std::string& path, const std::string& theirs, const std::string& fifoText,
                           const std::function<std::string()>& what, At at = At::Open) {
  const std::string name = path.substr(path.rfind('/') + 1);
  int channel[2];
  if (pipe(channel) != 0) return std::string();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || raise(SIGSTOP) != 0) _exit(2);
    // A program that still waits is ended, not waited for by the test.
    alarm(60);
    const std::string text = what();
    const bool sent = write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  struct stat theirsStatus;
  const int fifo = stat(theirs.c_str(), &theirsStatus) == 0 && S_ISFIFO(theirsStatus.st_mode)
                       ? open(theirs.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)
                       : -1;
  const bool filled = fifo < 0 || write(fifo, fifoText.data(), fifoText.size()) == static_cast<ssize_t>(fifoText.size());
  const auto data = [](long value) { return reinterpret_cast<void*>(value); };
  int status = 0;
  bool traced = child > 0 && waitpid(child, &status, 0) == child && WIFSTOPPED(status) &&
                ptrace(PTRACE_SETOPTIONS, child, nullptr, data(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) == 0;
  int signal = 0;
  bool opening = false, swapped = false;
  while (traced && ptrace(PTRACE_SYSCALL, child, nullptr, data(signal)) == 0 && waitpid(child, &status, 0) == child &&
         WIFSTOPPED(status)) {
    signal = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
    if (swapped) {
      // The open has returned: what it opened is the child's, and the test's hold on the FIFO ends.
      ptrace(PTRACE_DETACH, child, nullptr, data(signal));
      traced = false;
    } else if (signal == 0 && (opening || opensName(child, name))) {
      // The stop after an open's entry is its return.
      if (at == At::Opened && !opening) {
        opening = true;
        continue;
      }
      swapped = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE) == 0;
      if (!swapped) kill(child, SIGKILL);
    }
  }
  if (fifo >= 0) close(fifo);
  std::string text;
  char chunk[4096];
  for (ssize_t got; child > 0 && (got = read(channel[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(got));
  close(channel[0]);
  const bool ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ended && swapped && filled ? text : std::string();
}

}  // namespace swapatopen

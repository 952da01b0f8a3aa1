// Test helper for child-process tests of signals: another process sends the signal once the
// process under test says it is ready, as kill from a shell or a service manager would.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class SignalSender {
 public:
  enum class When { Ready, Asleep };

  // `Asleep`: the signal is sent only when the process has gone to sleep after its ready call (its
  // state in /proc), so that it finds the blocking wait under way.
  SignalSender(int signal, When when) {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    const pid_t target = getpid();
    const pid_t sender = fork();
    if (sender < 0) std::abort();
    if (sender == 0) {
      close(ends[1]);
      char byte = 0;
      if (read(ends[0], &byte, 1) == 1) {
        if (when == When::Asleep)
          while (!sleeping(target)) sched_yield();
        kill(target, signal);
      }
      _exit(0);
    }
    close(ends[0]);
    ready_ = ends[1];
    sender_ = sender;
  }
  // Reaps the sender, so that no ended child of the test is left for a later test's wait to find.
  // It has sent its signal by now, or, never told the process was ready, ends at the pipe's close.
  ~SignalSender() {
    close(ready_);
    while (waitpid(sender_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  SignalSender(const SignalSender&) = delete;
  SignalSender& operator=(const SignalSender&) = delete;

  void ready() {
    const char byte = 1;
    if (write(ready_, &byte, 1) != 1) std::abort();
  }

 private:
  static bool sleeping(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which ends in the last ')'.
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
  }

  int ready_ = -1;
  pid_t sender_ = -1;
};

// The line the program leaves on the standard error when a sent signal ends it, as a death
// test's pattern.
inline std::string signalEndLine(const std::string& text, const std::string& name) {
  return "\nFATAL \\[SYSERR\\] System Signal \\(" + text + "\\): " + name + "\n$";
}

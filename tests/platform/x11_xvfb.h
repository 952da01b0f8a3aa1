// A private Xvfb display for the X11 tests and the X11 bench: started on a free number, stopped at the end.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace x11test {

class PrivateXvfb {
 public:
  // `name()` stays empty (and `problem()` says why) when Xvfb is missing or does not start.
  PrivateXvfb() {
    const std::string program = findOnPath("Xvfb");
    if (program.empty()) {
      problem_ = "Xvfb is not installed (apt package xvfb)";
      return;
    }
    start(program);
    if (name_.empty()) problem_ = "no private Xvfb display could be started";
  }
  ~PrivateXvfb() { stop(); }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  const std::string& name() const { return name_; }
  const std::string& problem() const { return problem_; }

 private:
  // The program's full path from PATH, empty when it is not there.
  static std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const std::string candidate = dirs.substr(start, end - start) + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return std::string();
  }

  // The server picks a free display number itself and writes it down the pipe once it takes
  // connections: a number chosen here and tried could meanwhile be taken by another test binary
  // starting at the same moment, whose server would then answer for ours and be shared.
  void start(const std::string& program) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    // -noreset: the server must not restart (refusing connections meanwhile) when its last client leaves.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    if (pid == 0) {
      // The server ends with the test program however that ends (a crash, _exit, a kill), so that
      // no server outlives it and holds a display number.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      fcntl(ready[1], F_SETFD, 0);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execve(program.c_str(), const_cast<char**>(argv), environ);
      _exit(127);
    }
    close(ready[1]);
    const std::string number = readNumber(ready[0]);
    close(ready[0]);
    if (number.empty()) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return;
    }
    pid_ = pid;
    name_ = ":" + number;
  }

  // The display number the server wrote, empty when it ended or wrote nothing within a minute.
  static std::string readNumber(int fd) {
    std::string text;
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 60 * 1000) <= 0) return std::string();
      char c = 0;
      const ssize_t got = read(fd, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::string();
      if (c == '\n') break;
      if (c < '0' || c > '9' || text.size() > 8) return std::string();
      text += c;
    }
    return text;
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  pid_t pid_ = 0;
  std::string name_;
  std::string problem_;
};

// One server for the whole test binary, stopped when the binary exits.
inline PrivateXvfb& sharedXvfb() {
  static PrivateXvfb server;
  return server;
}

}  // namespace x11test

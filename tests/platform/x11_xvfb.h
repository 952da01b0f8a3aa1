// A private Xvfb display for the X11 tests and the X11 bench: started on a free number, stopped at the end.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace x11test {

class PrivateXvfb {
 public:
  // Tries :90 to :99; `name()` stays empty (and `problem()` says why) when Xvfb is missing or none starts.
  PrivateXvfb() {
    const std::string program = findOnPath("Xvfb");
    if (program.empty()) {
      problem_ = "Xvfb is not installed (apt package xvfb)";
      return;
    }
    for (int number = 90; number <= 99 && name_.empty(); ++number) tryStart(program, number);
    if (name_.empty()) problem_ = "no private Xvfb display could be started on :90 to :99";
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

  void tryStart(const std::string& program, int number) {
    const std::string display = ":" + std::to_string(number);
    if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) return;
    // -noreset: the server must not restart (refusing connections meanwhile) when its last client leaves.
    const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset", nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
      // The server ends with the test program however that ends (a crash, _exit, a kill), so that
      // no server outlives it and holds a display number.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execve(program.c_str(), const_cast<char**>(argv), environ);
      _exit(127);
    }
    // The server needs a moment to come up: bounded retries, giving up if it exits.
    for (int attempt = 0; attempt < 200; ++attempt) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return;
      if (Display* d = XOpenDisplay(display.c_str())) {
        XCloseDisplay(d);
        // Another server that took the number at the same moment answered; ours gives up.
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        pid_ = pid;
        name_ = display;
        return;
      }
      timespec delay{0, 25 * 1000 * 1000};
      nanosleep(&delay, nullptr);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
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

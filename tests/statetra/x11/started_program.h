// Helper of the application's X11 tests: the built program, or a script that starts it, run as a
// process of its own on a display, with its output streams read and its windows awaited.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Last: its macros would rename names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/platform/x11_program_windows.h"

extern char** environ;

namespace x11test {

// Only a guard against a hang: every wait below ends on an event long before.
constexpr int kGuardMs = 60 * 1000;

// A connection to the display that sees the windows mapped on it from now on; null when the
// display cannot be opened.
inline Display* watchingPeer(const std::string& display) {
  Display* peer = XOpenDisplay(display.c_str());
  if (peer == nullptr) return nullptr;
  XSelectInput(peer, DefaultRootWindow(peer), SubstructureNotifyMask);
  XSync(peer, False);
  return peer;
}

// The program started on a display, in the current folder, its output streams on pipes; killed if
// the test leaves early. The program is the built qor unless another (a script that starts it) is
// named.
class StartedProgram {
 public:
  StartedProgram(const std::string& display, const std::vector<std::string>& args,
                 const std::string& program = std::string(QOR_PROGRAM_DIR) + "/qor") {
    std::vector<std::string> environment{"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QOR_HEADLESS=", 13) != 0)
        environment.push_back(*e);
    std::vector<char*> envp, argv;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    streams_[0].fd = out[0];
    streams_[1].fd = err[0];
  }
  ~StartedProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (pollfd& s : streams_)
      if (s.fd >= 0) close(s.fd);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // What the program wrote on its error stream so far.
  const std::string& errorText() const { return texts_[1]; }

  // Reads both streams until the program has closed them (it has ended), then reaps it. Answers
  // false when the guard ran out first.
  bool awaitEnd(int& status, std::string& err) {
    while (streams_[0].fd >= 0 || streams_[1].fd >= 0)
      if (!readStreams(nullptr)) return false;
    err = texts_[1];
    const bool reaped = waitpid(pid_, &status, 0) == pid_;
    pid_ = 0;
    return reaped;
  }

  // Waits, on the X events that the root's children make (the peer watched them from before the
  // program started), until a window of the program is mapped whose title holds one of the parts,
  // or takes it later. Its title; none when the program closed its streams (it ended) or the guard
  // ran out first.
  std::optional<std::string> awaitWindowTitled(Display* peer, const std::vector<std::string>& parts) {
    for (;;) {
      while (XPending(peer) > 0) {
        XEvent event;
        XNextEvent(peer, &event);
        ::Window window = None;
        if (event.type == MapNotify && pidOf(peer, event.xmap.window) == pid_) {
          window = event.xmap.window;
          XSelectInput(peer, window, PropertyChangeMask);
        } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME) {
          window = event.xproperty.window;
        }
        if (window == None) continue;
        const std::string title = titleOf(peer, window);
        bool holds = false;
        for (const std::string& part : parts) holds = holds || title.find(part) != std::string::npos;
        if (!holds) continue;
        window_ = window;
        return title;
      }
      if (streams_[0].fd < 0 && streams_[1].fd < 0) return std::nullopt;
      if (!readStreams(peer)) return std::nullopt;
    }
  }
  bool awaitMappedWindow(Display* peer) { return awaitWindowTitled(peer, {""}).has_value(); }
  // The window the last wait found.
  ::Window window() const { return window_; }

 private:
  // One wait for the streams and, given a peer, its connection; false when the guard ran out.
  bool readStreams(Display* peer) {
    pollfd ready[3] = {streams_[0], streams_[1], {peer ? ConnectionNumber(peer) : -1, POLLIN, 0}};
    const int got = poll(ready, 3, kGuardMs);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (ready[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t read = ::read(streams_[i].fd, buffer, sizeof buffer);
      if (read > 0) {
        texts_[i].append(buffer, static_cast<size_t>(read));
      } else if (read == 0 || errno != EINTR) {
        close(streams_[i].fd);
        streams_[i].fd = -1;
      }
    }
    return true;
  }

  pid_t pid_ = 0;
  ::Window window_ = None;
  pollfd streams_[2] = {{-1, POLLIN, 0}, {-1, POLLIN, 0}};
  std::string texts_[2];
};

}  // namespace x11test

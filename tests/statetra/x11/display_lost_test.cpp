// The program's display goes away under it (the X server ends, the session closes): the program
// ends at once with a line saying so, as a process that ended normally, and gives back its edit lock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/x11_xvfb.h"
#include "tests/zun/temp_dir.h"
// Last: its macros would rename names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Only a guard against a hang: every wait below ends on an event long before.
constexpr int kGuardMs = 60 * 1000;

// The program started on a display, its output streams on pipes; killed if the test leaves early.
class StartedProgram {
 public:
  StartedProgram(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> environment{"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QOR_HEADLESS=", 13) != 0)
        environment.push_back(*e);
    std::vector<char*> envp, argv;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = std::string(QOR_PROGRAM_DIR) + "/qor";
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
    out_ = out[0];
    err_ = err[0];
  }
  ~StartedProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }

  // Reads both streams until the program has closed them (it has ended), then reaps it. Answers
  // false when the guard ran out first.
  bool awaitEnd(int& status, std::string& err) {
    std::string out;
    pollfd streams[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* texts[] = {&out, &err};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
      const int ready = poll(streams, 2, kGuardMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      for (int i = 0; i < 2; ++i) {
        if (streams[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
        if (got > 0)
          texts[i]->append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
          streams[i].fd = -1;
      }
    }
    const bool reaped = waitpid(pid_, &status, 0) == pid_;
    pid_ = 0;
    return reaped;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1, err_ = -1;
};

// The process that set a window's _NET_WM_PID; 0 when it has none (or the window has gone).
long pidOf(Display* display, ::Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, "_NET_WM_PID", False);
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success)
    return 0;
  const long pid = data && count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : 0;
  if (data) XFree(data);
  return pid;
}

// Waits, on the X events that the root's children make, until a window of the process is mapped.
bool awaitMappedWindowOf(Display* peer, pid_t pid) {
  for (;;) {
    while (XPending(peer) > 0) {
      XEvent event;
      XNextEvent(peer, &event);
      if (event.type == MapNotify && pidOf(peer, event.xmap.window) == pid) return true;
    }
    pollfd connection{ConnectionNumber(peer), POLLIN, 0};
    if (poll(&connection, 1, kGuardMs) <= 0 && errno != EINTR) return false;
  }
}

TEST(DisplayLost, TheProgramEndsWithItsLineAndGivesBackItsEditLock) {
  auto server = std::make_unique<x11test::PrivateXvfb>();
  if (server->name().empty()) GTEST_SKIP() << server->problem();
  const std::string display = server->name();
  TempDir dir;
  TempDir::write("example.str", TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.str"));

  Display* peer = XOpenDisplay(display.c_str());
  ASSERT_NE(peer, nullptr);
  XSelectInput(peer, DefaultRootWindow(peer), SubstructureNotifyMask);
  XSync(peer, False);
  StartedProgram program(display, {"-statetra", "example.str"});
  ASSERT_GT(program.pid(), 0);
  const bool shown = awaitMappedWindowOf(peer, program.pid());
  // Closed before its server goes, which would otherwise end this test program too.
  XCloseDisplay(peer);
  ASSERT_TRUE(shown) << "the diagram's window came up";
  ASSERT_EQ(access("editfile.qor", F_OK), 0) << "the file is locked while it is edited";

  server.reset();
  int status = 0;
  std::string err;
  ASSERT_TRUE(program.awaitEnd(status, err)) << "the program ended";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(err.find("The connection to the X display " + display + " was lost: the program ends\n"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("FATAL"), std::string::npos) << err;
  EXPECT_EQ(access("editfile.qor", F_OK), -1) << "its only entry removed, the lock file went with it";
}

}  // namespace

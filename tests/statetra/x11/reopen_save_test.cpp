// The built program started on a file, the file saved with F4 and the program ended, over and
// over, each time in a process of its own: a save with no edit writes the bytes the file held, in
// every editor, whatever the process.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/x11_xvfb.h"
#include "tests/zun/temp_dir.h"
// Last: Xlib's macros would rename names above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/statetra/x11/started_program.h"

namespace {

using x11test::StartedProgram;

// The title of the box that says the library's errors.
const char kErrorBox[] = "ZUN Error";

// Tells when a file of the current folder has been written whole: closed after writing, or put
// in place by a rename, as a save that replaces the file whole does.
class FolderWatch {
 public:
  FolderWatch() : fd_(inotify_init1(IN_CLOEXEC)) { inotify_add_watch(fd_, ".", IN_CLOSE_WRITE | IN_MOVED_TO); }
  ~FolderWatch() { close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False when the guard ran out first.
  bool awaitWritten(const std::string& name) {
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, x11test::kGuardMs) <= 0) return false;
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

void pressF4(Display* peer, ::Window window) {
  XSetInputFocus(peer, window, RevertToPointerRoot, CurrentTime);
  const KeyCode f4 = XKeysymToKeycode(peer, XK_F4);
  XTestFakeKeyEvent(peer, f4, True, 0);
  XTestFakeKeyEvent(peer, f4, False, 0);
  XSync(peer, False);
}

// The file opened by the program in its mode and saved with F4; the program then ended as a
// logout ends it. Answers what went wrong, or "".
std::string openAndSave(const std::string& mode, const std::string& file) {
  Display* peer = x11test::watchingPeer(x11test::sharedXvfb().name());
  if (peer == nullptr) return "no display";
  std::string wrong;
  {
    StartedProgram program(x11test::sharedXvfb().name(), {mode, file});
    const std::optional<std::string> title = program.awaitWindowTitled(peer, {file, kErrorBox});
    if (!title || title->find(kErrorBox) != std::string::npos) {
      wrong = "no window: " + title.value_or(program.errorText());
    } else {
      FolderWatch watch;
      pressF4(peer, program.window());
      if (!watch.awaitWritten(file)) wrong = "not saved in " + *title + ": " + program.errorText();
      kill(program.pid(), SIGTERM);
      int status = 0;
      std::string err;
      if (!program.awaitEnd(status, err)) wrong += " did not end";
    }
  }
  XCloseDisplay(peer);
  return wrong;
}

// "" when the file holds what it held, else the sizes and the first byte that differs.
std::string change(const std::string& now, const std::string& before) {
  if (now == before) return "";
  size_t at = 0;
  while (at < now.size() && at < before.size() && now[at] == before[at]) ++at;
  return std::to_string(before.size()) + " bytes became " + std::to_string(now.size()) + ", the first change at " +
         std::to_string(at) + ": " + now.substr(at, 40);
}

// The shipped diagram and drawing, and a text: the diagram's file listed its icons in the order the
// process had placed them, which the next process read the other way round, so each start and
// save wrote the other of two contents. The files' names differ before their extensions, as a
// save's backup takes the name without it.
TEST(ReopenedAndSaved, EachSaveWithNoEditWritesTheBytesTheFileHeld) {
  TempDir dir;
  const std::string examples = std::string(QOR_EXAMPLES_DIR) + "/";
  const struct {
    std::string mode, file, contents;
  } rows[] = {
      {"-statetra", "diagram.str", TempDir::read(examples + "example.str")},
      {"-gui", "drawing.tvx", TempDir::read(examples + "example.tvx")},
      {"-text", "notes.txt", "A first line\n\tand an indented one\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    TempDir::write(row.file, row.contents);
    for (int start = 1; start <= 3; ++start) {
      ASSERT_EQ(openAndSave(row.mode, row.file), "") << "start " << start;
      EXPECT_EQ(change(TempDir::read(row.file), row.contents), "") << "start " << start;
    }
  }
}

}  // namespace

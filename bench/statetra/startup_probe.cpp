// Start-up probe: starts a program on an X display and prints the milliseconds until its window of
// a given title is viewable and until that window shows painted content, and the milliseconds of
// CPU the program spent from its start until it went idle after that paint; then ends the program.
// Usage: startup_probe [-colours N] DISPLAY TITLE PROGRAM [ARGUMENTS...]
//
// "Idle" means that the program used less than 1 ms of CPU in 300 ms of the wall clock: a caret
// that blinks costs less than that. The CPU figure is the one read when that quiet time began.
//
// "Painted" means that the window's pixels, sampled on a 3-pixel grid, hold at least four colours
// (N with -colours): a window the program has not drawn yet shows its single background colour,
// and every window the program opens first (the command panel, a diagram editor) shows a title, a
// menu bar and frames. A black-and-white peer shows two once it has drawn its text.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <thread>

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first window below w, depth first, whose name is title; 0 when none is.
Window windowNamed(Display* display, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, w, &name) && name) {
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    if (same) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = windowNamed(display, children[i], title);
  if (children) XFree(children);
  return found;
}

bool painted(Display* display, Window w, const XWindowAttributes& a, size_t wanted) {
  XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < a.height && colours.size() < wanted; y += 3)
    for (int x = 0; x < a.width && colours.size() < wanted; x += 3) colours.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return colours.size() >= wanted;
}

// The CPU time in ms that all threads of the process have used, from its CPU clock (the tick
// counts of /proc/PID/stat are 10 ms coarse); -1 once the process is gone.
double cpuMilliseconds(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU used until the program went idle, waiting at most until `deadline` ms after begin.
double cpuUntilIdle(pid_t pid, std::chrono::steady_clock::time_point begin, double deadline) {
  constexpr double kQuietMilliseconds = 300, kQuietCpu = 1;
  double quietSince = millisecondsSince(begin), cpuThen = cpuMilliseconds(pid);
  while (millisecondsSince(begin) < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double now = cpuMilliseconds(pid);
    if (now < 0) return -1;
    if (now - cpuThen >= kQuietCpu) {
      quietSince = millisecondsSince(begin);
      cpuThen = now;
    } else if (millisecondsSince(begin) - quietSince >= kQuietMilliseconds) {
      return cpuThen;
    }
  }
  return -1;
}

// A window can go away between finding and reading it; that is not an error here.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

pid_t start(const char* displayName, char** argv) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", displayName, 1);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 1);
  dup2(quiet, 2);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  size_t wanted = 4;
  if (argc > 2 && std::strcmp(argv[1], "-colours") == 0) {
    wanted = static_cast<size_t>(std::max(2, std::atoi(argv[2])));
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s [-colours N] DISPLAY TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(argv[1]);
  if (!display) {
    std::fprintf(stderr, "cannot open display %s\n", argv[1]);
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = start(argv[1], argv + 3);
  double viewable = -1, shown = -1;
  Window w = 0;
  while (shown < 0 && millisecondsSince(begin) < 10000) {
    if (!w) w = windowNamed(display, DefaultRootWindow(display), argv[2]);
    XWindowAttributes a;
    if (w && XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) {
      if (viewable < 0) viewable = millisecondsSince(begin);
      if (painted(display, w, a, wanted)) shown = millisecondsSince(begin);
    }
    if (shown < 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const double cpu = shown < 0 ? -1 : cpuUntilIdle(pid, begin, 30000);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  if (shown < 0) {
    std::fprintf(stderr, "no painted window \"%s\" within 10 s\n", argv[2]);
    return 1;
  }
  if (cpu < 0) {
    std::fprintf(stderr, "\"%s\" did not go idle within 30 s\n", argv[2]);
    return 1;
  }
  std::printf("%.1f %.1f %.1f\n", viewable, shown, cpu);
  return 0;
}

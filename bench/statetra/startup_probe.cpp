// Start-up probe: starts a program on an X display and prints the milliseconds until its window of
// a given title is viewable and until that window shows painted content, then ends the program.
// Usage: startup_probe DISPLAY TITLE PROGRAM [ARGUMENTS...]
//
// "Painted" means that the window's pixels, sampled on a 3-pixel grid, hold at least four colours:
// a window the program has not drawn yet shows its single background colour, and every window the
// program opens first (the command panel, a diagram editor) shows a title, a menu bar and frames.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool painted(Display* display, Window w, const XWindowAttributes& a) {
  XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < a.height && colours.size() < 4; y += 3)
    for (int x = 0; x < a.width && colours.size() < 4; x += 3) colours.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return colours.size() >= 4;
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
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DISPLAY TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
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
      if (painted(display, w, a)) shown = millisecondsSince(begin);
    }
    if (shown < 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  if (shown < 0) {
    std::fprintf(stderr, "no painted window \"%s\" within 10 s\n", argv[2]);
    return 1;
  }
  std::printf("%.1f %.1f\n", viewable, shown);
  return 0;
}

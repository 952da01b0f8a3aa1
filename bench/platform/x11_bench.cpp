// X11 presenter figures: start-up to the first mapped top level, and repaints per second of a
// 1000 x 800 window. Uses $DISPLAY, or a private Xvfb when none is set (started with -noreset, so
// it does not restart between runs as its last client leaves). Start-up prints the median of the
// runs that showed a window and each failed run as a failure; any failure makes the exit status 1.
//   x11_bench            both figures
//   x11_bench --child    (internal) the program whose start-up is timed
#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/present/x11_presenter.h"
#include "platform/win32.h"
#include "tests/platform/x11_xvfb.h"

namespace {

double seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int frame = 0;

LRESULT CALLBACK painter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH brush = CreateSolidBrush(RGB(frame * 7 % 256, 90, 255 - frame * 3 % 256));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND showWindow(int clientWidth, int clientHeight) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = painter;
  wc.lpszClassName = "BenchWindow";
  RegisterClassA(&wc);
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExA(0, "BenchWindow", "Bench", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

// The timed program: the layer chooses its presenter as any program does, shows a window, runs
// its loop until the parent ends it.
int child() {
  showWindow(400, 300);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  return 0;
}

// One start-up run: milliseconds from spawning the child to the server mapping its first top
// level, or why there is no figure.
struct Startup {
  double ms = 0;
  std::string failure;  // empty when the run succeeded
};

Startup startup(const char* self, const std::string& display) {
  Startup run;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) {
    run.failure = "cannot open display " + display;
    return run;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("QOR_HEADLESS");
  const char* argv[] = {self, "--child", nullptr};
  const double start = seconds();
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    run.failure = std::string("cannot start ") + self;
    XCloseDisplay(d);
    return run;
  }
  // Bounded: a child that dies or never shows a window is a failed run, not a hang.
  constexpr double kPatience = 10;
  bool mapped = false, exited = false;
  while (!mapped && !exited && seconds() - start < kPatience) {
    while (!mapped && XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      mapped = event.type == MapNotify;
    }
    if (mapped) break;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 20);
    exited = waitpid(pid, nullptr, WNOHANG) == pid;
  }
  const double end = seconds();
  if (mapped) run.ms = (end - start) * 1000.0;
  else run.failure = exited ? "the program exited before showing a window" : "no window within 10 s";
  if (!exited) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  XCloseDisplay(d);
  return run;
}

// Full-window repaints pushed to the server and waited for, per second.
double repaintsPerSecond(const std::string& display, bool* shm) {
  auto owned = std::make_unique<platform::X11Presenter>(display.c_str());
  platform::X11Presenter* x11 = owned.get();
  *shm = platform::X11Image(x11->connection()).usesShm();
  platform::setPresenter(std::move(owned));
  HWND window = showWindow(1000, 800);
  MSG msg;
  auto pump = [&] {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    x11->roundTrip();
  };
  for (int i = 0; i < 5; ++i) pump();
  const int frames = 300;
  const double start = seconds();
  for (frame = 0; frame < frames; ++frame) {
    InvalidateRect(window, nullptr, FALSE);
    pump();
  }
  const double elapsed = seconds() - start;
  DestroyWindow(window);
  return frames / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return child();
  std::unique_ptr<x11test::PrivateXvfb> server;
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (display.empty()) {
    server = std::make_unique<x11test::PrivateXvfb>();
    if (server->name().empty()) {
      std::fprintf(stderr, "x11_bench: %s\n", server->problem().c_str());
      return 1;
    }
    display = server->name();
  }
  const char* self = "/proc/self/exe";
  char path[4096];
  const ssize_t n = readlink(self, path, sizeof path - 1);
  if (n <= 0) return 1;
  path[n] = '\0';
  const int runs = 10;
  std::vector<double> figures;
  int failures = 0;
  for (int i = 0; i < runs; ++i) {
    const Startup run = startup(path, display);
    if (!run.failure.empty()) {
      std::printf("start-up run %d FAILED: %s\n", i + 1, run.failure.c_str());
      ++failures;
      continue;
    }
    figures.push_back(run.ms);
  }
  if (!figures.empty()) {
    std::sort(figures.begin(), figures.end());
    const size_t good = figures.size();
    const double median = good % 2 ? figures[good / 2] : (figures[good / 2 - 1] + figures[good / 2]) / 2;
    std::printf("start-up to first mapped top level: median %.1f ms, best %.1f ms over %zu runs (display %s)\n",
                median, figures.front(), good, display.c_str());
  }
  if (failures > 0) std::printf("start-up: %d of %d runs FAILED\n", failures, runs);
  bool shm = false;
  const double fps = repaintsPerSecond(display, &shm);
  std::printf("repaint of a 1000 x 800 client area: %.0f frames per second (%s)\n", fps,
              shm ? "MIT-SHM" : "XPutImage");
  return failures > 0 ? 1 : 0;
}

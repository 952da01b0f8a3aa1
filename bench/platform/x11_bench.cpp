// X11 presenter figures: start-up to the first mapped top level, and repaints per second of a
// 1000 x 800 window. Uses $DISPLAY, or a private Xvfb when none is set.
//   x11_bench            both figures
//   x11_bench --child    (internal) the program whose start-up is timed
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Milliseconds from spawning the child to the server mapping its first top level.
double startupMs(const char* self, const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) {
    std::fprintf(stderr, "x11_bench: cannot open %s\n", display.c_str());
    return -1;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("QOR_HEADLESS");
  const char* argv[] = {self, "--child", nullptr};
  const double start = seconds();
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    std::fprintf(stderr, "x11_bench: cannot start %s\n", self);
    XCloseDisplay(d);
    return -1;
  }
  double mapped = -1;
  while (mapped < 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify) mapped = seconds();
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(d);
  return (mapped - start) * 1000.0;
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
  double best = 1e9, total = 0;
  const int runs = 10;
  for (int i = 0; i < runs; ++i) {
    const double ms = startupMs(path, display);
    total += ms;
    if (ms < best) best = ms;
  }
  std::printf("start-up to first mapped top level: mean %.1f ms, best %.1f ms over %d runs (display %s)\n",
              total / runs, best, runs, display.c_str());
  bool shm = false;
  const double fps = repaintsPerSecond(display, &shm);
  std::printf("repaint of a 1000 x 800 client area: %.0f frames per second (%s)\n", fps,
              shm ? "MIT-SHM" : "XPutImage");
  return 0;
}

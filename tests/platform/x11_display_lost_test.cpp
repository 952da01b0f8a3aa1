// The X server goes away under the X11 presenter: the process ends with its line and its exit code
// after the abrupt end's hook, and what that hook still does to windows makes no request.
#include "tests/platform/x11_fixture.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "platform/runtime/abrupt_end.h"

namespace {

HWND window = nullptr;
Display* lostDisplay = nullptr;

// What the console does when the hook writes to it: the window is retitled, shown, painted, and
// the loop is pumped; and a program may open and close a window there too. Xlib calls its after
// function at the end of every call that makes a request: none may come.
void useWindows() {
  XSetAfterFunction(lostDisplay, [](Display*) {
    std::fprintf(stderr, "request made\n");
    return 0;
  });
  SetWindowTextA(window, "after");
  ShowWindow(window, SW_HIDE);
  ShowWindow(window, SW_SHOW);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  DestroyWindow(x11test::showWindowOf(DefWindowProcA, "Lost2", "another", 40, 40));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  std::fprintf(stderr, "hook done\n");
}

TEST(X11DisplayLostDeathTest, TheProcessEndsWithItsLineAndTheHookMakesNoRequest) {
  if (x11test::sharedXvfb().name().empty()) GTEST_SKIP() << x11test::sharedXvfb().problem();
  // Each case its own server, started and stopped by the child that loses it.
  const struct {
    const char* name;
    void (*notice)(platform::X11Presenter&);
  } cases[] = {
      {"waiting for input", [](platform::X11Presenter& x11) { x11.waitForInput(-1); }},
      // A write that meets the closed connection first raises SIGPIPE.
      {"writing", [](platform::X11Presenter& x11) {
         raise(SIGPIPE);
         x11.roundTrip();
       }},
      {"drawing", [](platform::X11Presenter& x11) {
         for (int i = 0; i < 1000; ++i) {
           InvalidateRect(window, nullptr, TRUE);
           UpdateWindow(window);
           x11.waitForInput(0);
         }
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          wintest::resetLayer();
          auto server = std::make_unique<x11test::PrivateXvfb>();
          auto presenter = std::make_unique<platform::X11Presenter>(server->name().c_str());
          platform::X11Presenter& x11 = *presenter;
          platform::setPresenter(std::move(presenter));
          lostDisplay = x11.connection().display();
          window = x11test::showWindowOf(DefWindowProcA, "Lost", "before", 10, 10);
          x11.roundTrip();
          platform::setAbruptEndHook(useWindows);
          server.reset();
          c.notice(x11);
          std::fprintf(stderr, "carried on\n");
          std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^The connection to the X display :[0-9]+ was lost: the program ends\nhook done\n$")
        << c.name;
  }
}

}  // namespace

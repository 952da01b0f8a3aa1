// Choosing the presenter at start-up: the X display the user names, or none when tests ask for none.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/present/headless.h"
#include "platform/present/x11_presenter.h"

namespace platform {

namespace {

// The user asked for windows; running on without them would leave a program nobody can reach.
[[noreturn]] void noDisplay(const char* why) {
  std::fprintf(stderr, "%s (set DISPLAY to a running X display, or QOR_HEADLESS=1 to run without one)\n", why);
  std::exit(1);
}

}  // namespace

std::unique_ptr<Presenter> makeDefaultPresenter() {
  const char* headless = std::getenv("QOR_HEADLESS");
  if (headless && headless[0] == '1') return std::make_unique<HeadlessPresenter>();
  const char* display = std::getenv("DISPLAY");
  if (!display || !display[0]) noDisplay("cannot open an X display: DISPLAY is not set");
  try {
    return std::make_unique<X11Presenter>(display);
  } catch (const std::runtime_error& error) {
    noDisplay(error.what());
  }
}

}  // namespace platform

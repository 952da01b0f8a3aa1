// Choosing the presenter at start-up: a real display when one is named and tests did not say otherwise.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/present/headless.h"
#include "platform/present/x11_presenter.h"

namespace platform {

std::unique_ptr<Presenter> makeDefaultPresenter() {
  const char* headless = std::getenv("QOR_HEADLESS");
  const char* display = std::getenv("DISPLAY");
  if ((headless && headless[0] == '1') || !display || !display[0]) return std::make_unique<HeadlessPresenter>();
  try {
    return std::make_unique<X11Presenter>(display);
  } catch (const std::runtime_error& error) {
    // The user asked for windows; running on without them would leave a program nobody can reach.
    std::fprintf(stderr, "%s (unset DISPLAY or set QOR_HEADLESS=1 to run without a display)\n", error.what());
    std::exit(1);
  }
}

}  // namespace platform

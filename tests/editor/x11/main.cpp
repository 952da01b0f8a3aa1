// Entry of the diagram editor's X11 tests: a program started the way the toolkit's programs start,
// its windows on a private Xvfb display, the clock still the virtual one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/present/x11_presenter.h"
#include "platform/testing.h"
#include "tests/kelvarin/kelvarin_test_start.h"
#include "tests/platform/x11_xvfb.h"

#if defined(__SANITIZE_ADDRESS__)
// The font library's caches live until its own clean-up at exit, after the leak check that
// runs when the tests end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the diagram editor's X11 tests\n");
  std::abort();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const x11test::PrivateXvfb& server = x11test::sharedXvfb();
  if (server.name().empty()) {
    std::printf("The diagram editor's X11 tests skipped: %s\n", server.problem().c_str());
    return 0;
  }
  wintest::resetLayer();
  platform::setPresenter(std::make_unique<platform::X11Presenter>(server.name().c_str()));
  setReplacementMain(runAllTestsAsProgram);
  return runWinMain(argc, argv, WinMain);
}

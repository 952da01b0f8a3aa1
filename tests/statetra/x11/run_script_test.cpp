// run.sh typed in another folder than the checkout: the built program on the display, started
// through a copy of the script, its window awaited by its title, which shows the folder its file
// is in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/platform/x11_xvfb.h"
#include "tests/zun/temp_dir.h"
// Last: Xlib's macros would rename names above.
#include "tests/statetra/x11/started_program.h"

namespace {

using x11test::StartedProgram;

// A copy of run.sh in a checkout of its own, whose installing and building only say that they
// ran, and whose built program is the one under test: typed in the user's folder, it opens the
// user's file there (it changed to the checkout, opened an empty diagram of the checkout's and
// said "The file does not exist"), and builds through the checkout's scripts.
TEST(RunScript, OpensTheFilesOfTheFolderItIsTypedIn) {
  TempDir dir;
  for (const char* folder : {"checkout", "checkout/scripts", "checkout/build", "checkout/build/release",
                             "checkout/build/release/bin", "mine"})
    ASSERT_EQ(mkdir(folder, 0755), 0);
  TempDir::write("checkout/run.sh", TempDir::read(QOR_RUN_SCRIPT));
  for (const char* script : {"install-deps.sh", "build.sh"}) {
    const std::string name = std::string("checkout/scripts/") + script;
    TempDir::write(name, std::string("#!/bin/sh\necho ") + script + " \"$@\" >>\"$(dirname \"$0\")/../steps\"\n");
    ASSERT_EQ(chmod(name.c_str(), 0755), 0);
  }
  ASSERT_EQ(chmod("checkout/run.sh", 0755), 0);
  ASSERT_EQ(symlink((std::string(QOR_PROGRAM_DIR) + "/qor").c_str(), "checkout/build/release/bin/qor"), 0);
  TempDir::write("mine/mine.str", TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.str"));
  ASSERT_EQ(chdir("mine"), 0);

  Display* peer = x11test::watchingPeer(x11test::sharedXvfb().name());
  ASSERT_NE(peer, nullptr);
  StartedProgram program(x11test::sharedXvfb().name(), {"-statetra", "mine.str"}, dir.path() + "/checkout/run.sh");
  const std::optional<std::string> title = program.awaitWindowTitled(peer, {"mine.str"});
  XCloseDisplay(peer);
  EXPECT_EQ(title.value_or("no window: " + program.errorText()), dir.path() + "/mine/  mine.str");
  EXPECT_EQ(TempDir::read("../checkout/steps"), "install-deps.sh\nbuild.sh release -DQOR_BUILD_TESTS=OFF\n");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

}  // namespace

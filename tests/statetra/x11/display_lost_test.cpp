// The program's display goes away under it (the X server ends, the session closes): the program
// ends at once with a line saying so, as a process that ended normally, and gives back its edit lock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/platform/x11_xvfb.h"
#include "tests/zun/temp_dir.h"
// Last: Xlib's macros would rename names above.
#include "tests/statetra/x11/started_program.h"

namespace {

using x11test::StartedProgram;

TEST(DisplayLost, TheProgramEndsWithItsLineAndGivesBackItsEditLock) {
  auto server = std::make_unique<x11test::PrivateXvfb>();
  if (server->name().empty()) GTEST_SKIP() << server->problem();
  const std::string display = server->name();
  TempDir dir;
  TempDir::write("example.str", TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.str"));

  Display* peer = x11test::watchingPeer(display);
  ASSERT_NE(peer, nullptr);
  StartedProgram program(display, {"-statetra", "example.str"});
  ASSERT_GT(program.pid(), 0);
  const bool shown = program.awaitMappedWindow(peer);
  // Closed before its server goes, which would otherwise end this test program too.
  XCloseDisplay(peer);
  ASSERT_TRUE(shown) << "the diagram's window came up";
  ASSERT_EQ(access("editfile.qor", F_OK), 0) << "the file is locked while it is edited";

  server.reset();
  int status = 0;
  std::string err;
  ASSERT_TRUE(program.awaitEnd(status, err)) << "the program ended";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(err.find("The connection to the X display " + display + " was lost: the program ends\n"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("FATAL"), std::string::npos) << err;
  EXPECT_EQ(access("editfile.qor", F_OK), -1) << "its only entry removed, the lock file went with it";
}

}  // namespace

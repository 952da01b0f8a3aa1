// The program started in every mode from a folder whose full name is longer than PATH_MAX: the
// built program on the display, its window awaited by its title, which shows the folder its file
// is in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/x11_xvfb.h"
#include "tests/zun/deep_folder.h"
#include "tests/zun/temp_dir.h"
// Last: Xlib's macros would rename names above.
#include "tests/statetra/x11/started_program.h"

namespace {

using x11test::StartedProgram;

// The title of the box that says the library's errors.
const char kErrorBox[] = "ZUN Error";

// A diagram's or a drawing's title: its folder, cut in the middle when long, then its name.
std::string titleFor(const std::string& folder, const std::string& name) {
  const std::string shown = folder + "/";
  return (shown.size() <= 50 ? shown : shown.substr(0, 10) + "..." + shown.substr(shown.size() - 37)) + "  " + name;
}

// The full name of the folder above, whose own name is all that "../" gives.
std::string parentOf(const std::string& folder) { return folder.substr(0, folder.rfind('/')); }

// Every mode read the start folder into a buffer of PATH_MAX and ended at its start with
// "FATAL[SYSERR] getcwd()"; each now comes up with its window on the screen, a file's window
// titled with the folder it is in.
TEST(StartFolder, EveryModeComesUpFromAFolderDeeperThanPathMax) {
  TempDir dir;
  const std::string deep = dir.path() + "/" + enterFolderDeeperThanPathMax();
  ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));
  TempDir::write("../x.str", TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.str"));
  TempDir::write("mine.tvx", TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/example.tvx"));
  const struct {
    std::vector<std::string> args;
    std::string title;
  } rows[] = {
      {{}, "Qor Command Panel"},
      {{"../x.str"}, titleFor(parentOf(deep), "x.str")},
      {{"-statetra", "new.str"}, titleFor(deep, "new.str")},
      {{"-gui", "mine.tvx"}, titleFor(deep, "mine.tvx")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    Display* peer = x11test::watchingPeer(x11test::sharedXvfb().name());
    ASSERT_NE(peer, nullptr);
    StartedProgram program(x11test::sharedXvfb().name(), row.args);
    const std::optional<std::string> title = program.awaitWindowTitled(peer, {row.title.substr(row.title.size() - 7), kErrorBox});
    EXPECT_EQ(title.value_or("no window: " + program.errorText()), row.title);
    // The panel is as wide as its work folder's label.
    XWindowAttributes shown{};
    if (title) {
      ASSERT_NE(XGetWindowAttributes(peer, program.window(), &shown), 0);
    }
    EXPECT_LE(shown.width, DisplayWidth(peer, DefaultScreen(peer)));
    XCloseDisplay(peer);
  }
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

}  // namespace

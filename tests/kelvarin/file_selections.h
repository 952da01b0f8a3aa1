// Test helper for every editor's file selections (Open, Save As, an import, a print file...): each
// opens in the document's folder, by its full name, also once that folder was removed and made
// again under the editor, and in the user's home where the folder is gone, never in the root; a
// document with no name opens its selections in the current folder, or the home where that has no
// name. None shows a box or raises.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/file_dialog.h"
#include "platform/win32.h"
#include "tests/kelvarin/save_failures.h"
#include "tests/zun/raised.h"

namespace kt {

struct SelectionUnderTest {
  const char* what;
  // The choice that opens one file selection; it is answered with Cancel.
  std::function<void()> choose;
};

// The editor runs in folder, which holds its document when named: each selection is chosen with
// the folder as it is, removed and made again, and removed. The file dialog's responder is left
// unset.
inline void expectSelectionsOpenWhereTheDocumentIs(const std::string& folder, bool named,
                                                   const std::function<size_t()>& boxes,
                                                   const std::vector<SelectionUnderTest>& selections) {
  char pattern[] = "/tmp/qor-home-XXXXXX";
  const std::string home = mkdtemp(pattern);
  const char* const savedHome = std::getenv("HOME");
  const std::string keptHome = savedHome ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  char start[4096];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  std::vector<std::string> opened;
  platform::setFileDialogResponder([&opened](const OPENFILENAMEA& request) {
    opened.push_back(platform::fileDialogFolder(request));
    return std::optional<std::string>();
  });
  enum class State { Kept, MadeAgain, Removed };
  const struct {
    const char* what;
    State state;
    std::string opensNamed, opensUnnamed;
  } rows[] = {
      {"the folder kept", State::Kept, folder, folder},
      {"the folder removed and made again", State::MadeAgain, folder, home},
      {"the folder removed", State::Removed, home, home},
  };
  for (const auto& row : rows)
    for (const SelectionUnderTest& selection : selections) {
      SCOPED_TRACE(std::string(selection.what) + ", " + row.what);
      ASSERT_EQ(chdir(folder.c_str()), 0);
      if (row.state != State::Kept) removeFolder(folder);
      if (row.state == State::MadeAgain) mkdir(folder.c_str(), 0777);
      opened.clear();
      const size_t before = boxes();
      const Raised raised = raisedBy(selection.choose);
      EXPECT_FALSE(raised.thrown) << raised.message;
      EXPECT_EQ(opened, std::vector<std::string>{named ? row.opensNamed : row.opensUnnamed});
      EXPECT_EQ(boxes(), before);
      ASSERT_EQ(chdir(start), 0);
      mkdir(folder.c_str(), 0777);
    }
  platform::setFileDialogResponder(nullptr);
  if (savedHome)
    setenv("HOME", keptHome.c_str(), 1);
  else
    unsetenv("HOME");
  removeFolder(home);
}

}  // namespace kt

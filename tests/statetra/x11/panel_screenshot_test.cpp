// The command panel as the user sees it on the X display: its menu bar, the work-directory button
// and the picture, with the output window showing what the program wrote; the screen shows the
// windows' own pixels and the screenshots are written for a reviewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "kelvarin/form.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "statetra/cmndpanel.h"
#include "tests/statetra/x11/screen_support.h"

namespace {

using screentest::settle;
using screentest::shoot;

TEST(CommandPanelOnTheScreen, ShowsMenusWorkDirectoryAndTheOutputWindow) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CmndPanel* panel = new CmndPanel();
  panel->buildWindow();
  realizeTopLevel();
  std::cout << "Qor Command Panel started" << std::endl;
  std::cerr << "an error line on the standard error" << std::endl;
  for (int i = 1; i <= 3; ++i) std::cout << "output line " << i << std::endl;
  settle();
  // Side by side, as a user would place them: on a display without a window manager both
  // would open at the same place.
  topLevelWidget->moveTo(10, 10);
  panel->outputTop()->moveTo(10, 200);
  settle();
  shoot(peer, topLevelWidget->getHWnd(), "command_panel.png");
  shoot(peer, panel->outputTop()->getHWnd(), "command_panel_output.png");
  CppForm* form = panel->form();
  delete panel;
  delete form;
  XCloseDisplay(peer);
}

}  // namespace

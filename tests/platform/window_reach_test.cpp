// Windows the user can reach without a window manager: the caption moves its window when dragged,
// and a window placed by default leaves the menu bar of the window it comes from uncovered.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/platform/wm_test_support.h"

namespace {

using wmtest::WindowManagerTest;

POINT captionPoint(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{r.left + 60, r.top + 12};
}

TEST_F(WindowManagerTest, DraggingTheCaptionMovesTheWindowAndEscapePutsItBack) {
  struct Case {
    const char* name;
    bool escape;
    POINT expected;
  };
  for (const Case& c : {Case{"dragged", false, POINT{150, 130}}, Case{"escaped", true, POINT{100, 100}}}) {
    SCOPED_TRACE(c.name);
    HWND window = wmtest::topLevel("Drag");
    ShowWindow(window, SW_SHOW);
    wintest::runUntilIdle();
    const POINT start = captionPoint(window);
    wintest::mouseButtonOnScreen(start, wintest::Button::Left, true);
    wintest::whenIdle({[&] { wintest::moveMouseOnScreen(POINT{start.x + 20, start.y + 10}); },
                       [&] {
                         wintest::moveMouseOnScreen(POINT{start.x + 50, start.y + 30});
                         if (c.escape) wintest::pressKey(VK_ESCAPE);
                       },
                       [&] { wintest::mouseButtonOnScreen(POINT{start.x + 50, start.y + 30}, wintest::Button::Left, false); }});
    wintest::runUntilIdle();
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(window);
  }
}

// The first default place (24, 24) lies on the menu bar of a window at (10, 10). A window made
// while a menu-less window opened from that one is active (a diagram's panel) covered the bar.
TEST_F(WindowManagerTest, AWindowPlacedByDefaultLeavesItsOwnersMenuBarUncovered) {
  struct Case {
    const char* name;
    bool menu, owned, throughAnother;
    int expectedTop;  // -1: below the menu bar
  };
  for (const Case& c : {Case{"owned", true, true, false, -1},
                        Case{"made while the menu window is active", true, false, false, -1},
                        Case{"made while a window opened from it is active", true, false, true, -1},
                        Case{"owner without a menu bar", false, true, false, 24}}) {
    SCOPED_TRACE(c.name);
    wintest::resetLayer();
    wmtest::registerRecordingClasses();
    HMENU bar = nullptr;
    if (c.menu) {
      bar = CreateMenu();
      AppendMenuA(bar, MF_STRING, 1, "&File");
    }
    HWND owner = CreateWindowExA(0, "Rec", "Owner", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr, bar, nullptr, nullptr);
    ShowWindow(owner, SW_SHOW);
    if (c.throughAnother) {
      HWND opened = CreateWindowExA(0, "Rec", "Opened", WS_OVERLAPPEDWINDOW, 500, 500, 200, 100, nullptr, nullptr,
                                    nullptr, nullptr);
      ShowWindow(opened, SW_SHOW);
      ASSERT_EQ(GetActiveWindow(), opened);
    }
    HWND placed = CreateWindowExA(0, "Rec", "Placed", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 200, 100,
                                  c.owned ? owner : nullptr, nullptr, nullptr, nullptr);
    POINT clientTop{0, 0};
    ClientToScreen(owner, &clientTop);
    RECT r{};
    GetWindowRect(placed, &r);
    EXPECT_EQ(r.left, 24);
    EXPECT_EQ(r.top, c.expectedTop < 0 ? clientTop.y : c.expectedTop);
    EXPECT_EQ(r.bottom - r.top, 100);
  }
}

}  // namespace

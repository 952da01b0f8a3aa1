// A window's own copy of its system menu: kept, shown with its changes, reverted, destroyed with it.
#include <gtest/gtest.h>

#include "tests/platform/wm_test_support.h"

namespace {

class SystemMenu : public wmtest::WindowManagerTest {
 public:
  void SetUp() override {
    WindowManagerTest::SetUp();
    top = wmtest::topLevel("sysmenu");
    ShowWindow(top, SW_SHOW);
    SetFocus(top);
    wintest::runUntilIdle();
  }
  HWND top;
};

TEST_F(SystemMenu, TheCopyIsKeptShownWithItsChangesAndDestroyedWithTheWindow) {
  const int before = wintest::liveMenuCount();
  const HMENU copy = GetSystemMenu(top, FALSE);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GetSystemMenu(top, FALSE), copy);
  ASSERT_EQ(GetMenuItemCount(copy), 5);
  const UINT ids[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetMenuItemID(copy, i), ids[i]) << i;
  EXPECT_EQ(GetMenuState(copy, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  RemoveMenu(copy, 3, MF_BYPOSITION);
  RemoveMenu(copy, SC_MINIMIZE, MF_BYCOMMAND);

  // Opened by the keyboard, the system menu is the copy: its first item shows, Close is third.
  wintest::pressKey(VK_SPACE, wintest::kAlt);
  wintest::whenIdle({[&] {
    EXPECT_NO_THROW(wintest::menuItemPoint(copy, 2));
    wintest::pressKey(VK_ESCAPE);
  }});
  wintest::runUntilIdle();
  EXPECT_TRUE(wintest::openMenuWindows().empty());
  EXPECT_TRUE(IsMenu(copy)) << "the tracking leaves the copy alone";
  EXPECT_EQ(GetMenuItemCount(copy), 3);
  EXPECT_EQ(wintest::liveMenuCount(), before + 1);

  DestroyWindow(top);
  EXPECT_FALSE(IsMenu(copy));
  EXPECT_EQ(wintest::liveMenuCount(), before);
}

TEST_F(SystemMenu, RevertDropsTheCopyAndWindowsWithoutOneGetNone) {
  const HMENU copy = GetSystemMenu(top, FALSE);
  EXPECT_EQ(GetSystemMenu(top, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(copy));
  // Without a copy the menu is made afresh for each opening and goes with it.
  const int before = wintest::liveMenuCount();
  wintest::pressKey(VK_SPACE, wintest::kAlt);
  wintest::whenIdle({[&] {
    EXPECT_EQ(wintest::openMenuWindows().size(), 1u);
    wintest::pressKey(VK_ESCAPE);
  }});
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::liveMenuCount(), before);

  const HWND plain = wmtest::topLevel("plain", WS_OVERLAPPED | WS_CAPTION);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  EXPECT_EQ(GetSystemMenu(reinterpret_cast<HWND>(0x4242), FALSE), nullptr);
}

}  // namespace

// Icons: the built-in resources by name, the system icons, CreateIcon's bits and DrawIcon's mask.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/wm_test_support.h"

namespace {

class Icons : public wmtest::WindowManagerTest {};

TEST_F(Icons, ResourcesAreFoundWithoutRegardToCaseAndShared) {
  const HINSTANCE instance = platform::handleOf<HINSTANCE>(0x40000);
  for (const char* name : {"EDITOR", "MinimizedIcon", "panel"}) EXPECT_NE(LoadIconA(instance, name), nullptr) << name;
  EXPECT_EQ(LoadIconA(instance, "editor"), LoadIconA(instance, "EDITOR"));
  EXPECT_EQ(LoadIconA(instance, "nothing"), nullptr);
  for (LPCSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_ERROR, IDI_WARNING, IDI_QUESTION})
    EXPECT_NE(LoadIconA(nullptr, id), nullptr);
  EXPECT_EQ(LoadIconA(instance, IDI_APPLICATION), nullptr);
  // Destroying a shared icon leaves it for the next user.
  const HICON editor = LoadIconA(instance, "EDITOR");
  EXPECT_TRUE(DestroyIcon(editor));
  EXPECT_EQ(LoadIconA(instance, "EDITOR"), editor);
}

TEST_F(Icons, CreatedIconDrawsColourWhereTheMaskIsClearAndKeepsTheScreenElsewhere) {
  // 16 x 2: mask rows of 2 bytes, 32-bit colour. Left half opaque red, right half transparent;
  // the transparent colour of the second row's last pixel inverts the screen there.
  std::vector<BYTE> mask{0x00, 0xFF, 0x00, 0xFF};
  std::vector<BYTE> colour(16 * 2 * 4, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) colour[static_cast<size_t>((y * 16 + x) * 4 + 2)] = 0xFF;
  colour[static_cast<size_t>((1 * 16 + 15) * 4 + 0)] = 0xFF;  // blue XOR on the screen
  const HICON icon = CreateIcon(nullptr, 16, 2, 1, 32, mask.data(), colour.data());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(CreateIcon(nullptr, 16, 2, 1, 4, mask.data(), colour.data()), nullptr);

  const HWND top = wmtest::topLevel("icon", WS_POPUP);
  ShowWindow(top, SW_SHOW);
  wintest::runUntilIdle();
  const HDC dc = GetDC(top);
  const RECT all{0, 0, 40, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIcon(dc, 2, 2, icon));
  ReleaseDC(top, dc);
  EXPECT_EQ(wintest::pixel(top, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(wintest::pixel(top, 9, 3), RGB(255, 0, 0));
  EXPECT_EQ(wintest::pixel(top, 10, 2), RGB(255, 255, 255));
  EXPECT_EQ(wintest::pixel(top, 17, 3), RGB(255, 255, 0));
  EXPECT_EQ(wintest::pixel(top, 1, 1), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(Icons, BuiltInPicturesAreTransparentAtTheCornersAndPaintedInside) {
  const HWND top = wmtest::topLevel("icon", WS_POPUP);
  ShowWindow(top, SW_SHOW);
  wintest::runUntilIdle();
  for (LPCSTR id : {IDI_INFORMATION, IDI_ERROR, IDI_WARNING, IDI_QUESTION}) {
    const HDC dc = GetDC(top);
    const RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIcon(dc, 0, 0, LoadIconA(nullptr, id));
    ReleaseDC(top, dc);
    EXPECT_EQ(wintest::pixel(top, 0, 0), RGB(255, 255, 255));
    EXPECT_NE(wintest::pixel(top, 12, 24), RGB(255, 255, 255));
  }
}

}  // namespace

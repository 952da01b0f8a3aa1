// Global memory and the in-process clipboard as the toolkit's text clipboard uses them.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/wm_test_support.h"

namespace {

class Clipboard : public wmtest::WindowManagerTest {};

HGLOBAL textBlock(const char* text) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  char* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, text, std::strlen(text) + 1);
  GlobalUnlock(h);
  return h;
}

TEST_F(Clipboard, GlobalBlocksLockUnlockAndFree) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
  ASSERT_NE(h, nullptr);
  EXPECT_GE(GlobalSize(h), 6u);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  // A fixed block is its own address; an empty movable block cannot be locked.
  const HGLOBAL fixed = GlobalAlloc(GPTR, 4);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(static_cast<char*>(fixed)[3], 0);
  GlobalFree(fixed);
  const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(GlobalLock(empty), nullptr);
  GlobalFree(empty);
  EXPECT_EQ(wintest::liveGlobalBlockCount(), 0);
}

TEST_F(Clipboard, TextRoundTripsAndTheClipboardOwnsTheBlock) {
  const HWND a = wmtest::topLevel("a"), b = wmtest::topLevel("b");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));  // busy
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  ASSERT_TRUE(EmptyClipboard());
  const HGLOBAL h = textBlock("kind#@$#payload");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, h), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  ASSERT_TRUE(OpenClipboard(b));
  const HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "kind#@$#payload");
  GlobalUnlock(got);
  // Emptying makes b the owner, tells a, and frees the old block.
  wmtest::seen().clear();
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(wmtest::messages(a, {WM_DESTROYCLIPBOARD}).size(), 1u);
  EXPECT_TRUE(wmtest::messages(b, {WM_DESTROYCLIPBOARD}).empty());
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // Without an open clipboard nothing can be set or read.
  const HGLOBAL loose = textBlock("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, loose), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  GlobalFree(loose);
  EXPECT_EQ(wintest::liveGlobalBlockCount(), 0);
}

}  // namespace

// The test card drawn through graphics contexts into a memory bitmap, as a headless program draws,
// and the same card painted by a window on the X display: the two are equal pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kelvarin/loop.h"
#include "kelvarin/primitiv.h"
#include "kelvarin/toplevel.h"
#include "platform/gdi/png.h"
#include "platform/present/presenter.h"
#include "tests/kelvarin/test_card.h"
#include "tests/kelvarin/x11/child_shot.h"
#include "tests/platform/x11_screenshot.h"
#include "tests/platform/x11_xvfb.h"

namespace {

using platform::Surface;
using platform::writeSurfacePng;

// A child window that paints the card.
class CardPane : public CppPrimitive {
 public:
  explicit CardPane(CppWidget* parent) : CppPrimitive(parent, "card", 0) {
    createWindow("QorWindow", "card", WS_CHILD | WS_VISIBLE, 0, 0, card::kWidth, card::kHeight);
  }

 protected:
  LRESULT handleMessage(const WidgetMessage& m) override {
    if (m.message != WM_PAINT) return CppPrimitive::handleMessage(m);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(getHWnd(), &paint);
    card::drawCard(dc);
    EndPaint(getHWnd(), &paint);
    return 0;
  }
};

using x11test::surfacePixel;

// The card drawn into a memory bitmap, read back as a surface.
Surface cardInMemory() {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, card::kWidth, card::kHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  card::drawCard(memory);
  Surface drawn(card::kWidth, card::kHeight);
  for (int y = 0; y < card::kHeight; ++y)
    for (int x = 0; x < card::kWidth; ++x) drawn.at(x, y) = surfacePixel(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return drawn;
}

TEST(TestCard, OnTheXDisplayEqualsTheCardDrawnInMemory) {
  const Surface expected = cardInMemory();
  const std::string headlessPath = x11test::screenshotPath("test_card_headless.png");
  ASSERT_TRUE(writeSurfacePng(expected, headlessPath.c_str()));
  std::printf("Headless test card: %s\n", headlessPath.c_str());
  // The ellipse drawn twice with exclusive or left the paper as it was.
  int marked = 0;
  for (int y = 88; y < 104; ++y)
    for (int x = 200; x < 240; ++x) marked += expected.at(x, y) != surfacePixel(RGB(255, 255, 255));
  EXPECT_EQ(marked, 0);

  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("card");
  CardPane* pane = new CardPane(top);
  top->show();
  const x11test::ChildShot result = x11test::shootChild(peer, top->getHWnd(), pane->getHWnd(), expected);
  const Surface& shot = result.shot;
  EXPECT_EQ(result.different, 0) << "first at " << result.first;
  const std::string shotPath = x11test::screenshotPath("x11_test_card.png");
  ASSERT_TRUE(writeSurfacePng(shot, shotPath.c_str()));
  std::printf("X11 test card: %s\n", shotPath.c_str());
  delete top;
  XCloseDisplay(peer);
}

}  // namespace

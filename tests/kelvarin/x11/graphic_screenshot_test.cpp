// The graphic view holding every kind of drawing object, shown on the X display: the screen shows
// the window's own pixels, the objects where their world coordinates say, and the screenshot is
// written for a reviewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/gdi/png.h"
#include "platform/present/presenter.h"
#include "tests/kelvarin/graphic_scene.h"
#include "tests/platform/x11_screenshot.h"
#include "tests/platform/x11_xvfb.h"
#include "zun/point.h"

namespace {

uint32_t surfacePixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

TEST(GraphicOnTheScreen, ShowsEveryKindOfDrawingObjectAsDrawn) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  auto& x11 = static_cast<platform::X11Presenter&>(platform::presenter());
  CppTopLevel* top = new CppTopLevel("graphic view");
  top->show();
  CppGraphic* graphic = scene::makeView(top);
  scene::Scene objects;
  scene::build(objects, graphic);
  for (int round = 0; round < 3; ++round) {
    x11.roundTrip();
    processPendingEvents();
  }
  x11.roundTrip();

  EXPECT_EQ(x11test::differences(peer, x11, top->getHWnd()), "");
  const x11test::Surface shot = x11test::screenshot(peer, x11, top->getHWnd());
  RECT outer{}, inner{};
  GetWindowRect(top->getHWnd(), &outer);
  GetWindowRect(graphic->view()->getHWnd(), &inner);
  const int left = inner.left - outer.left, topEdge = inner.top - outer.top;
  ASSERT_GE(shot.width, left + scene::kViewWidth);
  ASSERT_GE(shot.height, topEdge + scene::kViewHeight);
  struct Spot {
    double x, y;
    const char* colour;
  };
  for (const Spot& s : {Spot{195, 145, "lightBlue"}, Spot{140, 25, "darkGreen"}, Spot{80, 65, "orange"},
                        Spot{65, 93, "midnightBlue"}, Spot{145, 95, "yellow"}}) {
    SCOPED_TRACE(s.colour);
    const Point at = graphic->worldToDevice(FloatPoint(s.x, s.y));
    EXPECT_EQ(shot.at(left + at.x(), topEdge + at.y()), surfacePixel(CppGC::resolveColor(Symbol(s.colour))));
  }
  const std::string path = x11test::screenshotPath("x11_graphic_scene.png");
  ASSERT_TRUE(platform::writeSurfacePng(shot, path.c_str()));
  std::printf("X11 graphic view: %s\n", path.c_str());
  graphic->removeAllIcons();
  delete top;
  XCloseDisplay(peer);
}

}  // namespace

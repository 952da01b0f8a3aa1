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
#include "platform/testing.h"
#include "tests/kelvarin/graphic_scene.h"
#include "tests/kelvarin/x11/child_shot.h"
#include "tests/platform/x11_xvfb.h"
#include "zun/point.h"

namespace {

using x11test::surfacePixel;

// The view's own pixels, as the program drew them.
x11test::Surface viewPixels(HWND view) {
  x11test::Surface pixels(scene::kViewWidth, scene::kViewHeight);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) pixels.at(x, y) = surfacePixel(wintest::pixel(view, x, y));
  return pixels;
}

TEST(GraphicOnTheScreen, ShowsEveryKindOfDrawingObjectAsDrawn) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("graphic view");
  top->show();
  CppGraphic* graphic = scene::makeView(top);
  scene::Scene objects;
  scene::build(objects, graphic);
  processPendingEvents();
  HWND view = graphic->view()->getHWnd();
  const x11test::Surface drawn = viewPixels(view);
  struct Spot {
    double x, y;
    const char* colour;
  };
  for (const Spot& s : {Spot{195, 145, "lightBlue"}, Spot{140, 25, "darkGreen"}, Spot{80, 65, "orange"},
                        Spot{65, 93, "midnightBlue"}, Spot{145, 95, "yellow"}}) {
    SCOPED_TRACE(s.colour);
    const Point at = graphic->worldToDevice(FloatPoint(s.x, s.y));
    EXPECT_EQ(drawn.at(at.x(), at.y()), surfacePixel(CppGC::resolveColor(Symbol(s.colour))));
  }

  const x11test::ChildShot shown = x11test::shootChild(peer, top->getHWnd(), view, drawn);
  EXPECT_EQ(shown.different, 0) << "first at " << shown.first;
  const std::string path = x11test::screenshotPath("x11_graphic_scene.png");
  ASSERT_TRUE(platform::writeSurfacePng(shown.shot, path.c_str()));
  std::printf("X11 graphic view: %s\n", path.c_str());
  graphic->removeAllIcons();
  delete top;
  XCloseDisplay(peer);
}

}  // namespace

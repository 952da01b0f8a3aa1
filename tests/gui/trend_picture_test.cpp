// A trend chart drawn in a panel's view and written as a PNG for a reviewer: pixels pin the zone
// colours of the curve's level runs, the limit lines in the over and under colours, the grid and
// the sunken frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/trend.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "zun/point.h"

namespace {

TEST(TrendPicture, ZonesLimitLinesGridAndFrameAsDrawn) {
  CppTopLevel* top = new CppTopLevel("trend picture");
  top->show();
  wintest::resizeWindow(top->getHWnd(), 500, 400);
  auto* graphic = new CppGraphic(top, "panel", 0, 1, 1);
  graphic->resize(406, 306);
  graphic->manage();
  graphic->resize(406, 306);
  graphic->world(0, 0, 200, 150);

  // The line is 180 by 100 at (12, 12): y = 112 - v, a step of 18 per sample.
  Trend trend(10, 10, 184, 104, 10);
  trend.setRange(0, 100, 10, 90);
  for (double v : {50, 50, 95, 95, 5, 5, 50, 70}) trend.addValue(v);
  graphic->icons()->add(&trend);
  graphic->redraw(0, nullptr);
  processPendingEvents();

  HWND view = graphic->view()->getHWnd();
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/trend_chart.png";
  EXPECT_TRUE(wintest::writeWindowPng(view, path.c_str()));

  auto pixelAt = [&](double x, double y) {
    const Point at = graphic->worldToDevice(FloatPoint(x, y));
    return wintest::pixel(view, at.x(), at.y());
  };
  auto colour = [](const char* name) { return CppGC::resolveColor(Symbol(name)); };
  const struct {
    double x, y;
    const char* colour;
    const char* what;
  } cases[] = {
      {12 + 9, 112 - 50, "trendLineColor", "50 to 50"},
      {12 + 45, 112 - 95, "trendOverboundColor", "95 to 95"},
      {12 + 81, 112 - 5, "trendUnderboundColor", "5 to 5"},
      {150, 112 - 90, "trendOverboundColor", "upper limit line"},
      {150, 112 - 10, "trendUnderboundColor", "lower limit line"},
      {150, 112 - 60, "trendGridColor", "horizontal grid line"},
      {12 + 144, 40, "trendGridColor", "vertical grid line"},
      {150, 50, "background", "inside, between the lines"},
      {100, 10.5, "bottomShadowColor", "sunken frame's top band"},
      {100, 113.5, "topShadowColor", "sunken frame's bottom band"},
  };
  for (const auto& c : cases) EXPECT_EQ(pixelAt(c.x, c.y), colour(c.colour)) << c.what;
  graphic->removeAllIcons();
  delete top;
}

}  // namespace

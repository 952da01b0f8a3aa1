// A graphic view holding one drawing object of every kind, drawn through its screen driver and
// written as a PNG for a reviewer to look at; a few pixels pin where each object landed.
#include <cstdlib>
#include <string>

#include "graphic_scene.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin_fixture.h"
#include "zun/point.h"

namespace kt {
namespace {

TEST(GraphicPicture, EveryKindOfDrawingObjectLandsWhereItsWorldCoordinatesSay) {
  CppTopLevel* top = new CppTopLevel("graphic picture");
  top->show();
  wintest::resizeWindow(top->getHWnd(), 500, 400);
  CppGraphic* graphic = scene::makeView(top);
  scene::Scene objects;
  scene::build(objects, graphic);
  drain();
  ASSERT_EQ(graphic->deviceRect(), FloatRect(0, 0, scene::kViewWidth - 2, scene::kViewHeight - 2));

  HWND view = graphic->view()->getHWnd();
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/graphic_scene.png";
  EXPECT_TRUE(wintest::writeWindowPng(view, path.c_str()));

  struct Spot {
    const char* what;
    double x, y;
    const char* colour;
  };
  const Spot spots[] = {
      {"the background rectangle", 195, 145, "lightBlue"},
      {"the filled rectangle", 140, 25, "darkGreen"},
      {"inside the outline stays background", 90, 25, "lightBlue"},
      {"the outline's left side", 70, 25, "blue"},
      {"the pie's centre", 80, 65, "orange"},
      {"the filled triangle", 65, 93, "midnightBlue"},
      {"the group's member, moved with the group", 145, 95, "yellow"},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.what);
    const Point at = graphic->worldToDevice(FloatPoint(s.x, s.y));
    EXPECT_EQ(wintest::pixel(view, at.x(), at.y()), CppGC::resolveColor(Symbol(s.colour)));
  }
  graphic->removeAllIcons();
  delete top;
}

}  // namespace
}  // namespace kt

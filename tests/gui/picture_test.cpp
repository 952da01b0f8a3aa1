// One of each panel icon of frames, labels, buttons and gauges, raised and sunken, pressed and
// released, drawn in a panel's view and written as a PNG for a reviewer; pixels pin the bar
// graph's zone colours and the button's pressed look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/commandicon.h"
#include "gui/frameicon.h"
#include "gui/istogramma.h"
#include "gui/levelicon.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/gui/panel_testing.h"
#include "zun/point.h"

namespace {

// The graphic is resized to these plus 4 each way. With a world of 200 by 150 one unit is about
// two pixels, enough to hit a frame band with a half-unit coordinate.
constexpr int kViewWidth = 402;
constexpr int kViewHeight = 302;

TEST(PanelPicture, FramesLabelsButtonsAndGaugesAsDrawn) {
  CppTopLevel* top = new CppTopLevel("panel picture");
  top->show();
  wintest::resizeWindow(top->getHWnd(), 500, 400);
  auto* graphic = new CppGraphic(top, "panel", 0, 1, 1);
  graphic->resize(kViewWidth + 4, kViewHeight + 4);
  graphic->manage();
  graphic->resize(kViewWidth + 4, kViewHeight + 4);
  graphic->world(0, 0, 200, 150);

  std::vector<std::unique_ptr<DynamicIcon>> icons;
  // The vector owns the icons and the graphic merely lists them. They are therefore taken out of
  // the graphic before its window is deleted, and freed when the test returns.
  auto show = [&](DynamicIcon* icon) {
    icons.emplace_back(icon);
    graphic->icons()->add(icon);
    return icon;
  };
  show(new FrameIcon(5, 5, 40, 20, 1, 3));
  show(new FrameIcon(50, 5, 40, 20, 0, 3));
  auto* label = static_cast<LabelIcon*>(show(new LabelIcon(95, 5, 100, 20, 8)));
  label->setLabel("Level 42");
  auto* released = static_cast<CommandIcon*>(show(new CommandIcon(5, 30, 60, 20, 8)));
  released->setLabel("Start");
  auto* pressed = static_cast<CommandIcon*>(show(new CommandIcon(70, 30, 60, 20, 8)));
  pressed->setLabel("Stop");
  // No release follows, so this button is still held down when the picture is drawn.
  panelt::mouse(*pressed, DownGraphic, 100, 40);
  auto* box = show(new BoxIcon(135, 30, 60, 20));
  box->foreground("magenta");
  // Each value falls into a different colour zone of the bar graph, and the colour at the same
  // index is the one expected for it.
  const double values[] = {4, 7, 50, 92, 97};
  const char* colours[] = {"blue", "cyan", "green", "yellow", "red"};
  std::vector<Istogramma*> bars;
  for (int i = 0; i < 5; ++i) {
    bars.push_back(static_cast<Istogramma*>(show(new Istogramma(5 + 25 * i, 60, 20, 84, i == 4 ? 4 : 0))));
    bars.back()->setValue(values[i]);
  }
  auto* level = static_cast<LevelIcon*>(show(new LevelIcon(160, 60, 30, 84)));
  level->setValue(80);
  level->foreground("blue");
  // Pending events are worked off before the window is read, so the file and the pixels show the
  // finished drawing.
  graphic->redraw(0, nullptr);
  processPendingEvents();

  HWND view = graphic->view()->getHWnd();
  // Without the environment variable the picture goes into the current directory.
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/panel_icons.png";
  EXPECT_TRUE(wintest::writeWindowPng(view, path.c_str()));

  auto pixelAt = [&](double x, double y) {
    const Point at = graphic->worldToDevice(FloatPoint(x, y));
    return wintest::pixel(view, at.x(), at.y());
  };
  // Each bar's middle, halfway between the base 25 and its value; the inside is 80 high.
  for (int i = 0; i < 5; ++i) {
    // The inside ends at y = 60 + 82 = 142 and one percent is 0.8 high. For 50 the middle is 142 -
    // 0.8 * 37.5 = 112. For 4, below the base, it is 142 - 0.8 * 14.5 = 130.4.
    const double middle = 60 + 82 - 0.8 * (25 + values[i]) / 2;
    EXPECT_EQ(pixelAt(5 + 25 * i + 14, middle), CppGC::resolveColor(Symbol(colours[i]))) << values[i];
  }
  // The sample must miss the text: "Stop" is 4 * 8 = 32 wide and centred, so it starts at 70 + 14
  // = 84, right of 76.
  EXPECT_EQ(pixelAt(76, 40), CppGC::resolveColor(Symbol("armColor"))) << "pressed";
  EXPECT_EQ(pixelAt(10, 40), CppGC::resolveColor(Symbol("background"))) << "released";
  EXPECT_EQ(pixelAt(70.5, 49.5), CppGC::resolveColor(Symbol("topShadowColor"))) << "sunken bottom band";
  EXPECT_EQ(pixelAt(5.5, 49.5), CppGC::resolveColor(Symbol("bottomShadowColor"))) << "raised bottom band";
  // The point at 50 percent, y = 102, lies under the level of 80 and so inside the filled part.
  EXPECT_EQ(pixelAt(175, 60 + 82 - 0.8 * 50), CppGC::resolveColor(Symbol("blue"))) << "level";
  graphic->removeAllIcons();
  delete top;
}

}  // namespace

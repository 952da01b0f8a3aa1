// Animated panels as the user sees them on the X display: a panel file of twenty icons loaded into
// a kernel's window, values sent by name, and the indicators blinking on the shared tick; and a
// slider and text fields worked with the pointer and the keyboard. The server shows the window's
// own pixels, and screenshots are written for a reviewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/commandicon.h"
#include "gui/frameicon.h"
#include "gui/inputicon.h"
#include "gui/istogramma.h"
#include "gui/kernel.h"
#include "gui/levelicon.h"
#include "gui/slidericon.h"
#include "gui/solidactive.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/gdi/png.h"
#include "platform/present/presenter.h"
#include "platform/testing.h"
#include "tests/platform/x11_screenshot.h"
#include "tests/platform/x11_xvfb.h"
#include "zun/point.h"
#include "zun/storetext.h"

namespace {

// The cast is unchecked, so this may be called only while the presenter in use is the X11 one.
platform::X11Presenter& x11() { return static_cast<platform::X11Presenter&>(platform::presenter()); }

// Hands back the pointer in its own type, so an icon can be built, named and added in one
// expression and still offer its class's calls, such as setLabel or addColours.
template <class Icon>
Icon* named(Icon* icon, const char* name) {
  icon->setName(name);
  return icon;
}

// The panel a drawing editor would have saved: a grey plate, then twenty panel icons, three of
// them lamps that blink red and yellow.
std::string panelFileText() {
  // The collection lives on the stack but holds pointers to icons made with new, which is why they
  // are deleted explicitly once stored.
  OrderedCltn panel(32);
  panel.add(new class FillRect(0, 0, 400, 300, "grey"));
  panel.add(named(new FrameIcon(5, 5, 390, 60, 1, 3), "top frame"));
  panel.add(named(new FrameIcon(5, 70, 390, 225, 0, 3), "bottom frame"));
  panel.add(named(new LabelIcon(15, 15, 120, 40, 8), "tank::name"));
  panel.add(named(new LabelIcon(145, 15, 110, 40, 8), "tank::level"));
  panel.add(named(new LabelIcon(265, 15, 120, 40, 8), "tank::flow"));
  // The buttons' tops are at 80, 115 and 150: each is 30 high, and the step of 35 leaves a gap of
  // 5.
  int y = 80;
  for (const char* command : {"Start", "Stop", "Reset"}) {
    auto* button = named(new CommandIcon(15, y, 80, 30, 8), command);
    button->setLabel(command);
    panel.add(button);
    y += 35;
  }
  for (int i = 0; i < 3; ++i)
    panel.add(named(new Istogramma(110 + 35 * i, 80, 30, 120, i == 2 ? 4 : 0), ("bar" + std::to_string(i)).c_str()));
  panel.add(named(new LevelIcon(220, 80, 30, 120), "tank::volume"));
  panel.add(named(new LevelIcon(255, 80, 30, 120), "tank::pressure"));
  // The colour pairs are picked by value in the order they are added: 0 gives steady green, 1
  // gives red blinking with yellow. The test relies on this order when it sends 0 or 1.
  for (int i = 0; i < 3; ++i) {
    auto* lamp = named(new FixedBox(300 + 30 * i, 80, 25, 25), ("lamp" + std::to_string(i)).c_str());
    lamp->addColours("green", "green");
    lamp->addColours("red", "yellow");
    panel.add(lamp);
  }
  auto* status = named(new StringIcon(300, 115, 85, 30, 8), "pump::state");
  status->addState("OFF", "grey", "");
  status->addState("ALARM", "red", "yellow");
  panel.add(status);
  // The disc's box starts at (320, 160) and is 40 by 40, so its centre is (340, 180), the point
  // the test samples.
  auto* disc = named(new SolidActive(new FillArc(320, 160, 40, 40, "blue", 0, 360)), "valve");
  disc->addColours("blue", "blue");
  disc->addColours("red", "yellow");
  panel.add(disc);
  panel.add(named(new BoxIcon(15, 210, 80, 30), "box"));
  panel.add(named(new BoxIcon(110, 210, 175, 30), "message box"));
  std::ostringstream out;
  storeObject(out, panel);
  // The text is already in the stream, so the icons can go before it is returned.
  panel.deleteContents();
  return out.str();
}

// Checks the icon's kind before the downcast. A failed ASSERT_TRUE leaves this function alone, so
// the calling test records the failure and carries on with its next line.
void send(GraphicKernel& kernel, const std::string& name, double value) {
  ActiveIcon* icon = kernel.getActiveIconAt(name.c_str(), 0);
  ASSERT_TRUE(icon->isKindOf(class_ValueIcon)) << name;
  static_cast<ValueIcon*>(icon)->setValue(value);
}

// Gives a test its own temporary directory with the panel file already written when the body
// starts, and removes both afterwards.
class PanelOnTheScreen : public testing::Test {
 protected:
  PanelOnTheScreen() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/panel_x11_XXXXXX";
    dir_ = mkdtemp(pattern);
    file_ = dir_ + "/plant.tvx";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a kernel reads it.
    std::ofstream(file_) << panelFileText();
  }
  ~PanelOnTheScreen() override {
    // The file goes first, because rmdir removes only an empty directory.
    std::remove(file_.c_str());
    rmdir(dir_.c_str());
  }
  std::string file_;

 private:
  std::string dir_;
};

// Handling events can draw and cause further events, so the exchange is repeated. The last round
// trip comes after the last handling, so that its output has reached the server before pixels are
// compared.
void settle() {
  for (int round = 0; round < 3; ++round) {
    x11().roundTrip();
    processPendingEvents();
  }
  x11().roundTrip();
}

TEST_F(PanelOnTheScreen, LoadsTwentyIconsAndBlinksThem) {
  // A second connection, separate from the presenter's own, through which the window is read back
  // from the server.
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("plant panel");
  auto* kernel = new GraphicKernel(top, file_.c_str(), 0);
  // The grey plate is stored with the panel but is no active icon, hence 21 icons here and 20
  // below.
  EXPECT_EQ(kernel->drawPanel()->icons()->size(), 21u);
  EXPECT_EQ(kernel->activeIcons().size(), 20u);
  top->show();
  wintest::resizeWindow(top->getHWnd(), 520, 400);
  // 500 by 375 for a world of 400 by 300 is 1.25 pixels a unit in both directions, so shapes keep
  // their proportions.
  kernel->resize(500, 375);
  kernel->world(0, 0, 400, 300);

  // Values as a simulator sends them, by name.
  static_cast<LabelIcon*>(kernel->getActiveIconAt("tank::name", 0))->setLabel("Tank 7");
  send(*kernel, "tank::level", 42.5);
  send(*kernel, "tank::flow", -3);
  const double bars[] = {8, 60, 97};
  for (int i = 0; i < 3; ++i) send(*kernel, ("bar" + std::to_string(i)).c_str(), bars[i]);
  send(*kernel, "tank::volume", 70);
  send(*kernel, "tank::pressure", 25);
  // Character 4 is the digit of the name: lamp1 gets 0 and stays green, while lamp0 and lamp2 get
  // 1 and blink.
  for (const char* lamp : {"lamp0", "lamp1", "lamp2"}) send(*kernel, lamp, lamp[4] == '1' ? 0 : 1);
  send(*kernel, "pump::state", 1);
  send(*kernel, "valve", 1);
  kernel->setBlinking(1);

  HWND view = kernel->drawPanel()->view()->getHWnd();
  auto pixelAt = [&](double x, double y) {
    const Point at = kernel->drawPanel()->worldToDevice(FloatPoint(x, y));
    return wintest::pixel(view, at.x(), at.y());
  };
  const COLORREF red = CppGC::resolveColor(Symbol("red"));
  const COLORREF yellow = CppGC::resolveColor(Symbol("yellow"));
  const COLORREF green = CppGC::resolveColor(Symbol("green"));
  std::string seen[2];
  // Which colour comes first is left open. The two reads must differ, so an odd number of colour
  // changes has to fall between them; a different wait could break that.
  for (int tick = 0; tick < 2; ++tick) {
    wintest::runFor(600);
    settle();
    EXPECT_EQ(x11test::differences(peer, x11(), top->getHWnd()), "") << "tick " << tick;
    // This point lies in lamp0, whose box runs from (300, 80) to (325, 105); x 342 below falls in
    // lamp1, which starts at 330.
    const COLORREF lamp = pixelAt(312, 92);
    EXPECT_TRUE(lamp == red || lamp == yellow) << "tick " << tick;
    EXPECT_EQ(pixelAt(342, 92), green) << "a lamp whose state has no blink colour stays";
    EXPECT_EQ(pixelAt(340, 180), lamp) << "the valve blinks with the lamps";
    // Anything but red is noted as yellow here; a third colour has already failed the expectation
    // above.
    seen[tick] = lamp == red ? "red" : "yellow";
    const std::string name = "panel_blink_" + std::to_string(tick) + ".png";
    const std::string path = x11test::screenshotPath(name.c_str());
    ASSERT_TRUE(writeSurfacePng(x11test::screenshot(peer, x11(), top->getHWnd()), path.c_str()));
    std::printf("X11 blinking panel: %s\n", path.c_str());
  }
  EXPECT_NE(seen[0], seen[1]) << "the lamps change colour at each tick";
  kernel->setBlinking(0);
  // The kernel was built on the top level, so it is deleted while that still exists.
  delete kernel;
  delete top;
  XCloseDisplay(peer);
}

}  // namespace

namespace {

// Kept outside the test because the callbacks are plain functions and can capture nothing; the
// test sets both back to 0 so that a repeated run counts afresh.
int slidings = 0;
int slideEnds = 0;
int countSliding(Cback&) { return ++slidings, 0; }
int countSlideEnd(Cback&) { return ++slideEnds, 0; }

// A slider dragged and text fields typed into with the pointer and the keyboard of the X display:
// the events go the whole way, through the view and the kernel, to the icons.
TEST(InputIconsOnTheScreen, SliderDraggedAndAFieldTypedAndSelected) {
  slidings = 0;
  slideEnds = 0;
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("input icons");
  auto* kernel = new GraphicKernel(top, 0);
  top->show();
  wintest::resizeWindow(top->getHWnd(), 520, 400);
  kernel->resize(500, 375);
  kernel->world(0, 0, 400, 300);
  kernel->addIcon(new class FillRect(0, 0, 400, 300, "grey"));
  auto* slider = new SliderIcon(20, 20, 40, 200, 0, 100);
  slider->addCallback(SliderMoving, countSliding, nil);
  slider->addCallback(SliderEndMove, countSlideEnd, nil);
  auto* typed = new InputIcon(80, 20, 300, 40, 10);
  auto* selected = new InputIcon(80, 80, 300, 40, 10);
  auto* caret = new InputIcon(80, 140, 300, 40, 10);
  selected->setText("Pump 2 running", 0);
  // The caret line is drawn in the select colour, which a field on the light default would hide.
  selected->background("cyan");
  caret->setText("Valve closed", 5);
  kernel->addIcon(slider);
  kernel->addIcon(typed);
  kernel->addIcon(selected);
  kernel->addIcon(caret);
  settle();

  HWND view = kernel->drawPanel()->view()->getHWnd();
  auto device = [&](double x, double y) { return kernel->drawPanel()->worldToDevice(FloatPoint(x, y)); };
  // The slider from the middle of its travel up to three quarters.
  const Point middle = device(40, 20 + 100);
  // The travel is the middle 90% of the 200 high slider, from y 30 (value 100) to y 210 (value 0).
  // A quarter down from its top is 20 + 10 + 45 = 75, which stands for value 75; the start at y
  // 120 stands for 50.
  const Point high = device(40, 20 + 0.05 * 200 + 0.25 * 0.9 * 200);
  wintest::mouseDown(view, middle.x(), middle.y());
  wintest::moveMouse(view, high.x(), high.y());
  wintest::mouseUp(view, high.x(), high.y());
  settle();
  // One pixel is worth about 0.44 here (100 over 180 units at 1.25 pixels each), so the tolerance
  // covers rounding to whole pixels.
  EXPECT_NEAR(slider->getValue(), 75, 1);
  // A lower bound for the moves, but an exact count for the end: one release must report one end.
  EXPECT_GE(slidings, 2);
  EXPECT_EQ(slideEnds, 1);

  const Point first = device(100, 40);
  // The click has to come before the typing, since it is what directs the keys to this field.
  wintest::click(view, first.x(), first.y());
  wintest::typeText("Level 75");
  settle();
  EXPECT_STREQ(typed->text().chars(), "Level 75");
  const Point second = device(150, 100);
  wintest::doubleClick(view, second.x(), second.y());
  settle();
  EXPECT_EQ(selected->selected(), 1);
  EXPECT_EQ(kernel->keyFocusIcon(), selected);
  // The caret line's x counts from the icon's left edge, so the field's 80 is added to get a panel
  // coordinate.
  const double caretX = 80 + selected->caretLine().x();
  const Point onCaret = device(caretX, 100);
  EXPECT_EQ(wintest::pixel(view, onCaret.x(), onCaret.y()), CppGC::resolveColor(Symbol("selectColor")));
  // Six units further right the field's own cyan must show, which proves that the colour found
  // before belongs to a narrow line and not to the whole field.
  const Point pastCaret = device(caretX + 6, 100);
  EXPECT_EQ(wintest::pixel(view, pastCaret.x(), pastCaret.y()), CppGC::resolveColor(Symbol("cyan")));
  // Compared while the typed text and the selection are still showing, so the screenshot below
  // holds them too.
  EXPECT_EQ(x11test::differences(peer, x11(), top->getHWnd()), "");
  const std::string path = x11test::screenshotPath("panel_input_icons.png");
  ASSERT_TRUE(writeSurfacePng(x11test::screenshot(peer, x11(), top->getHWnd()), path.c_str()));
  std::printf("X11 slider and text fields: %s\n", path.c_str());
  delete kernel;
  delete top;
  XCloseDisplay(peer);
}

}  // namespace

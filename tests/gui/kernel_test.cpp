// The panel run time: loading panel files (the ".tvx" fallback, the exact error lines of bad
// files, nothing kept of them), a reload showing every shape of the new panel, the name registry,
// events routed through the kernel's view (grab, topmost icon, hover focus, Tab and Shift-Tab), and
// the blink tick shared by the kernels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/commandicon.h"
#include "gui/istogramma.h"
#include "gui/levelicon.h"
#include "gui/kernel.h"
#include "gui/solidactive.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/gui/panel_testing.h"
#include "tests/zun/raised.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/point.h"
#include "zun/storetext.h"

namespace {

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

class Kernel : public testing::Test {
 protected:
  Kernel() {
    char pattern[] = "/tmp/kernel_test_XXXXXX";
    dir = mkdtemp(pattern);
    top = new CppTopLevel("kernel");
    kernel = new GraphicKernel(top, 0);
  }
  ~Kernel() override {
    delete kernel;
    delete top;
    for (const std::string& f : files) std::remove(f.c_str());
    rmdir(dir.c_str());
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    files.push_back(path);
    return path;
  }
  // A panel of labelled buttons and a plain rectangle, stored as a panel file holds it.
  static std::string panelText(std::vector<const char*> names, Object* extra = nullptr) {
    OrderedCltn panel(16);
    panel.add(new class FillRect(0, 0, 800, 600, "grey"));
    int x = 10;
    for (const char* name : names) {
      auto* button = new CommandIcon(x, 10, 50, 30, 6);
      button->setName(name);
      panel.add(button);
      x += 60;
    }
    if (extra) panel.add(extra);
    const std::string text = storedText(panel);
    panel.deleteContents();
    return text;
  }
  int fire(const Symbol& reason, double x, double y, int code = 1, int modifiers = 0) {
    GraphicEventData event;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.button = code;
    event.modifiers = modifiers;
    kernel->drawPanel()->notifyCallbacks(reason, &event);
    return 0;
  }
  std::string icons() const { return std::to_string(kernel->drawPanel()->icons()->size()); }

  std::string dir;
  std::vector<std::string> files;
  CppTopLevel* top;
  GraphicKernel* kernel;
};

TEST_F(Kernel, AnotherExtensionLoadsThePanelFileBesideIt) {
  write("tank.str", "not a panel");
  const std::string panel = write("tank.tvx", panelText({"fill", "drain"}));
  kernel->loadFile((dir + "/tank.str").c_str());
  EXPECT_EQ(icons(), "3");
  EXPECT_EQ(kernel->includesActiveIcon("drain"), 1);
  const Raised missing = raisedBy([&] { kernel->loadFile((dir + "/pump.str").c_str()); });
  EXPECT_NE(missing.message.find("Error in GraphicKernel::loadFile: File " + dir + "/pump.str does not exist"),
            std::string::npos)
      << missing.message;
  EXPECT_EQ(icons(), "3");
}

// More shapes than the heap holds back before it hands a freed address out again: most of the
// second panel's shapes stand where the first one's stood, and the view must not take them for
// the shapes it measured there.
TEST_F(Kernel, AReloadOfMoreShapesThanTheHeapHoldsBackDrawsEveryShape) {
  auto panelOfSquares = [](double left) {
    OrderedCltn panel(16);
    for (int i = 0; i < 6000; ++i) panel.add(new DrawRect(left + i % 100 * 7, 10 + i / 100 * 7, 3, 3, "black"));
    const std::string text = storedText(panel);
    panel.deleteContents();
    return text;
  };
  top->show();
  wintest::resizeWindow(top->getHWnd(), 820, 640);
  // The first panel lies beyond the view's right side, so that what was measured of it meets
  // nothing the second one shows.
  kernel->loadFile(write("first.tvx", panelOfSquares(900)).c_str());
  CppGraphic* panel = kernel->drawPanel();
  panel->redraw(0, nullptr);
  wintest::runUntilIdle();
  kernel->reload(write("second.tvx", panelOfSquares(10)).c_str());
  ASSERT_EQ(icons(), "6000");

  HWND view = panel->view()->getHWnd();
  RECT shown{};
  GetClientRect(view, &shown);
  auto pixels = [&] {
    wintest::runUntilIdle();
    std::vector<COLORREF> all;
    for (int y = 0; y < shown.bottom; ++y)
      for (int x = 0; x < shown.right; ++x) all.push_back(wintest::pixel(view, x, y));
    return all;
  };
  panel->redraw(0, nullptr);
  const std::vector<COLORREF> measured = pixels();
  // Every object drawn straight into the view's DC, none measured.
  panel->redraw(0, GetDC(view));
  const std::vector<COLORREF> everyObject = pixels();
  const auto dark = [](const std::vector<COLORREF>& all) {
    return std::count(all.begin(), all.end(), RGB(0, 0, 0));
  };
  ASSERT_GT(dark(everyObject), 6000);
  EXPECT_EQ(dark(measured), dark(everyObject));
  EXPECT_TRUE(measured == everyObject);
}

TEST_F(Kernel, BadFilesWriteTheirLinesAndBringNothing) {
  auto* kept = new CommandIcon(0, 0, 10, 10, 6);
  kept->setName("kept");
  kernel->addIcon(kept);
  ArrayOb array(2);
  const std::string arrayFile = write("array.tvx", storedText(array));
  const std::string badElement = write("bad.tvx", panelText({"a", "b"}, new Integer(3)));
  const std::string full = panelText({"c"});
  const std::string garbled = write("garbled.tvx", full.substr(0, full.size() / 2));
  const struct {
    std::string file;
    std::string lines;
  } cases[] = {
      {arrayFile, "Bad Object in file " + arrayFile + "\n   Expected OrderedCltn, found ArrayOb\n"},
      {badElement, "Bad Object in file " + badElement + "\n   Expected OrderedCltn of DrawIcon, found Integer\n"},
  };
  for (const auto& c : cases) {
    panelt::CapturedErrors errors;
    kernel->loadFile(c.file.c_str());
    EXPECT_EQ(errors.text(), c.lines);
    EXPECT_EQ(icons(), "1") << c.file;
    EXPECT_EQ(kernel->includesActiveIcon("a"), 0) << c.file;
    EXPECT_EQ(kernel->includesActiveIcon("kept"), 1) << c.file;
  }
  panelt::CapturedErrors errors;
  kernel->loadFile(garbled.c_str());
  const std::string text = errors.text();
  const std::string readError = "Read error on the file " + garbled + "\n";
  ASSERT_GE(text.size(), 2 * readError.size());
  EXPECT_EQ(text.substr(text.size() - 2 * readError.size()), readError + readError) << text;
  EXPECT_EQ(icons(), "1");
}

// A FIFO planted under the panel's name held the load, and a run's start with it, until a writer came.
TEST_F(Kernel, APipeUnderThePanelsNameBringsNothingAtOnce) {
  const std::string pipe = write("pipe.tvx", "");
  ASSERT_EQ(unlink(pipe.c_str()), 0);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  EXPECT_EXIT(
      {
        signal(SIGALRM, SIG_DFL);
        alarm(10);
        panelt::CapturedErrors errors;
        kernel->loadFile(pipe.c_str());
        const bool refused = errors.text().find("Read error on the file " + pipe + "\n") != std::string::npos;
        _exit(refused && icons() == "0" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A bar graph or a level gauge whose range has no extent made the whole panel a read error; it
// loads, shows empty and takes values without dividing by zero.
TEST_F(Kernel, GaugesWithARangeWithoutExtentLoadAndShowEmpty) {
  OrderedCltn panel(4);
  auto* bar = new Istogramma(10, 10, 100, 200, 4);
  bar->setName("bar");
  auto* gauge = new LevelIcon(150, 10, 40, 104);
  gauge->setName("gauge");
  panel.add(bar);
  panel.add(gauge);
  std::string text = storedText(panel);
  panel.deleteContents();
  for (const auto& [range, flat] : {std::pair{" 0 100 25 50 5 10 90 95 ", " 7 7 25 50 5 10 90 95 "},
                                    std::pair{" 0 100 25 50 }", " 3 3 25 50 }"}}) {
    const size_t at = text.find(range);
    ASSERT_NE(at, std::string::npos) << range;
    text.replace(at, std::string(range).size(), flat);
  }
  kernel->loadFile(write("flat.tvx", text).c_str());
  ASSERT_EQ(icons(), "2");
  auto* readBar = static_cast<Istogramma*>(kernel->getActiveIconAt("bar", 1));
  auto* readGauge = static_cast<LevelIcon*>(kernel->getActiveIconAt("gauge", 1));
  ASSERT_TRUE(readBar && readBar->isMemberOf(class_Istogramma));
  ASSERT_TRUE(readGauge && readGauge->isMemberOf(class_LevelIcon));
  for (DynamicIcon* icon : {static_cast<DynamicIcon*>(readBar), static_cast<DynamicIcon*>(readGauge)}) {
    static_cast<ValueIcon*>(icon)->setValue(5);
    double x, y, w, h;
    // Member 2 of the bar and 3 of the gauge is what the value raises.
    icon->atIndex(icon == readBar ? 2 : 3)->getBoundingBox(x, y, w, h);
    EXPECT_EQ(h, 0) << icon->className() << ": empty";
    EXPECT_TRUE(std::isfinite(y)) << icon->className();
  }
  EXPECT_DOUBLE_EQ(readGauge->getValue(), 3) << "held in its one value";
  top->show();
  kernel->drawPanel()->redraw();
  wintest::runUntilIdle();
}

TEST_F(Kernel, TwoIconsOfOneNameAndTheEntryThatStays) {
  auto* first = new CommandIcon(0, 0, 10, 10, 6);
  auto* second = new CommandIcon(20, 0, 10, 10, 6);
  first->setName("twin");
  second->setName("twin");
  kernel->addIcon(first);
  kernel->addIcon(second);
  kernel->addIcon(new class FillRect(0, 0, 1, 1));
  OrderedCltn both(16);
  kernel->getActiveIconsAt("twin", both);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], first);
  EXPECT_EQ(both[1], second);
  EXPECT_EQ(kernel->getActiveIconAt("twin", 0), first);
  EXPECT_EQ(kernel->activeIcons().size(), 2u);
  kernel->removeIcon(first);
  kernel->removeIcon(second);
  EXPECT_EQ(kernel->includesActiveIcon("twin"), 1);
  OrderedCltn none(16);
  EXPECT_EQ(kernel->getActiveIconsAt("twin", none).size(), 0u);
  EXPECT_EQ(kernel->getActiveIconAt("nobody", 1), nullptr);
  EXPECT_EQ(raisedBy([&] { kernel->getActiveIconAt("nobody", 0); }).message,
            "[OBNOTFOUND] Object not found: GraphicKernel::getActiveIconAt(nobody)");
  delete first;
  delete second;
}

int selected = 0;
int focusIns = 0;
int countSelected(Cback&) { return ++selected, 0; }
int countFocusIn(Cback&) { return ++focusIns, 0; }

TEST_F(Kernel, PointerEventsGrabFocusAndSelect) {
  selected = focusIns = 0;
  kernel->addCallback(DynamicIconSelected, countSelected, nil);
  kernel->addCallback(DynamicIconFocusIn, countFocusIn, nil);
  auto* lower = new CommandIcon(0, 0, 50, 50, 6);
  auto* upper = new CommandIcon(20, 20, 50, 50, 6);
  kernel->addIcon(lower);
  kernel->addIcon(upper);
  fire(MoveGraphic, 200, 200);
  EXPECT_EQ(kernel->keyFocusIcon(), lower) << "hover over empty space focuses the first active icon";
  EXPECT_EQ(focusIns, 1);
  fire(DownGraphic, 30, 30);
  EXPECT_EQ(kernel->grabbedIcon(), upper) << "the topmost takes the press";
  EXPECT_EQ(upper->pressed(), 1);
  EXPECT_EQ(lower->pressed(), 0);
  fire(MoveDownGraphic, 300, 300);
  EXPECT_EQ(upper->isRaised(), 1) << "still grabbed off the icon";
  fire(UpGraphic, 300, 300);
  EXPECT_EQ(kernel->grabbedIcon(), nullptr);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(kernel->keyFocusIcon(), upper);
  EXPECT_DOUBLE_EQ(upper->x(), 20) << "shifted only while handling";
}

TEST_F(Kernel, TabAndShiftTabFocusTheFirstAndTheLastActiveIcon) {
  auto* first = new CommandIcon(0, 0, 50, 50, 6);
  auto* last = new CommandIcon(100, 0, 50, 50, 6);
  kernel->addIcon(new class FillRect(0, 0, 1, 1));
  kernel->addIcon(first);
  kernel->addIcon(last);
  fire(KeyPressGraphic, 0, 0, 265);
  EXPECT_EQ(kernel->keyFocusIcon(), first);
  fire(KeyReleaseGraphic, 0, 0, 265);
  kernel->clearFocusIcon();
  fire(KeyPressGraphic, 0, 0, 265, 4);
  EXPECT_EQ(kernel->keyFocusIcon(), last);
  fire(KeyPressGraphic, 0, 0, 32);
  EXPECT_EQ(last->isRaised(), 0) << "keys go to the focus icon";
  fire(KeyReleaseGraphic, 0, 0, 32);
  EXPECT_EQ(last->isRaised(), 1);
}

TEST_F(Kernel, BlinkingKernelsShareOneTick) {
  GraphicKernel other(top, 0);
  Integer& phase = GraphicKernel::blinkPhase();
  phase.value(0);
  kernel->setBlinking(1);
  other.setBlinking(1);
  EXPECT_EQ(GraphicKernel::blinkingPanels(), 2);
  wintest::runFor(600);
  EXPECT_EQ(phase.value(), 1);
  kernel->setBlinking(0);
  wintest::runFor(600);
  EXPECT_EQ(phase.value(), 0) << "the tick runs on for the other";
  other.setBlinking(0);
  EXPECT_EQ(GraphicKernel::blinkingPanels(), 0);
  wintest::runFor(1200);
  EXPECT_EQ(phase.value(), 0) << "stopped";
}

// An indicator red with blink yellow alternates at each tick, seen at the view's pixels.
TEST_F(Kernel, BlinkingIndicatorAlternatesAtEachTick) {
  // The indicators' blink is shared and times itself on the clock, which each test sets back: it
  // starts afresh, so that no earlier test adds a flip between two ticks.
  SolidActive::advanceBlinkPhase(0);
  top->show();
  wintest::resizeWindow(top->getHWnd(), 500, 400);
  kernel->resize(400, 300);
  kernel->world(0, 0, 400, 300);
  auto* indicator = new SolidActive(new class FillRect(10, 10, 100, 100));
  indicator->addColours("red", "yellow");
  kernel->addIcon(indicator);
  kernel->setBlinking(1);
  HWND view = kernel->drawPanel()->view() ? kernel->drawPanel()->view()->getHWnd() : nullptr;
  ASSERT_NE(view, nullptr);
  std::vector<COLORREF> seen;
  for (int tick = 0; tick < 3; ++tick) {
    wintest::runFor(600);
    const Point at = kernel->drawPanel()->worldToDevice(FloatPoint(60, 60));
    seen.push_back(wintest::pixel(view, at.x(), at.y()));
  }
  kernel->setBlinking(0);
  const COLORREF red = CppGC::resolveColor(Symbol("red"));
  const COLORREF yellow = CppGC::resolveColor(Symbol("yellow"));
  EXPECT_TRUE((seen[0] == red && seen[1] == yellow && seen[2] == red) ||
              (seen[0] == yellow && seen[1] == red && seen[2] == yellow));
}

}  // namespace

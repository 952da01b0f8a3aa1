// The shipped example tried as the README tells a user to: "Run Simulation" chosen from the
// diagram's menu bar with the pointer, Step pressed until the consumer has filled, and the panel's
// "stop" button pressed, which empties the consumer at once; everything goes through the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

// The panel's classes before the platform's API, whose DrawIcon function would hide their base.
#include "gui/activeicon.h"
#include "gui/kernel.h"
//
#include "editor/graphedt.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "platform/dialogs/message_box.h"
#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "tests/zun/temp_dir.h"
#include "zun/cback.h"
#include "zun/integer.h"
// Last: it brings Xlib, whose macros would rename the toolkit's own names.
#include "tests/statetra/x11/screen_support.h"

namespace {

using namespace screentest;

// Runs its action once its condition holds, looking every 20 ms of the loop that runs then: the
// simulation's own loop, which the menu choice enters, or a menu's.
class WhenReady : public Integer {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> action)
      : ready_(std::move(ready)), action_(std::move(action)) {
    addCallback(XTimeOut, fired, nil);
    addXTimeOut(kPeriod, this);
  }

 private:
  static constexpr int kPeriod = 20;
  static int fired(Cback& cb) {
    auto* self = static_cast<WhenReady*>(cb.owner());
    if (self->ready_())
      self->action_();
    else
      addXTimeOut(kPeriod, self);
    return 0;
  }
  std::function<bool()> ready_;
  std::function<void()> action_;
};

void click(Display* peer, HWND window, int x, int y) {
  sendClick(peer, wintest::screenPoint(window, x, y));
  settle();
}

void clickButton(Display* peer, CppCommand* button) {
  RECT r;
  GetClientRect(button->getHWnd(), &r);
  click(peer, button->getHWnd(), r.right / 2, r.bottom / 2);
}

// The middle of the panel icon of that name, pressed with the pointer.
void clickPanelIcon(Display* peer, GraphicKernel* kernel, const char* name) {
  ActiveIcon* icon = kernel->getActiveIconAt(String(name), 0);
  double x, y, width, height;
  icon->getBoundingBox(x, y, width, height);
  const Point middle = kernel->drawPanel()->worldToDevice(FloatPoint(x + width / 2, y + height / 2));
  click(peer, kernel->drawPanel()->view()->getHWnd(), middle.x(), middle.y());
}

// The position of the entry with this text (without "&" and accelerator) in the menu; -1 when none.
int menuPosition(HMENU menu, const char* text) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char label[128] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), label, sizeof label, MF_BYPOSITION);
    std::string shown(label);
    shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
    if (shown.substr(0, shown.find('\t')) == text) return i;
  }
  return -1;
}

bool menuShows(HMENU menu) {
  try {
    wintest::menuItemPoint(menu, 0);
    return true;
  } catch (const std::logic_error&) {
    return false;
  }
}

// Opens the menu bar's pulldown that holds the entry and clicks the entry, both with the pointer.
// The pulldown follows the pointer in a loop of its own, so the entry is clicked from a timer that
// runs in that loop; whatever the entry starts has run when this returns.
void chooseFromMenuBar(Display* peer, HWND window, const char* entry) {
  HMENU bar = GetMenu(window);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    HMENU pulldown = GetSubMenu(bar, i);
    const int position = pulldown ? menuPosition(pulldown, entry) : -1;
    if (position < 0) continue;
    WhenReady choose([pulldown] { return menuShows(pulldown); },
                     [=] { sendClick(peer, wintest::menuItemPoint(pulldown, position)); });
    sendClick(peer, wintest::menuItemPoint(bar, i));
    settle();
    return;
  }
  ADD_FAILURE() << "no menu entry " << entry;
}

void copyExample(const char* name) {
  std::ifstream in(std::string(QOR_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  ASSERT_TRUE(in) << name;
  std::ofstream(name, std::ios::binary) << in.rdbuf();
}

std::string valueOf(StateTransSem* rules, const char* process, const char* variable) {
  for (int i = 0; i < static_cast<int>(rules->processes().size()); ++i) {
    auto* icon = static_cast<ProcessIcon*>(rules->processes().atIndex(i));
    if (icon->name() != process) continue;
    String value;
    icon->variable(String(variable), value);
    return value.chars();
  }
  return "no process " + std::string(process);
}

TEST(ExampleTriedByAUser, RunSimulationFromTheMenuBarThenStepAndTheStopButtonEmptiesTheConsumer) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  std::vector<std::string> boxes;
  platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  TempDir dir;
  copyExample("example.str");
  copyExample("example.tvx");
  auto* top = new CppTopLevel("example");
  auto* editor = new GraphEditor(top, &class_StateTransSem, String("example.str"), 1, 0, 0, 1, String());
  auto* rules = static_cast<StateTransSem*>(editor->semantic());
  top->moveTo(0, 0);
  wintest::resizeWindow(top->getHWnd(), 600, 500);
  top->show();
  settle();

  std::string filled, afterStop, stateAfterStop;
  WhenReady scenario([&] { return rules->simulStatus() == 1; }, [&] {
    rules->panelTopLevel()->moveTo(604, 0);
    rules->simulTopLevel()->moveTo(0, 520);
    settle();
    for (int step = 0; step < 60 && valueOf(rules, "Consumer", "level") != "3.000000"; ++step)
      clickButton(peer, rules->stepButton());
    filled = valueOf(rules, "Consumer", "level");
    clickPanelIcon(peer, rules->panelKernel(), "Consumer::stop");
    afterStop = valueOf(rules, "Consumer", "level");
    stateAfterStop = valueOf(rules, "Consumer", "state");
    shoot(peer, rules->panelTopLevel()->getHWnd(), "example_user_stopped_panel.png");
    shoot(peer, top->getHWnd(), "example_user_stopped_diagram.png");
    clickButton(peer, rules->quitButton());
  });
  chooseFromMenuBar(peer, top->getHWnd(), "Run Simulation");

  EXPECT_EQ(filled, "3.000000") << "the consumer counts the producer's items";
  EXPECT_EQ(afterStop, "0.000000") << "the panel's stop button emptied the consumer in one step";
  EXPECT_EQ(stateAfterStop, "3.000000");
  EXPECT_EQ(rules->simulStatus(), 0) << "Quit pressed with the pointer ended the run";
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  delete editor;
  delete top;
  platform::setMessageBoxResponder(nullptr);
  XCloseDisplay(peer);
}

}  // namespace

// The simulation windows and the panel link: the diagram's ".tvx" panel opens with the simulation,
// icons named after a process's variables follow them, and its push buttons queue events.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "editor/textedit.h"
#include "gui/istogramma.h"
#include "gui/kernel.h"
#include "gui/labelicon.h"
#include "gui/solidactive.h"
#include "gui/trend.h"
#include "gui/trendline.h"
#include "kelvarin/command.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "sim_panel.h"
#include "statetra/stevent.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "simulated.h"
#include "tests/platform/framing_presenter.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/cback.h"

using namespace sttest;

namespace {

// P: 'Event e;' (no generator: only the panel's button makes it happen). P -> A on e sets s to 2
// and counts n, unless told other actions; A -> A on e counts n.
struct Panelled : PlantEditor {
  explicit Panelled(const char* firstActions = "n += 1; s = 2; w = \"busy\";") {
    writePanel("plant.tvx");
    p = placeIcon<ProcessIcon>(editor, "P", 2, 5, "Event e; Number n = 0; Number s = 0; String w = \"idle\";");
    a = placeIcon<StateIcon>(editor, "A", 12, 5);
    joinIcons(editor, p, a, FloatPoint(6, 5.5f), FloatPoint(12, 5.5f), "e", firstActions);
    joinIcons(editor, a, a, FloatPoint(13, 5), FloatPoint(15, 6), "e", "n += 1;");
  }
  ActiveIcon* icon(const char* name, const Class& kind) {
    OrderedCltn icons(16);
    rules->panelKernel()->getActiveIconsAt(String(name), icons);
    Iterator it(icons);
    while (Object* ob = it.next())
      if (ob->isMemberOf(kind)) return static_cast<ActiveIcon*>(ob);
    return nullptr;
  }
  void press() { icon("P::e", class_CommandIcon)->notifyCallbacks(CommandPress, nil); }

  ProcessIcon* p;
  StateIcon* a;
};

TEST(SimulationPanel, IconsNamedAfterVariablesFollowThemAndAButtonMakesItsEventHappen) {
  Panelled d;
  ASSERT_EQ(d.rules->startSimulation(1), 1);
  ASSERT_EQ(d.rules->panelLoaded(), 1);
  EXPECT_TRUE(IsWindowVisible(d.rules->panelTopLevel()->getHWnd()));
  auto* label = static_cast<LabelIcon*>(d.icon("P::n", class_LabelIcon));
  auto* trend = static_cast<Trend*>(d.icon("P::n", class_Trend));
  auto* bar = static_cast<Istogramma*>(d.icon("P::n", class_Istogramma));
  auto* box = static_cast<FixedBox*>(d.icon("P::s", class_FixedBox));
  ASSERT_TRUE(label && trend && bar && box);
  EXPECT_EQ(label->labelText(), "") << "declared values are not pushed";
  // Idle: the button queues P::e now and steps, which takes it and fires.
  d.press();
  EXPECT_EQ(d.p->currentState(), d.a);
  EXPECT_EQ(label->labelText(), "1.000000");
  EXPECT_EQ(trend->line().count(), 1);
  EXPECT_EQ(trend->line().lastValue(), 1);
  EXPECT_EQ(bar->getValue(), 1);
  EXPECT_EQ(box->getValue(), 2);
  // During Go the event only waits in the queue.
  d.rules->setStepMode(0);
  d.press();
  EXPECT_EQ(d.rules->eventQueueListing(), "           0 -> P::e\n");
  EXPECT_EQ(label->labelText(), "1.000000");
  d.rules->setStepMode(1);
  Cback cb;
  d.rules->stepPressed(cb);
  EXPECT_EQ(label->labelText(), "2.000000");
  EXPECT_EQ(trend->line().count(), 2);
  // The stop deletes the panel's icons; the next start reads the file again.
  d.rules->stopSimulation();
  EXPECT_EQ(d.rules->panelKernel()->activeIcons().size(), 0u);
  ASSERT_EQ(d.rules->startSimulation(0), 1);
  EXPECT_EQ(d.rules->panelKernel()->activeIcons().size(), 7u);
}

TEST(SimulationPanel, AStringVariableGoesToLabelsOnly) {
  Panelled d;
  ASSERT_EQ(d.rules->startSimulation(0), 1);
  auto* label = static_cast<LabelIcon*>(d.icon("P::w", class_LabelIcon));
  auto* box = static_cast<FixedBox*>(d.icon("P::w", class_FixedBox));
  const double before = box->getValue();
  d.press();
  EXPECT_EQ(label->labelText(), "busy");
  EXPECT_EQ(box->getValue(), before);
}

TEST(SimulationWindow, ControlsFollowTheRunAndTheActionsMenuDrivesIt) {
  Panelled d;
  ASSERT_EQ(d.rules->startSimulation(1), 1);
  EXPECT_EQ(enabledControls(*d.rules), "Step Go Quit | Step Go Quit") << "after a start";
  EXPECT_EQ(d.rules->timeField()->getText(), "        0");
  d.press();
  EXPECT_EQ(enabledControls(*d.rules), "Step Go Quit | Step Go Restart Quit") << "after a step";
  // The "Step" entry steps as the button does: P::e queued at 0 is taken.
  d.rules->eventQueue().add(new StateTransEvent(String("P::e"), 3.5));
  choose(d.rules->actionsMenu(), "Step");
  EXPECT_EQ(d.rules->timeField()->getText(), "      3.5");
  String n;
  d.p->variable(String("n"), n);
  EXPECT_EQ(n, "2.000000");
  choose(d.rules->actionsMenu(), "Restart");
  EXPECT_EQ(d.rules->timeField()->getText(), "        0");
  EXPECT_EQ(d.p->currentState(), d.p);
  EXPECT_EQ(enabledControls(*d.rules), "Step Go Quit | Step Go Quit") << "after a restart";
  // A second "Run Simulation" only brings the window to the front.
  EXPECT_EQ(d.rules->runSimulation(), 0);
  EXPECT_EQ(d.rules->simulStatus(), 1);
}

// A run's windows open by their own diagram wherever it was moved: the control window at its
// left just below its menu bar, the panel clear of the control window, both whole on the screen,
// each with the frame a window manager puts round it: twm's title bars covered the diagram's menu
// bar and half of the control window's buttons.
TEST(SimulationWindow, TheRunsWindowsOpenByTheirDiagramClearOfItsMenuBarAndOfEachOthersFrames) {
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed by a window manager" : "no window manager");
    std::optional<wmtest::FramedByAManager> manager;
    if (framed) manager.emplace();
    Panelled d;
    HWND diagram = d.top->getHWnd();
    d.top->show();
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    struct Place {
      int x, y;
      bool atItsCorner;
    };
    // The last lies so near the bottom right that the windows are kept on the screen.
    const Place places[] = {{0, 0, true}, {420, 240, true}, {60, 40, true}, {screenW - 200, screenH - 120, false}};
    Cback cb;
    for (const Place& place : places) {
      SetWindowPos(diagram, nullptr, place.x, place.y, 700, 500, SWP_NOZORDER);
      POINT barBottom{0, 0};
      ClientToScreen(diagram, &barBottom);
      ASSERT_EQ(d.rules->startSimulation(1), 1);
      ASSERT_EQ(d.rules->panelLoaded(), 1);
      const RECT control = wmtest::framedRect(d.rules->simulTopLevel()->getHWnd());
      const RECT panel = wmtest::framedRect(d.rules->panelTopLevel()->getHWnd());
      RECT both{};
      const std::string where = std::to_string(place.x) + "," + std::to_string(place.y);
      if (place.atItsCorner) {
        // The diagram's frame may reach past the screen's edge; the control window's does not.
        EXPECT_EQ(control.left, std::max<LONG>(0, wmtest::framedRect(diagram).left)) << where;
        EXPECT_EQ(control.top, barBottom.y) << where;
      }
      EXPECT_FALSE(IntersectRect(&both, &control, &panel)) << where;
      for (const RECT& r : {control, panel}) {
        EXPECT_GE(r.left, 0) << where;
        EXPECT_GE(r.top, 0) << where;
        EXPECT_LE(r.right, screenW) << where;
        EXPECT_LE(r.bottom, screenH) << where;
      }
      d.rules->quitPressed(cb);
    }
  }
}

// Where the window stands in the stacking of the top levels, 0 on top.
int stackingPlace(HWND window) {
  int place = 0;
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT), ++place)
    if (h == window) return place;
  return -1;
}

// The box of a run-time error, answered with OK, handed the activation back to the diagram, which
// came up over its own run's windows; they must stay above it, as they do when each run starts.
TEST(SimulationWindow, TheRunsWindowsStayAboveTheirDiagramAfterAnErrorsBoxAndAtEveryStart) {
  // m is not declared: the error shows when P -> A fires.
  Panelled d("m = 1;");
  d.top->show();
  HWND diagram = d.top->getHWnd();
  Cback cb;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int panelAtStart = -1, controlAtStart = -1, panelAfterBox = -1, controlAfterBox = -1, diagramAfterBox = -1;
    Timed start(5, [&] {
      panelAtStart = stackingPlace(d.rules->panelTopLevel()->getHWnd()) - stackingPlace(diagram);
      controlAtStart = stackingPlace(d.rules->simulTopLevel()->getHWnd()) - stackingPlace(diagram);
      platform::setMessageBoxResponder(nullptr);
      wintest::whenIdle({[] { wintest::pressKey(VK_RETURN); }});
      d.press();
    });
    Timed quit(20, [&] {
      panelAfterBox = stackingPlace(d.rules->panelTopLevel()->getHWnd());
      controlAfterBox = stackingPlace(d.rules->simulTopLevel()->getHWnd());
      diagramAfterBox = stackingPlace(diagram);
      d.rules->quitPressed(cb);
    });
    d.rules->runSimulation();
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
    EXPECT_LT(panelAtStart, 0);
    EXPECT_LT(controlAtStart, 0);
    EXPECT_LT(panelAfterBox, diagramAfterBox);
    EXPECT_LT(controlAfterBox, diagramAfterBox);
  }
}

// After a run-time error, whether a step or Go met it, the controls show what can be done: Go,
// Quit and the "Restart" entry (the Step button stays greyed, as after any error). Go then waits
// for events that the failed firing did not queue again, and "Stop" ends it.
TEST(SimulationWindow, ControlsAfterARunTimeErrorShowWhatCanBeDone) {
  for (const bool inGo : {false, true}) {
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
    StateIcon* a = s.state("A", 12, 5);
    // m is not declared: the error shows when the transition first fires.
    s.transition(p, a, "tick", "m = 1;");
    Cback cb;
    std::string afterError, duringGo, afterStop;
    Timed fail(5, [&] {
      if (inGo)
        s.rules->goPressed(cb);
      else
        s.rules->stepPressed(cb);
    });
    Timed go(10, [&] {
      afterError = enabledControls(*s.rules);
      s.rules->goPressed(cb);
    });
    Timed look(30, [&] { duringGo = enabledControls(*s.rules); });
    Timed stop(35, [&] {
      s.rules->stepPressed(cb);
      afterStop = enabledControls(*s.rules);
    });
    Timed quit(60, [&] { s.rules->quitPressed(cb); });
    s.rules->runSimulation();
    ASSERT_EQ(s.boxes.size(), 1u) << inGo;
    EXPECT_EQ(s.boxes[0].rfind("Syntax error in process P", 0), 0u) << s.boxes[0];
    EXPECT_EQ(afterError, "Go Quit | Go Restart Quit") << inGo;
    EXPECT_EQ(duringGo, "Stop | Step") << inGo;
    EXPECT_EQ(afterStop, "Step Go Quit | Step Go Restart Quit") << inGo;
    EXPECT_EQ(s.rules->simulStatus(), 0) << inGo;
  }
}

// A double click during a run opens a listing once; it is refreshed after each firing and
// closing it forgets it.
TEST(SimulationWindow, ListingWindowsOpenOnceAndFollowTheRun) {
  Panelled d;
  ASSERT_EQ(d.rules->startSimulation(0), 1);
  d.rules->openIcon(d.p);
  d.rules->openIcon(d.p);
  d.rules->openIcon(d.rules->title());
  d.rules->openIcon(d.a);
  EXPECT_EQ(d.rules->openListings().size(), 2u);
  auto text = [&](const char* title) { return listingShown(d.editor, title); };
  EXPECT_EQ(text("P"), "n               0\ns               0\nw               idle\n");
  EXPECT_EQ(text("Event Queue"), "");
  d.rules->setStepMode(0);
  d.press();
  EXPECT_EQ(text("Event Queue"), "") << "queued by a button, shown at the next refresh";
  d.rules->setStepMode(1);
  Cback cb;
  d.rules->stepPressed(cb);
  EXPECT_EQ(text("P"), "n               1.000000\ns               2.000000\nw               busy\n");
  // Stopped and started again, the open windows show the new start.
  d.rules->stopSimulation();
  ASSERT_EQ(d.rules->startSimulation(0), 1);
  EXPECT_EQ(text("P"), "n               0\ns               0\nw               idle\n");
}

}  // namespace

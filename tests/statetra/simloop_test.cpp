// Two diagrams simulating at once, the second run's loop opened inside the first's: each run ends
// by its own Quit or its diagram's close box whichever loop is the innermost, its diagram is free
// at once, and the other run goes on. Each run's Go, Stop and run-time errors are its own too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/graphgui.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/loop.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "simulated.h"
#include "statetra/simloop.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/error.h"

using namespace sttest;

namespace {

const char kEndQuestion[] = "A simulation of this diagram is running\n\nQuit the simulation ?";

// A diagram whose process P counts its ticks of 5.
struct Ticking : Simulated {
  Ticking() {
    ProcessIcon* p = process("P", 5, "Event tick = 5; Number n = 0;");
    selfLoop(p, "tick", "n += 1;");
  }
  GraphEdtGui* window() { return editor->window(); }
  void go() {
    Cback cb;
    rules->goPressed(cb);
  }
  void stop() {
    Cback cb;
    rules->stepPressed(cb);
  }
  void closeBox() { rules->simulTopLevel()->notifyCallbacks(WindowManagerCloseRequest, nullptr); }
  bool going() { return rules->stepMode() == 0; }
  bool running() { return rules->simulStatus() > 0; }
  bool shown() { return IsWindowVisible(rules->simulTopLevel()->getHWnd()) != 0; }
  // The diagram takes the user's edits: no critical action, and Select All meets no refusal.
  bool free(std::vector<std::string>& boxes) {
    const size_t before = boxes.size();
    choose(window()->editMenu(), "Select All");
    return window()->criticalAction() == 0 && boxes.size() == before;
  }
};

enum class Ending { QuitEntry, CloseBox };

struct Case {
  const char* what;
  bool firstIsOuter;
  // The outer run is in Go when the inner one starts: its Go waits under the inner loop.
  bool outerGoing;
  Ending ending;
};

// The outer run ends while the inner one runs Go. Its windows go and its diagram is free at once:
// edits, a new run (ended again at once, its loop being the innermost) and New. The inner run
// goes on and ends by its own Quit; then every loop has returned.
TEST(TwoSimulations, TheOuterRunEndedWhileTheInnerRunsGoEndsAndFreesItsDiagram) {
  const Case cases[] = {
      {"first diagram outer, Quit entry", true, false, Ending::QuitEntry},
      {"second diagram outer, Quit entry", false, false, Ending::QuitEntry},
      {"close box", true, false, Ending::CloseBox},
      {"outer in Go, close box", true, true, Ending::CloseBox},
  };
  for (const Case& c : cases) {
    Ticking first, second;
    Ticking& outer = c.firstIsOuter ? first : second;
    Ticking& inner = c.firstIsOuter ? second : first;
    std::vector<std::string> boxes;
    // Return presses the default button: the question's keeps the run.
    int keepsByDefault = 0;
    platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT type) {
      boxes.push_back(text);
      keepsByDefault += (type & MB_DEFMASK) == MB_DEFBUTTON2;
      return IDOK;
    });
    struct Seen {
      bool outerRunning = true, outerShown = true, outerFree = false, innerRunning = false, innerGoing = false;
      bool againRunning = false, againEnded = false, cleared = false;
      double innerTime = 0;
    } seen;
    Timed outerGo(5, [&] {
      if (c.outerGoing) outer.go();
    });
    Timed innerRun(10, [&] { choose(inner.window()->optionMenu(), "Run Simulation"); });
    Timed innerGo(15, [&] { inner.go(); });
    Timed end(20, [&] {
      if (c.ending == Ending::QuitEntry)
        choose(outer.rules->actionsMenu(), "Quit");
      else
        outer.window()->fileMenu()->notifyCallbacks(FileMenuKill, nullptr);
    });
    Timed look(25, [&] {
      seen.outerRunning = outer.running();
      seen.outerShown = outer.shown();
      seen.outerFree = outer.free(boxes);
      seen.innerRunning = inner.running();
      seen.innerGoing = inner.rules->stepMode() == 0;
      seen.innerTime = inner.rules->simulTime();
    });
    Timed again(30, [&] {
      choose(outer.window()->optionMenu(), "Run Simulation");
      seen.againEnded = !outer.running() && outer.window()->criticalAction() == 0;
    });
    Timed againQuit(35, [&] {
      seen.againRunning = outer.running();
      choose(outer.rules->actionsMenu(), "Quit");
    });
    Timed fresh(40, [&] {
      PulldownMenu* files = outer.window()->fileMenu()->menu();
      files->notifyCallbacks(WinWmMenuSelect, new CallData(1L));  // New
      seen.cleared = outer.rules->processes().size() == 0;
    });
    Timed innerStop(60, [&] { inner.stop(); });
    Timed innerQuit(80, [&] { choose(inner.rules->actionsMenu(), "Quit"); });
    const int level = loopLevel();
    choose(outer.window()->optionMenu(), "Run Simulation");
    EXPECT_EQ(loopLevel(), level) << c.what;
    EXPECT_FALSE(seen.outerRunning) << c.what;
    EXPECT_FALSE(seen.outerShown) << c.what;
    EXPECT_TRUE(seen.outerFree) << c.what;
    EXPECT_TRUE(seen.innerRunning) << c.what;
    EXPECT_TRUE(seen.innerGoing) << c.what;
    EXPECT_TRUE(seen.againRunning) << c.what << ": Run Simulation again";
    EXPECT_TRUE(seen.againEnded) << c.what << ": its Quit returned at once";
    EXPECT_TRUE(seen.cleared) << c.what << ": New";
    EXPECT_GT(inner.rules->simulTime(), seen.innerTime) << c.what << ": the inner run went on";
    for (Ticking* d : {&first, &second}) {
      EXPECT_FALSE(d->running()) << c.what;
      EXPECT_EQ(d->window()->criticalAction(), 0) << c.what;
    }
    const std::vector<std::string> expected =
        c.ending == Ending::CloseBox ? std::vector<std::string>{kEndQuestion} : std::vector<std::string>{};
    EXPECT_EQ(boxes, expected) << c.what;
    EXPECT_EQ(keepsByDefault, static_cast<int>(expected.size())) << c.what;
  }
}

// Both runs in Go advance together whichever loop is the innermost; Stop, or the close box, of
// either stops that run at once while the other goes on; each then quits and frees its diagram.
TEST(TwoSimulations, BothRunsGoAtOnceAndEachStopsAtOnce) {
  struct Stopping {
    const char* what;
    bool outerFirst;
    bool byCloseBox;
  };
  const Stopping cases[] = {
      {"outer stopped first by Stop", true, false},
      {"inner stopped first by Stop", false, false},
      {"outer stopped first by its close box", true, true},
      {"inner stopped first by its close box", false, true},
  };
  for (const Stopping& c : cases) {
    Ticking outer, inner;
    Ticking& first = c.outerFirst ? outer : inner;
    Ticking& second = c.outerFirst ? inner : outer;
    struct Seen {
      double outer50 = 0, inner50 = 0, outer100 = 0, inner100 = 0;
      double firstAtStop = 0, firstLater = 0, secondAtStop = 0, secondLater = 0;
      bool firstGoingAfterStop = true, secondGoingAfterStop = false, secondGoingAfterQuit = false;
      std::string firstControls;
      bool firstFree = false;
    } seen;
    std::vector<std::string> boxes;
    Timed outerGo(5, [&] { outer.go(); });
    Timed innerRun(10, [&] { choose(inner.window()->optionMenu(), "Run Simulation"); });
    Timed innerGo(15, [&] { inner.go(); });
    Timed at50(50, [&] {
      seen.outer50 = outer.rules->simulTime();
      seen.inner50 = inner.rules->simulTime();
    });
    Timed stopFirst(100, [&] {
      seen.outer100 = outer.rules->simulTime();
      seen.inner100 = inner.rules->simulTime();
      if (c.byCloseBox)
        first.closeBox();
      else
        first.stop();
      seen.firstGoingAfterStop = first.going();
      seen.secondGoingAfterStop = second.going();
      seen.firstControls = enabledControls(*first.rules);
      seen.firstAtStop = first.rules->simulTime();
      seen.secondAtStop = second.rules->simulTime();
    });
    Timed quitFirst(150, [&] {
      seen.firstLater = first.rules->simulTime();
      choose(first.rules->actionsMenu(), "Quit");
    });
    Timed lookFirst(170, [&] {
      seen.firstFree = !first.running() && first.window()->criticalAction() == 0 && first.free(boxes);
    });
    Timed endSecond(200, [&] {
      seen.secondLater = second.rules->simulTime();
      seen.secondGoingAfterQuit = second.going();
      second.stop();
      choose(second.rules->actionsMenu(), "Quit");
    });
    const int level = loopLevel();
    choose(outer.window()->optionMenu(), "Run Simulation");
    EXPECT_EQ(loopLevel(), level) << c.what;
    EXPECT_GT(seen.outer100, seen.outer50) << c.what << ": the outer run went on under the inner loop";
    EXPECT_GT(seen.inner100, seen.inner50) << c.what;
    EXPECT_FALSE(seen.firstGoingAfterStop) << c.what;
    EXPECT_EQ(seen.firstControls, "Step Go Quit | Step Go Restart Quit") << c.what;
    EXPECT_EQ(seen.firstLater, seen.firstAtStop) << c.what << ": stopped at once";
    EXPECT_TRUE(seen.secondGoingAfterStop) << c.what;
    EXPECT_GT(seen.secondLater, seen.secondAtStop) << c.what << ": the other run went on";
    EXPECT_TRUE(seen.secondGoingAfterQuit) << c.what;
    EXPECT_TRUE(seen.firstFree) << c.what;
    for (Ticking* d : {&outer, &inner}) {
      EXPECT_FALSE(d->running()) << c.what;
      EXPECT_EQ(d->window()->criticalAction(), 0) << c.what;
    }
    EXPECT_TRUE(boxes.empty()) << c.what;
  }
}

// A run-time error of the outer run, met by its Go or a Step under the inner run's loop, goes to
// the outer run's windows; the inner run's controls are left as they were.
TEST(TwoSimulations, AnErrorOfTheOuterRunUnderTheInnerLoopIsItsOwn) {
  for (const bool inGo : {true, false}) {
    Ticking outer, inner;
    // Q -> A at 5, A's self-loop fails at 10.
    ProcessIcon* p = outer.process("Q", 9, "Event tick = 5; Number n = 0;");
    StateIcon* a = outer.state("A", 12, 9);
    outer.transition(p, a, "tick", "n += 1;");
    outer.selfLoop(a, "tick", "n += 1; n = (;");
    std::vector<std::string> boxes;
    platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    std::string outerControls, innerControls;
    bool outerGoing = true;
    Timed innerRun(5, [&] { choose(inner.window()->optionMenu(), "Run Simulation"); });
    Timed drive(10, [&] {
      if (inGo) {
        outer.go();
      } else {
        for (int i = 0; i < 10 && boxes.empty(); ++i) outer.step();
      }
    });
    Timed look(100, [&] {
      outerControls = enabledControls(*outer.rules);
      innerControls = enabledControls(*inner.rules);
      outerGoing = outer.going();
      choose(inner.rules->actionsMenu(), "Quit");
      choose(outer.rules->actionsMenu(), "Quit");
    });
    choose(outer.window()->optionMenu(), "Run Simulation");
    ASSERT_EQ(boxes.size(), 1u) << inGo;
    EXPECT_NE(boxes[0].find("error in process Q"), std::string::npos) << boxes[0];
    EXPECT_EQ(outerControls, "Go Quit | Go Restart Quit") << inGo;
    EXPECT_FALSE(outerGoing) << inGo;
    EXPECT_EQ(innerControls, "Step Go Quit | Step Go Quit") << inGo;
    EXPECT_FALSE(outer.running()) << inGo;
    EXPECT_FALSE(inner.running()) << inGo;
    platform::setMessageBoxResponder(nullptr);
  }
}

std::vector<std::string>& loggedErrors() {
  static std::vector<std::string> logged;
  return logged;
}

// A loop that returns before one opened inside it breaks the levels' order: that is logged, not
// thrown out of the destructor, and the levels left stay in order.
TEST(SimulationLoopLevels, ALoopClosedOutOfTurnIsLoggedWithoutThrowing) {
  loggedErrors().clear();
  const LogHook previous = setLogHook([](int severity, const char* message) {
    if (severity == ERROR_SEVERITY) loggedErrors().push_back(message);
    return 1;
  });
  auto* outer = new SimulationLoop;
  auto* inner = new SimulationLoop;
  delete outer;
  EXPECT_EQ(loggedErrors(), std::vector<std::string>{"A simulation's loop was closed out of turn"});
  delete inner;
  { SimulationLoop again; }
  EXPECT_EQ(loggedErrors().size(), 1u) << "the inner loop was left the innermost";
  setLogHook(previous);
}

}  // namespace

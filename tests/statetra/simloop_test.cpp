// Two diagrams simulating at once, the second run's loop opened inside the first's: each run ends
// by its own Quit or its diagram's close box whichever loop is the innermost, its diagram is free
// at once, and the other run goes on.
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
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "zun/calldata.h"
#include "zun/cback.h"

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
    // Go takes the Stop at its next look at the windows, every 10 ms.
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

}  // namespace

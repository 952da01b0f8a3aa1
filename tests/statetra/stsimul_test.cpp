// The simulator engine on whole diagrams in a headless diagram editor, step by step: after every
// Step the event-queue listing, the clock field and the process listings are compared exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/graphgui.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/pulldown.h"
#include "zun/calldata.h"
#include "kelvarin/loop.h"
#include "kelvarin/motifmen.h"
#include "zun/integer.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "statetra/stevent.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "simulated.h"
#include "zun/cback.h"

using namespace sttest;

namespace {

struct Expected {
  std::string queue;
  std::string clock;
};

void expectSteps(Simulated& s, const std::vector<Expected>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) s.step();
    EXPECT_EQ(s.queue(), steps[i].queue) << "after step " << i;
    EXPECT_EQ(s.clock(), steps[i].clock) << "after step " << i;
  }
}

// 'Event tick = 5;' queues P::tick at 0 + 5 (the constant interval) when the start reschedules P,
// whose rule 'tick' awaits it; the queue lists "%12g" of 5, the clock "%9g" of 0. Step 1: the
// pass over P finds no rule holding (the current event is "START__SIM"), the pass ends, P::tick
// is taken at 5 (counter 1, average 5, next interval 5), P fires into A, n += 1 gives "1.000000"
// and A's rule awaits P::tick again at 5 + 5. Each later step takes the event and fires once.
TEST(SimulatorEngine, ACycleEventDrivesASelfLoop) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "tick", "n += 1;");
  s.selfLoop(a, "tick", "n += 1;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  EXPECT_EQ(p->currentState(), p);
  expectSteps(s, {{"           5 -> P::tick\n", "        0"},
                  {"          10 -> P::tick\n", "        5"},
                  {"          15 -> P::tick\n", "       10"}});
  EXPECT_EQ(p->currentState(), a);
  EXPECT_EQ(s.variable(p, "n"), "2.000000");
  EXPECT_EQ(s.listing(p),
            "n               2.000000\n"
            "tick                 2       5       5       5       5\n");
  s.rules->stopSimulation();
  EXPECT_EQ(p->currentState(), p);
  EXPECT_EQ(p->variables().size(), 0u);
  EXPECT_EQ(s.queue(), "");
}

// Src's first tick comes at 2: it fires (k 1), raises Src::go at 2 + k + 1 = 4 and, awaiting tick
// again, queues it at 4 after go (equal times keep their order). Dst awaits nothing ("::" hides
// the name after it), but its rule 'Src::go' holds in the pass after Src::go is taken at 4:
// got = now() = 4. Step 3 takes tick at 4: k 2, go at 4 + 3 = 7, tick at 6. Step 4: tick at 6,
// k 3, go at 10, tick at 8.
TEST(SimulatorEngine, AProcessReactsToAnEventAnotherRaises) {
  Simulated s;
  const char* raise = "k += 1; raise(go, k + 1);";
  ProcessIcon* src = s.process("Src", 5, "Event go; Event tick = 2; Number k = 0;");
  ProcessIcon* dst = s.process("Dst", 15, "Number got = 0;");
  StateIcon* s1 = s.state("S1", 12, 5);
  StateIcon* d1 = s.state("D1", 12, 15);
  s.transition(src, s1, "tick", raise);
  s.selfLoop(s1, "tick", raise);
  s.transition(dst, d1, "Src::go", "got = now();");
  s.selfLoop(d1, "Src::go", "got = now();");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  expectSteps(s, {{"           2 -> Src::tick\n", "        0"},
                  {"           4 -> Src::go\n           4 -> Src::tick\n", "        2"},
                  {"           4 -> Src::tick\n", "        4"},
                  {"           6 -> Src::tick\n           7 -> Src::go\n", "        4"},
                  {"           7 -> Src::go\n           8 -> Src::tick\n          10 -> Src::go\n", "        6"}});
  EXPECT_EQ(s.listing(dst), "got             4.000000\n");
  EXPECT_EQ(s.variable(src, "k"), "3.000000");
  EXPECT_EQ(dst->currentState(), d1);
}

// Events that a rescheduling queues again at one time leave in the order they were queued in
// before, whatever the order of the declarations or of the awaiting rule. The start queues a and
// b (the rule's order) and go at 1; go fires P into A, whose rule rescales a and b so that both
// come out at 3: 1 + (6 - 1) / 2.5 and 1 + (4 - 1) / 1.5, the earlier-queued of them first.
TEST(SimulatorEngine, EventsRescheduledToOneTimeKeepTheirQueueOrder) {
  struct Case {
    const char* declarations;
    const char* rescaling;
    const char* queued;
  };
  const Case cases[] = {
      {"Event a = 6; Event b = 4; Event go = 1;", "a:2.5 & b:1.5", "           3 -> P::b\n           3 -> P::a\n"},
      {"Event a = 4; Event b = 6; Event go = 1;", "b:2.5 & a:1.5", "           3 -> P::a\n           3 -> P::b\n"},
  };
  for (const Case& c : cases) {
    Simulated s;
    ProcessIcon* p = s.process("P", 5, c.declarations);
    StateIcon* a = s.state("A", 12, 5);
    s.transition(p, a, "(a & b) | go");
    s.selfLoop(a, c.rescaling);
    ASSERT_EQ(s.rules->startSimulation(1), 1);
    s.step();
    EXPECT_EQ(s.queue(), c.queued) << c.declarations;
    EXPECT_EQ(s.clock(), "        1");
  }
}

// 'Event e = Exp(4);' is seeded with 4,000,000: the generator's raw values 1942933817,
// 542636938, 1466399795 give the intervals 100097, 1375611, 381486 millionths of 1, times 4:
// 0.400388 (drawn when declared), 5.502444, 1.525944. The start's rule 'e:0 | go' awaits e with
// the scale 0 (taken as 1e-100: e lies at 0.400388e100, "stopped") and go (constant 3). Step 1
// takes go at 3 and fires into A, whose rule 'e:2' rescales e to 3 + (0.400388e100 - 3) x 1e-100
// / 2 = 3.200194; go is not awaited and is not queued again. Step 2 takes e (average 0.400388,
// min 0.400388, max 4, next interval 5.502444), fires into B, whose rule 'e & 0' awaits e with
// scale 1 at 3.200194 + 5.502444 = 8.702638. Step 3 takes e and fires nothing, so e is not queued
// again; step 4 finds the queue empty and the clock stays.
TEST(SimulatorEngine, AnExponentialEventIsSuspendedScaledAndNotRequeuedWhenNothingFires) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event e = Exp(4); Event go = 3;");
  StateIcon* a = s.state("A", 12, 5);
  StateIcon* b = s.state("B", 22, 5);
  s.transition(p, a, "e:0 | go");
  s.transition(a, b, "e:2");
  s.selfLoop(b, "e & 0");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  expectSteps(s, {{"           3 -> P::go\n     stopped -> P::e\n", "        0"},
                  {"     3.20019 -> P::e\n", "        3"},
                  {"     8.70264 -> P::e\n", "  3.20019"},
                  {"", "  8.70264"},
                  {"", "  8.70264"}});
  EXPECT_EQ(s.rules->currentEvent(), "");
  EXPECT_EQ(p->currentState(), b);
  EXPECT_EQ(s.listing(p),
            "e                    2 2.95142 1.52594 0.400388 5.50244\n"
            "go                   1       3       3       3       3\n");
}

// A restart seeds every generator again: the same intervals and the same built-in values.
TEST(SimulatorEngine, ARestartRepeatsTheSameSequence) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event e = Exp(2); Number x = 0;");
  s.selfLoop(p, "e", "x = randomE();");
  auto run = [&] {
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
      seen.push_back(s.queue() + s.clock() + "\n" + s.listing(p));
      s.step();
    }
    return seen;
  };
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  const std::vector<std::string> first = run();
  s.rules->stopSimulation();
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  EXPECT_EQ(s.clock(), "        0");
  EXPECT_EQ(run(), first);
  EXPECT_NE(first[1], first[2]) << "the steps do move on";
}

TEST(SimulatorEngine, ADeclarationsErrorUndoesTheStartCompletely) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event t = 1; Number n = 0;");
  ProcessIcon* q = s.process("Q", 15, "Number m = ;");
  s.selfLoop(p, "t", "n += 1;");
  EXPECT_EQ(s.rules->startSimulation(1), 0);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0], "Syntax error in process Q\n\n Expected: Number\n\n Was: ;\n\n Rest Of Line\n");
  EXPECT_EQ(s.rules->simulStatus(), 0);
  EXPECT_EQ(p->variables().size(), 0u) << "the first process's variables go again";
  EXPECT_EQ(s.rules->cycleEvents().size(), 0u);
  EXPECT_EQ(s.rules->eventQueue().size(), 0u);
  EXPECT_EQ(p->currentState(), p);
  EXPECT_FALSE(IsWindowVisible(s.rules->simulTopLevel()->getHWnd()));
  // Corrected, the diagram starts afresh.
  setRows(*q, {nullptr, nullptr, "Number m = 2;"});
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  EXPECT_TRUE(IsWindowVisible(s.rules->simulTopLevel()->getHWnd()));
  EXPECT_EQ(s.queue(), "           1 -> P::t\n");
  EXPECT_EQ(s.listing(q), "m               2\n");
}

// An empty rule holds: the process fires in the first step, before any event is taken.
TEST(SimulatorEngine, AnEmptyRuleFiresBeforeAnyEvent) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event t = 1; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "", "n = 7;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  EXPECT_EQ(s.queue(), "") << "no rule of P names t";
  s.step();
  EXPECT_EQ(p->currentState(), a);
  EXPECT_EQ(s.variable(p, "n"), "7.000000");
  EXPECT_EQ(s.rules->currentEvent(), "START__SIM");
  s.step();
  EXPECT_EQ(s.rules->currentEvent(), "") << "the queue was empty at the end of the pass";
}

TEST(SimulatorEngine, ListingsPadOrCutNamesAndListOnlyCycleEvents) {
  Simulated s;
  ProcessIcon* p = s.process(
      "P", 5, "Number temperature = 21.5; String abcdefghijklmnopqrst = \"x y\"; Event raised; Event e = 2.5;");
  s.selfLoop(p, "e:0", "");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  EXPECT_EQ(s.listing(p),
            "abcdefghijklmno x y\n"
            "e                    0     2.5     2.5     2.5     2.5\n"
            "temperature     21.5\n");
  EXPECT_EQ(s.queue(), "     stopped -> P::e\n");
}

// "Go" fires, waiting 1 ms after each firing, until "Stop" (the relabelled Step button); "Quit"
// then leaves the simulation's loop. Each firing is one tick of 5.
TEST(SimulatorEngine, GoRunsUntilStopAndQuitEndsTheLoop) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  s.selfLoop(p, "tick", "n += 1;");
  Cback cb;
  std::string labelDuringGo;
  int goEnabledDuringGo = -1;
  Timed go(5, [&] { s.rules->goPressed(cb); });
  Timed look(20, [&] {
    labelDuringGo = s.rules->stepButton()->getLabel().chars();
    goEnabledDuringGo = IsWindowEnabled(s.rules->goButton()->getHWnd());
  });
  Timed stop(50, [&] { s.rules->stepPressed(cb); });
  Timed quit(60, [&] { s.rules->quitPressed(cb); });
  const int level = loopLevel();
  s.editor->semantic()->menuCommand(String("Run Simulation"));
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(labelDuringGo, "Stop");
  EXPECT_EQ(goEnabledDuringGo, 0);
  EXPECT_EQ(s.rules->stepButton()->getLabel(), "Step");
  EXPECT_EQ(s.rules->simulStatus(), 0);
  EXPECT_FALSE(IsWindowVisible(s.rules->simulTopLevel()->getHWnd()));
  const double fired = s.rules->simulTime() / 5;
  EXPECT_GT(fired, 20) << "about one firing a millisecond for 45 ms";
  EXPECT_LT(fired, 50);
}

// During "Go" the listing windows and the clock follow the run, a few times a second rather than
// after every firing; once Go stops they show exactly where it stopped.
TEST(SimulatorEngine, GoShowsTheRunAsItGoesAndWhereItStopped) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  s.selfLoop(p, "tick", "n += 1;");
  struct Look {
    std::string queue, listing, clock;
  };
  auto look = [&] { return Look{listingShown(s.editor, "Event Queue"), listingShown(s.editor, "P"), s.clock()}; };
  auto run = [&] {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%9g", s.rules->simulTime());
    return Look{s.queue(), s.listing(p), clock};
  };
  Cback cb;
  std::vector<double> shownTimes, runTimes;
  Look afterStop, runAfterStop;
  Timed go(5, [&] {
    s.rules->openIcon(p);
    s.rules->openIcon(s.rules->title());
    s.rules->goPressed(cb);
  });
  auto during = [&] {
    shownTimes.push_back(std::stod(look().clock));
    runTimes.push_back(s.rules->simulTime());
  };
  Timed first(150, during), second(300, during);
  Timed stop(400, [&] { s.rules->stepPressed(cb); });
  Timed after(410, [&] {
    afterStop = look();
    runAfterStop = run();
  });
  Timed quit(420, [&] { s.rules->quitPressed(cb); });
  s.editor->semantic()->menuCommand(String("Run Simulation"));
  ASSERT_EQ(shownTimes.size(), 2u);
  EXPECT_GT(shownTimes[0], 0) << "shown during Go";
  EXPECT_GT(shownTimes[1], shownTimes[0]) << "followed during Go";
  for (size_t i = 0; i < 2; ++i) EXPECT_LE(shownTimes[i], runTimes[i]);
  EXPECT_EQ(afterStop.queue, runAfterStop.queue);
  EXPECT_EQ(afterStop.listing, runAfterStop.listing);
  EXPECT_EQ(afterStop.clock, runAfterStop.clock);
}

// Each firing of the process it hears moves the clock on as a firing costing that much would;
// past `until` the firings cost nothing again, so that a turn of Go that waits for its pace to
// pass the clock ends at last. Each run of the loop's probe timer, of the shortest period timers
// take, notes the gap since the one before.
struct CostlyFirings {
  uint64_t cost = 0;
  uint64_t until = 0;
  uint64_t lastServed = 0;
  uint64_t longestGap = 0;
};
CostlyFirings costlyFirings;

int chargeFiring(Cback&) {
  if (wintest::now() < costlyFirings.until) wintest::advanceClock(costlyFirings.cost);
  return 0;
}

void CALLBACK loopServed(HWND, UINT, UINT_PTR, DWORD) {
  costlyFirings.longestGap = std::max(costlyFirings.longestGap, wintest::now() - costlyFirings.lastServed);
  costlyFirings.lastServed = wintest::now();
}

// Go on a diagram whose firings cost more than its pace of one a millisecond: its first turn,
// run by the Go button, froze the program, since the pace fell further behind the clock at every
// firing. Go serves the loop between short turns, a Stop asked for a second later acts at once,
// and the firings fill that second: as many as fit in it, and the one the Stop completes. Cheap
// firings keep the pace.
TEST(SimulatorEngine, GoWhoseFiringsCostMoreThanItsPaceServesTheLoopAndStopsAtOnce) {
  struct Case {
    uint64_t cost;
    double fewestFirings, mostFirings;
  };
  const Case cases[] = {{2, 450, 501}, {25, 36, 41}, {0, 900, 1020}};
  for (const Case& c : cases) {
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event tick = 1; Number k = 0;");
    s.selfLoop(p, "tick", "k += 1;");
    costlyFirings = CostlyFirings{c.cost, 0, 0, 0};
    Cback cb;
    uint64_t stopAsked = 0, stopActed = 0;
    double firingsAtStop = 0;
    std::string countAtStop;
    bool goingAfterStop = true;
    UINT_PTR probe = 0;
    std::unique_ptr<Timed> stop;
    Timed go(5, [&] {
      p->addCallback(VariableChanged, chargeFiring, nullptr);
      costlyFirings.until = wintest::now() + 3000;
      costlyFirings.lastServed = wintest::now();
      stopAsked = wintest::now() + 1000;
      stop = std::make_unique<Timed>(1000, [&] {
        stopActed = wintest::now();
        loopServed(nullptr, 0, 0, 0);
        KillTimer(nullptr, probe);
        s.rules->stepPressed(cb);
        goingAfterStop = s.rules->stepMode() == 0;
        firingsAtStop = s.rules->simulTime();
        countAtStop = s.variable(p, "k");
        p->removeCallback(VariableChanged, chargeFiring, nullptr);
        s.rules->quitPressed(cb);
      });
      probe = SetTimer(nullptr, 0, 1, loopServed);
      s.rules->goPressed(cb);
    });
    s.editor->semantic()->menuCommand(String("Run Simulation"));
    EXPECT_LE(costlyFirings.longestGap, 100u) << c.cost << " ms a firing";
    EXPECT_LE(stopActed - stopAsked, 100u) << c.cost << " ms a firing";
    EXPECT_FALSE(goingAfterStop) << c.cost << " ms a firing";
    EXPECT_GE(firingsAtStop, c.fewestFirings) << c.cost << " ms a firing";
    EXPECT_LE(firingsAtStop, c.mostFirings) << c.cost << " ms a firing";
    EXPECT_EQ(countAtStop, std::to_string(static_cast<int>(firingsAtStop)) + ".000000") << c.cost;
  }
}

// A step whose rule is faulty reports the error and leaves the controls in the error state; the
// loop goes on and "Quit" still ends it.
TEST(SimulatorEngine, AnErrorInAStepIsReportedAndTheRunGoesOn) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "tick", "n += 1;");
  s.selfLoop(a, "tick & (", "");
  Cback cb;
  int stepEnabled = -1, goEnabled = -1;
  Timed step1(5, [&] { s.rules->stepPressed(cb); });
  Timed step2(10, [&] { s.rules->stepPressed(cb); });
  Timed look(15, [&] {
    stepEnabled = IsWindowEnabled(s.rules->stepButton()->getHWnd());
    goEnabled = IsWindowEnabled(s.rules->goButton()->getHWnd());
  });
  Timed quit(20, [&] { s.rules->quitPressed(cb); });
  s.rules->runSimulation();
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].rfind("Syntax error in process P\n\n Expected: Expression", 0), 0u) << s.boxes[0];
  EXPECT_EQ(stepEnabled, 0);
  EXPECT_EQ(goEnabled, 1);
  EXPECT_EQ(s.rules->simulStatus(), 0);
}

// 'String s = "x";' doubled by the self-loop of Grow at every tick (1, 2, ...): the 20th doubling,
// at 21, makes s 1 MiB long; the 21st, at 22, would make it 2 MiB and is an error naming the
// process and the transition. "Go" stops there with s as the 20th left it, and the diagram is as
// it was.
TEST(SimulatorEngine, AStringDoubledAtEveryFiringStopsGoAtItsBound) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 1; String s = \"x\"; Number n = 0;");
  StateIcon* grow = s.state("Grow", 12, 5);
  s.transition(p, grow, "tick");
  s.selfLoop(grow, "tick", "s += s; n += 1;");
  s.editor->window()->setChanged(0);
  std::string clock, n, clockAtQuit;
  size_t length = 0;
  platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
    s.boxes.push_back(text);
    clock = s.clock();
    n = s.variable(p, "n");
    length = s.variable(p, "s").size();
    return IDOK;
  });
  Cback cb;
  Timed go(5, [&] { s.rules->goPressed(cb); });
  Timed quit(100, [&] {
    clockAtQuit = s.clock();
    s.rules->quitPressed(cb);
  });
  s.rules->runSimulation();
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0],
            "Run-time error in process P\n\n A String holds at most 1048576 characters; this one would hold 2097152"
            "\n\n In the actions of the transition Grow -> Grow");
  EXPECT_EQ(clock, "       22");
  EXPECT_EQ(n, "20.000000");
  EXPECT_EQ(length, 1048576u);
  EXPECT_EQ(clockAtQuit, clock) << "Go stopped at the error";
  EXPECT_EQ(s.editor->window()->isChanged(), 0);
  EXPECT_STREQ(p->declarations().chars(), "Event tick = 1; String s = \"x\"; Number n = 0;");
}

// The language's errors name the transition whose rule or actions they are in, and the cause a
// user most likely has to mend; a diagram without a process is refused in a sentence.
TEST(SimulatorEngine, ErrorsSayWhereAndWhy) {
  struct Case {
    const char* rule;
    const char* actions;
    std::string shown;
  };
  const Case cases[] = {
      {"tick & x", "",
       "Syntax error in process P\n\n Expected: '('\n\n Was: \n\n Rest Of Line\n\n\n x is neither a variable of P, "
       "nor a process, nor a function\n\n In the firing rule of the transition P -> A"},
      {"tick", "n = n +;",
       "Syntax error in process P\n\n Expected: Expression\n\n Was: ;\n\n Rest Of Line\n\n\n In the actions of "
       "the transition P -> A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
    s.transition(p, s.state("A", 12, 5), c.rule, c.actions);
    Cback cb;
    Timed step(5, [&] { s.rules->stepPressed(cb); });
    Timed quit(10, [&] { s.rules->quitPressed(cb); });
    s.rules->runSimulation();
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0], c.shown);
  }
  Simulated empty;
  empty.rules->menuCommand(String("Run Simulation"));
  ASSERT_EQ(empty.boxes.size(), 1u);
  EXPECT_EQ(empty.boxes[0], "This diagram has no process to simulate\n\nPlace a process and its transitions first");
  EXPECT_EQ(empty.rules->simulStatus(), 0);
}

// While a simulation runs nothing is cut from or pasted into the diagram; clearing the diagram
// (as closing or opening another file does) ends the simulation first.
TEST(SimulatorEngine, TheDiagramKeepsItsStructureWhileSimulated) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  s.selfLoop(p, "tick", "n += 1;");
  OrderedCltn icons(16);
  icons.add(p);
  ASSERT_EQ(s.rules->cutError(icons), nullptr);
  ASSERT_EQ(s.rules->canPaste(icons), 1);
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  EXPECT_STREQ(s.rules->cutError(icons), "A simulation of this diagram is running\n\nQuit it before changing the diagram");
  EXPECT_EQ(s.rules->canPaste(icons), 0);
  EXPECT_EQ(s.boxes.size(), 1u);
  s.step();
  s.editor->clearDiagram();
  EXPECT_EQ(s.rules->simulStatus(), 0);
  EXPECT_EQ(s.rules->eventQueue().size(), 0u);
}

// While "Run Simulation" runs its loop, the diagram window refuses changes with the simulation's
// own message, "Run Simulation" shows the simulation's windows again, and a File choice or the
// close box ends the run only on the user's yes (a choice other than leaving waits until the run
// has ended).
// The diagram is read back first, as from a file: reading replaces the editor's rules object.
TEST(SimulatorEngine, TheDiagramWindowSpeaksOfARunningSimulation) {
  Simulated built;
  ProcessIcon* p = built.process("P", 5, "Event tick = 5; Number n = 0;");
  built.selfLoop(p, "tick", "n += 1;");
  Integer saved(0);
  built.editor->window()->notifyCallbacks(GraphEdtGuiSave, &saved);
  ASSERT_EQ(saved.value(), 1);
  auto* top = new CppTopLevel("read back");
  auto* editor =
      new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 0, 0, built.editor->window()->contents());
  auto* rules = static_cast<StateTransSem*>(editor->semantic());
  ASSERT_EQ(rules->processes().size(), 1u);

  const std::string refusal = "A simulation of this diagram is running\n\nQuit it before changing the diagram";
  const std::string question = "A simulation of this diagram is running\n\nQuit the simulation ?";
  std::vector<std::string> boxes;
  int answer = IDNO;
  platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return answer;
  });
  GraphEdtGui* window = editor->window();
  int shownAgain = -1, runningAfterNo = -1;
  Timed edits(5, [&] {
    choose(window->editMenu(), "Paste");
    choose(window->editMenu(), "Select All");
  });
  Timed again(10, [&] {
    rules->simulTopLevel()->hide();
    choose(window->optionMenu(), "Run Simulation");
    shownAgain = IsWindowVisible(rules->simulTopLevel()->getHWnd());
  });
  Timed no(15, [&] {
    PulldownMenu* files = window->fileMenu()->menu();
    files->notifyCallbacks(WinWmMenuSelect, new CallData(1L));  // New
    runningAfterNo = rules->simulStatus();
  });
  Timed yes(20, [&] {
    answer = IDYES;
    window->fileMenu()->notifyCallbacks(FileMenuKill, nullptr);
  });
  const int level = loopLevel();
  choose(window->optionMenu(), "Run Simulation");
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(boxes, (std::vector<std::string>{refusal, refusal, question, question}));
  EXPECT_EQ(shownAgain, 1);
  EXPECT_EQ(runningAfterNo, 1);
  EXPECT_EQ(rules->simulStatus(), 0);
  EXPECT_EQ(window->criticalAction(), 0);
  EXPECT_EQ(rules->processes().size(), 1u) << "the run ended, the diagram stayed";
  delete editor;
  delete top;
  platform::setMessageBoxResponder(nullptr);
}

// Closes a diagram as the command panel does when its editor asks: editor and window deleted at
// once, here under the run's loop.
class ClosedLikeThePanel : public Integer {
 public:
  explicit ClosedLikeThePanel(Simulated& diagram) : diagram_(diagram) {
    diagram.editor->addCallback(CloseEditor, closed, this);
  }
  int closings = 0;

 private:
  static int closed(Cback& cb) {
    auto* self = static_cast<ClosedLikeThePanel*>(cb.userData());
    ++self->closings;
    delete self->diagram_.editor;
    delete self->diagram_.top;
    self->diagram_.editor = nullptr;
    self->diagram_.top = nullptr;
    return 0;
  }
  Simulated& diagram_;
};

// File > Quit or the close box of a diagram whose simulation runs: the yes to "Quit the simulation ?"
// ends the run and goes on to close the diagram, where a second Quit was needed.
TEST(SimulatorEngine, AYesToQuitTheSimulationGoesOnToCloseTheDiagram) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "File > Quit");
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
    s.selfLoop(p, "tick", "n += 1;");
    ClosedLikeThePanel closer(s);
    GraphEdtGui* window = s.editor->window();
    Timed quit(5, [&] {
      if (closeBox)
        window->fileMenu()->notifyCallbacks(FileMenuKill, nullptr);
      else
        choose(window->fileMenu()->menu(), "Quit");
    });
    const int level = loopLevel();
    choose(window->optionMenu(), "Run Simulation");
    EXPECT_EQ(loopLevel(), level);
    EXPECT_EQ(s.boxes, (std::vector<std::string>{"A simulation of this diagram is running\n\nQuit the simulation ?"}));
    EXPECT_EQ(closer.closings, 1);
  }
}

// The run ended from the diagram window while "Go" waits for an event: Go, paused under the
// question, must not take up the ended run again (it fired on processes without variables, put the
// error box up and the simulation's window back, and left the window in its critical action).
// A waiting Go pauses as a Go between two processes' firings does.
TEST(SimulatorEngine, TheRunEndedFromTheDiagramWindowDuringGoStaysEnded) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event go; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "go", "n += 1;");
  platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
    s.boxes.push_back(text);
    return IDYES;
  });
  GraphEdtGui* window = s.editor->window();
  Cback cb;
  Timed go(5, [&] { s.rules->goPressed(cb); });
  Timed close(20, [&] { window->fileMenu()->notifyCallbacks(FileMenuKill, nullptr); });
  const int level = loopLevel();
  choose(window->optionMenu(), "Run Simulation");
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(s.boxes, (std::vector<std::string>{"A simulation of this diagram is running\n\nQuit the simulation ?"}));
  EXPECT_EQ(s.rules->simulStatus(), 0);
  EXPECT_FALSE(IsWindowVisible(s.rules->simulTopLevel()->getHWnd()));
  EXPECT_EQ(s.rules->stepButton()->getLabel(), "Step") << "as the next run starts";
  EXPECT_EQ(window->criticalAction(), 0);
}

// The scheduler reads the rules of the current state token by token: an event name awaits its
// event, "e :" and a number give the scale (0 suspends), the token after "e :" is passed over
// whatever it is, "::" hides the next name, and the first reference of an event wins.
TEST(SimulatorEngine, AwaitedEventsAreReadFromTheRulesWithoutEvaluatingThem) {
  struct Case {
    const char* rule;
    std::string awaited;
  };
  const Case cases[] = {
      {"e", "P::e 1;"},
      {"e:2", "P::e 2;"},
      {"e:0", "P::e 1e-100;"},
      {"e & e:2", "P::e 1;"},
      {"c ? f : e", "P::f 1;"},
      {"Q::q | e", "P::e 1;"},
      {"e:-2 | f", "P::e 1;P::f 1;"},
      {"n > 3", ""},
  };
  for (const Case& c : cases) {
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event e = 5; Event f; Number n = 0; Number c = 1;");
    s.process("Q", 15, "Event q = 1;");
    s.transition(p, s.state("A", 12, 5), c.rule);
    ASSERT_EQ(s.rules->startSimulation(1), 1);
    std::unique_ptr<OrderedCltn> awaited(s.rules->awaitedEvents(p));
    std::string text;
    Iterator it(*awaited);
    while (Object* ob = it.next()) {
      auto* a = static_cast<AwaitedEvent*>(ob);
      char scale[32];
      std::snprintf(scale, sizeof scale, "%g", a->scale());
      text += std::string(a->name().chars()) + " " + scale + ";";
    }
    awaited->deleteContents();
    EXPECT_EQ(text, c.awaited) << c.rule;
  }
}

// The pixels of the icon's cells in the shown editor's view.
std::vector<COLORREF> pixelsOf(GraphEditor* editor, IconNode* icon) {
  CppGraphic* panel = editor->window()->graphic();
  const Point a = panel->worldToDevice(FloatPoint(icon->x(), icon->y()));
  const Point b = panel->worldToDevice(FloatPoint(icon->x() + 4, icon->y() + 1));
  std::vector<COLORREF> pixels;
  for (int x = a.x(); x < b.x(); ++x)
    for (int y = a.y(); y < b.y(); ++y) pixels.push_back(wintest::pixel(panel->view()->getHWnd(), x, y));
  return pixels;
}

// A state that became current and was left again many times looks as a state drawn afresh: its
// label's smoothed edges do not darken with every change of colour, during the run or after it.
TEST(SimulatorEngine, StatesChangingColourLookAsDrawnAfresh) {
  Simulated s;
  wintest::resizeWindow(s.top->getHWnd(), 640, 480);
  wintest::runUntilIdle();
  // Where a new diagram's view shows it.
  ProcessIcon* p = placeIcon<ProcessIcon>(s.editor, "P", 65, 50, "Event tick = 1;");
  StateIcon* a = s.state("Alternating", 71, 50);
  StateIcon* b = s.state("B", 77, 50);
  s.transition(p, a, "tick");
  s.transition(a, b, "tick");
  s.transition(b, a, "tick");
  s.editor->redraw();
  wintest::runUntilIdle();
  const std::vector<COLORREF> fresh = pixelsOf(s.editor, a);
  ASSERT_NE(std::count(fresh.begin(), fresh.end(), fresh.front()), static_cast<long>(fresh.size())) << "in view";
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  for (int i = 0; i < 40; ++i) s.step();
  wintest::runUntilIdle();
  EXPECT_EQ(pixelsOf(s.editor, a), fresh) << "left after 40 steps";
  s.step();
  wintest::runUntilIdle();
  const std::vector<COLORREF> current = pixelsOf(s.editor, a);
  s.editor->redraw();
  wintest::runUntilIdle();
  EXPECT_EQ(current, pixelsOf(s.editor, a)) << "current";
  s.rules->stopSimulation();
  wintest::runUntilIdle();
  EXPECT_EQ(pixelsOf(s.editor, a), fresh) << "after the run";
}

// While the error of a start or of a step is shown, the simulation's windows take no input: a
// Step pressed under the box would run the engine inside the box's loop.
TEST(SimulatorEngine, TheSimulationWindowsWaitWhileAnErrorIsShown) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = ;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "tick & (");
  std::vector<int> enabledUnderBox;
  platform::setMessageBoxResponder([&](const std::string&, const std::string&, UINT) {
    enabledUnderBox.push_back(IsWindowEnabled(s.rules->simulTopLevel()->getHWnd()));
    return IDOK;
  });
  EXPECT_EQ(s.rules->startSimulation(1), 0);
  setRows(*p, {nullptr, nullptr, "Event tick = 5;"});
  Timed step(5, [&] { s.step(); });
  Timed look(10, [&] { enabledUnderBox.push_back(IsWindowEnabled(s.rules->simulTopLevel()->getHWnd())); });
  Timed quit(20, [&] {
    Cback cb;
    s.rules->quitPressed(cb);
  });
  s.rules->runSimulation();
  EXPECT_EQ(enabledUnderBox, (std::vector<int>{0, 0, 1})) << "start error, step error, after the step error";
}

// Closing the diagram while "Go" runs inside the simulation's loop: the run ends, both the loop and
// Go are left, and nothing touches the rules object once it is gone. Started from the editor's
// Command menu (as the command panel's Quit meets it), the menu's and the editor's frames below the
// loop also find their editor gone and leave it alone.
TEST(SimulatorEngine, TheDiagramClosedDuringGoEndsTheRun) {
  for (const bool fromMenu : {false, true}) {
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
    s.selfLoop(p, "tick", "n += 1;");
    StateTransSem* rules = s.rules;
    Cback cb;
    const int level = loopLevel();
    Timed go(5, [&] { rules->goPressed(cb); });
    Timed close(40, [&] {
      delete s.editor;
      s.editor = nullptr;
      delete s.top;
      s.top = nullptr;
    });
    if (fromMenu) {
      PulldownMenu* commands = s.editor->window()->optionMenu();
      String entry("Run Simulation");
      commands->notifyCallbacks(WinWmMenuSelect,
                                new CallData(static_cast<long>(commands->indexOfChoice(&entry) + 1)));
    } else {
      rules->runSimulation();
    }
    EXPECT_EQ(loopLevel(), level) << fromMenu;
  }
}

// After an error in Go, "Quit" quits at once: Go ended with its handler.
TEST(SimulatorEngine, QuitAfterAnErrorInGoEndsTheRunAtOnce) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "tick", "n += 1;");
  s.selfLoop(a, "tick", "n += 1; n = (;");
  Cback cb;
  const int level = loopLevel();
  Timed go(5, [&] { s.rules->goPressed(cb); });
  Timed quit(100, [&] { s.rules->quitPressed(cb); });
  s.rules->runSimulation();
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(s.rules->simulStatus(), 0);
  EXPECT_EQ(s.boxes.size(), 1u);
}

// While the box of an error in "Go" is up, the clock and the listing show the run where the error
// stopped it, not as it stood at the last showing: P -> A fires at 5 (n 1), A's self-loop at 10
// counts n to 2 and then fails.
TEST(SimulatorEngine, AnErrorInGoShowsTheRunWhereItStopped) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  s.transition(p, a, "tick", "n += 1;");
  s.selfLoop(a, "tick", "n += 1; n = (;");
  std::string clockShown, nThen, listingShownThen, listingThen;
  platform::setMessageBoxResponder([&](const std::string&, const std::string&, UINT) {
    clockShown = s.clock();
    nThen = s.variable(p, "n");
    listingShownThen = listingShown(s.editor, "P");
    listingThen = s.listing(p);
    return IDOK;
  });
  Cback cb;
  Timed go(5, [&] {
    s.rules->openIcon(p);
    s.rules->goPressed(cb);
  });
  Timed quit(100, [&] { s.rules->quitPressed(cb); });
  s.rules->runSimulation();
  EXPECT_EQ(clockShown, "       10");
  EXPECT_EQ(nThen, "2.000000");
  EXPECT_EQ(listingShownThen, listingThen);
}

// A restart whose declarations were made faulty meanwhile ends the run instead of leaving a loop
// without windows.
TEST(SimulatorEngine, ARestartThatFailsEndsTheRun) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event tick = 5; Number n = 0;");
  s.selfLoop(p, "tick", "n += 1;");
  const int level = loopLevel();
  Timed restart(5, [&] {
    s.step();
    setRows(*p, {nullptr, nullptr, "Number n = ;"});
    String item("Restart");
    s.rules->actionsMenu()->notifyCallbacks(
        WinWmMenuSelect, new CallData(static_cast<long>(s.rules->actionsMenu()->indexOfChoice(&item) + 1)));
  });
  s.rules->runSimulation();
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(s.rules->simulStatus(), 0);
  EXPECT_EQ(s.boxes.size(), 1u);
}

// A pass skips the processes that cannot fire on the current event, from what it learnt of their
// rules; an edit made during the run must be seen by the next Step. P's self-loop 'e' awaits P::e
// (at 2), Q's 'g' awaits Q::g (at 3). Step 1 takes P::e at 2 and fires P's self-loop (n 1, P::e
// again at 4). Each edit then gives P's current state a leaving rule 'Q::g' that counts: step 2
// finds nothing more for P::e, takes Q::g at 3, and P, first in the pass, fires on it (n 2).
TEST(SimulatorEngine, EditsDuringARunAreSeenByTheNextStep) {
  using Edit = std::function<void(Simulated&, ProcessIcon*, TransitionLink*, StateIcon*)>;
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"rule edited",
       [](Simulated&, ProcessIcon*, TransitionLink* loop, StateIcon*) { setRows(*loop, {"Q::g", nullptr}); }},
      {"link added",
       [](Simulated& s, ProcessIcon* p, TransitionLink*, StateIcon* a) { s.transition(p, a, "Q::g", "n += 1;"); }},
      {"current state set", [](Simulated&, ProcessIcon* p, TransitionLink*, StateIcon* a) { p->setCurrentState(a); }},
  };
  for (const auto& edit : edits) {
    Simulated s;
    ProcessIcon* p = s.process("P", 5, "Event e = 2; Number n = 0;");
    ProcessIcon* q = s.process("Q", 15, "Event g = 3;");
    StateIcon* a = s.state("A", 12, 5);
    TransitionLink* loop = joinIcons(s.editor, p, p, FloatPoint(p->x() + 1, p->y()), FloatPoint(p->x() + 3, p->y() + 1),
                                     "e", "n += 1;");
    s.selfLoop(q, "g");
    s.selfLoop(a, "Q::g", "n += 1;");
    ASSERT_EQ(s.rules->startSimulation(1), 1);
    s.step();
    ASSERT_EQ(s.variable(p, "n"), "1.000000");
    edit.second(s, p, loop, a);
    s.step();
    EXPECT_EQ(s.clock(), "        3") << edit.first;
    EXPECT_EQ(s.variable(p, "n"), "2.000000") << edit.first;
    s.rules->stopSimulation();
  }
}

// The engine keeps the target a link led to; a link given another target during the run leads
// there at its next firing.
TEST(SimulatorEngine, ALinkGivenAnotherTargetDuringARunLeadsThere) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event e = 2; Number n = 0;");
  StateIcon* a = s.state("A", 12, 5);
  TransitionLink* loop =
      joinIcons(s.editor, p, p, FloatPoint(p->x() + 1, p->y()), FloatPoint(p->x() + 3, p->y() + 1), "e", "n += 1;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  s.step();
  ASSERT_EQ(p->currentState(), p);
  p->removeFromLink(loop);
  loop->setToIcon(a);
  a->addFromLink(loop);
  s.step();
  EXPECT_EQ(p->currentState(), a);
  EXPECT_EQ(s.variable(p, "n"), "2.000000");
  s.rules->stopSimulation();
}

// A process renamed during a run reschedules the events of its new name only. P's rule awaits
// P::e (at 2) and P::f (at 7) and holds while n < 5. Step 1 fires P on "START__SIM"; both events
// stay. Renamed R, it fires again when step 2 takes P::e at 2: R awaits R::e and R::f, which have
// no cycle events, and has no queued events of its own, so P::f stays queued.
TEST(SimulatorEngine, ARenamedProcessReschedulesUnderItsNewName) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event e = 2; Event f = 7; Number n = 0;");
  s.selfLoop(p, "e | f | n < 5", "n += 1;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  s.step();
  ASSERT_EQ(s.queue(), "           2 -> P::e\n           7 -> P::f\n");
  setRows(*p, {"R", nullptr, nullptr});
  ASSERT_EQ(p->processName(), String("R"));
  s.step();
  EXPECT_EQ(s.variable(p, "n"), "2.000000");
  EXPECT_EQ(s.queue(), "           7 -> P::f\n");
  s.rules->stopSimulation();
}

// A rule that is one name of the process's own event holds for that event under the process's
// name of the moment. P has the self-loops 'e' and 'n < 0', so every pass tries it; step 1 takes
// P::e at 2 and fires (n 1, P::e again at 4). Renamed R, P's 'e' names R::e: the P::e taken at 4
// fires nothing, and nothing is queued again.
TEST(SimulatorEngine, ARenamedProcessNoLongerFiresOnItsOldNamesEvent) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event e = 2; Number n = 0;");
  s.selfLoop(p, "e", "n += 1;");
  s.selfLoop(p, "n < 0", "n = 100;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  s.step();
  ASSERT_EQ(s.variable(p, "n"), "1.000000");
  ASSERT_EQ(s.queue(), "           4 -> P::e\n");
  setRows(*p, {"R", nullptr, nullptr});
  s.step();
  EXPECT_EQ(s.clock(), "        4");
  EXPECT_EQ(s.variable(p, "n"), "1.000000");
  EXPECT_EQ(s.queue(), "");
  s.rules->stopSimulation();
}

// The engine prepares a link's actions once; an edit of their text is what the next firing runs,
// prepared again or, for a text of another kind, interpreted.
TEST(SimulatorEngine, AnActionTextEditedDuringARunRunsAtTheNextFiring) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event e = 2; Number n = 0;");
  TransitionLink* loop =
      joinIcons(s.editor, p, p, FloatPoint(p->x() + 1, p->y()), FloatPoint(p->x() + 3, p->y() + 1), "e", "n += 1;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  const std::vector<std::pair<const char*, const char*>> firings = {
      {nullptr, "1.000000"}, {"n = n * 10 + 5;", "15.000000"}, {"n = n ? 7 : 8;", "7.000000"}, {"n += 1;", "8.000000"}};
  for (const auto& firing : firings) {
    if (firing.first != nullptr) setRows(*loop, {nullptr, firing.first});
    s.step();
    EXPECT_EQ(s.variable(p, "n"), firing.second) << (firing.first ? firing.first : "n += 1;");
  }
  s.rules->stopSimulation();
}

// The processes that await a taken cycle event are found by the event and kept until the pass's
// index changes. P's start state has the rule 'g | n < 0', so no process awaits P::g by its name
// alone when P::g is first taken at 2; P then moves to B, whose one rule 'g' is that name: the
// next P::g, at 4, must find P again, and so on.
TEST(SimulatorEngine, AProcessThatComesToAwaitACycleEventByItsNameFiresOnIt) {
  Simulated s;
  ProcessIcon* p = s.process("P", 5, "Event g = 2; Number n = 0;");
  StateIcon* b = s.state("B", 12, 5);
  s.transition(p, b, "g | n < 0", "n += 1;");
  s.transition(b, p, "g", "n += 1;");
  ASSERT_EQ(s.rules->startSimulation(1), 1);
  for (const char* expected : {"1.000000", "2.000000", "3.000000", "4.000000"}) {
    s.step();
    EXPECT_EQ(s.variable(p, "n"), expected) << "at " << s.clock();
  }
  s.rules->stopSimulation();
}

}  // namespace

namespace {

// A double click on the title during a run opens the Event Queue listing; the title looks as it
// did before, not in the pointer's highlight (it stayed red until the next redraw). So does a
// state that is no process's current state.
TEST(SimulatorEngine, AnIconOpenedDuringARunKeepsItsLook) {
  Simulated s;
  wintest::resizeWindow(s.top->getHWnd(), 640, 480);
  ProcessIcon* p = placeIcon<ProcessIcon>(s.editor, "P", 65, 50, "Event tick = 1;");
  StateIcon* a = s.state("A", 71, 50);
  s.transition(p, a, "tick");
  s.editor->redraw();
  wintest::runUntilIdle();
  std::vector<IconNode*> icons{s.rules->title(), a};
  std::vector<std::vector<COLORREF>> before, opened, redrawn;
  for (IconNode* icon : icons) before.push_back(pixelsOf(s.editor, icon));
  Timed open(5, [&] {
    for (IconNode* icon : icons) firePointer(s.editor, DoubleClickGraphic, icon->x() + 1, icon->y() + 0.5);
    wintest::runUntilIdle();
    for (IconNode* icon : icons) opened.push_back(pixelsOf(s.editor, icon));
    s.editor->redraw();
    wintest::runUntilIdle();
    for (IconNode* icon : icons) redrawn.push_back(pixelsOf(s.editor, icon));
  });
  Timed quit(10, [&] {
    Cback cb;
    s.rules->quitPressed(cb);
  });
  choose(s.editor->window()->optionMenu(), "Run Simulation");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], redrawn[0]) << "the title, as the next redraw shows it";
  EXPECT_EQ(opened[0], before[0]) << "the title, as before the run";
  EXPECT_EQ(opened[1], before[1]) << "a state that is not current";
}

}  // namespace

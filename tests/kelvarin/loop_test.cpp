// The nested message loop and the one-shot timers, all on the virtual clock.
#include <vector>

#include "kelvarin/xtimeout.h"
#include "kelvarin_fixture.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/library.h"

namespace kt {
namespace {

// Counts its "XTimeOut" firings and runs an action on each.
class Target : public Integer {
 public:
  // The object is its own receiver: a timer set on it fires XTimeOut with this object as the
  // owner, which fired() casts back.
  Target() { addCallback(XTimeOut, fired, nil); }
  int count = 0;
  // May stay empty, in which case a firing is only counted.
  std::function<void()> onFire;

 private:
  static int fired(Cback& cb) {
    Target* t = static_cast<Target*>(cb.owner());
    // Counted before the action runs, so the count already includes this firing while onFire sits
    // in a nested loop.
    ++t->count;
    if (t->onFire) t->onFire();
    return 0;
  }
};

// The outer timer fires at 10 and opens a second loop inside its callback; the inner timer ends
// that one at 60 with 3. The end timer, set only then, ends the outer loop at 110 with 9.
TEST(Loop, ExitMainLoopEndsOnlyTheInnerLoop) {
  Target outerTimer, innerTimer, endTimer;
  std::vector<int> innerResults;
  int outerResult = -1;
  innerTimer.onFire = [&] { exitMainLoop(3); };
  outerTimer.onFire = [&] {
    addXTimeOut(50, &innerTimer);
    innerResults.push_back(mainLoop());
    addXTimeOut(50, &endTimer);
  };
  endTimer.onFire = [&] { exitMainLoop(9); };
  addXTimeOut(10, &outerTimer);
  // Compared with the level afterwards, which shows that each loop entered has also been left.
  const int level = loopLevel();
  outerResult = mainLoop();
  EXPECT_EQ(innerResults, std::vector<int>{3});
  EXPECT_EQ(outerResult, 9) << "the outer loop kept running until its own exit";
  EXPECT_EQ(loopLevel(), level);
}

// Both exits are called in one callback, before either loop has had a chance to return. Each
// closes one level, and both loops return 2, the code of the later call.
TEST(Loop, TwoExitsInOneStepCloseTwoLevels) {
  Target outerTimer, innerTimer;
  int innerResult = -1;
  innerTimer.onFire = [] {
    exitMainLoop(1);
    exitMainLoop(2);
  };
  outerTimer.onFire = [&] {
    addXTimeOut(5, &innerTimer);
    innerResult = mainLoop();
  };
  addXTimeOut(5, &outerTimer);
  EXPECT_EQ(mainLoop(), 2);
  EXPECT_EQ(innerResult, 2);
}

// On the virtual clock doomed is deleted at 100, ahead of its timer at 300; the timer at 200 has
// been removed before the loop starts, kept fires at 300 and the stopper ends the loop at 1000.
// Firing on doomed would touch freed memory.
TEST(Loop, TimersFireOnceAndNeverOnRemovedTimersOrDeletedTargets) {
  Target kept, removed, stopper;
  Target* doomed = new Target;
  const uint64_t start = wintest::now();
  const int keptId = addXTimeOut(300, &kept);
  addXTimeOut(300, doomed);
  const int removedId = addXTimeOut(200, &removed);
  // Removing a pending timer hands back its target. A second removal, or an id of 0, finds nothing
  // and gives nil.
  EXPECT_EQ(removeXTimeOut(removedId), &removed);
  EXPECT_EQ(removeXTimeOut(removedId), nil);
  EXPECT_EQ(removeXTimeOut(0), nil);
  Target deleter;
  deleter.onFire = [&] { delete doomed; };
  addXTimeOut(100, &deleter);
  stopper.onFire = [] { exitMainLoop(0); };
  addXTimeOut(1000, &stopper);
  mainLoop();
  EXPECT_EQ(kept.count, 1);
  EXPECT_EQ(removed.count, 0);
  EXPECT_EQ(deleter.count, 1);
  EXPECT_EQ(removeXTimeOut(keptId), nil) << "a fired timer has left the table";
  EXPECT_EQ(wintest::now() - start, 1000u) << "the clock jumped, nothing slept";
  EXPECT_EQ(wintest::liveTimerCount(), 0);
}

TEST(Loop, NestedWaitsReturnOnTheirOwnTimers) {
  Target starter;
  uint64_t innerEnd = 0;
  const uint64_t start = wintest::now();
  // Entered at 10, this wait ends at 10 + 200 = 210 and holds up the outer one, which was due at
  // 100.
  starter.onFire = [&] {
    waitTimeOut(200);
    innerEnd = wintest::now();
  };
  addXTimeOut(10, &starter);
  waitTimeOut(100);
  // The outer wait's timer fired at 100 while the inner one ran; it noticed once that returned.
  EXPECT_EQ(innerEnd - start, 210u);
  EXPECT_EQ(wintest::now() - start, 210u);
  // A new wait starts from a clean state: 210 + 10 = 220.
  waitTimeOut(10);
  EXPECT_EQ(wintest::now() - start, 220u);
  EXPECT_EQ(wintest::liveTimerCount(), 0);
}

// The canceller is set at 10 and fires at 10 + 20 = 30. That one call ends both waits, long before
// they were due at 5010 and 4000.
TEST(Loop, CancelledInnerWaitEndsTheWaitsAroundIt) {
  Target starter, canceller;
  canceller.onFire = [] { cancelWaitTimeOut(); };
  starter.onFire = [&] {
    addXTimeOut(20, &canceller);
    waitTimeOut(5000);
  };
  const uint64_t start = wintest::now();
  addXTimeOut(10, &starter);
  waitTimeOut(4000);
  EXPECT_EQ(wintest::now() - start, 30u);
  // The outer wait's own timer is left to fire; its counter is still there to take it.
  waitTimeOut(5000);
  // The last wait runs from 30 to 5030, past the times when both cancelled waits were due, so no
  // timer may be left.
  EXPECT_EQ(wintest::liveTimerCount(), 0);
}

// With no loop open there is nothing to end: the call returns 0 rather than the code 4, and both
// library hooks are cleared.
TEST(Loop, ExitWithNoLevelOpenDetachesTheHooks) {
  auto step = libraryEventStepHook;
  auto pending = libraryPendingEventsHook;
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(exitMainLoop(4), 0);
  EXPECT_EQ(loopLevel(), 0);
  EXPECT_EQ(libraryEventStepHook, nullptr);
  EXPECT_EQ(libraryPendingEventsHook, nullptr);
  // The hooks are global, so they are put back for the tests that follow.
  libraryEventStepHook = step;
  libraryPendingEventsHook = pending;
}

}  // namespace
}  // namespace kt

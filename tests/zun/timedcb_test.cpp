// The timed-callback scheduler on the virtual clock: time order, a destroyed owner, cancelling,
// the real-time mode on the platform's virtual clock, and stopping the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/timedcb.h"

namespace {

// Queues timed requests under Tick and lets record note each delivery as its number and the clock
// reading, so order and time can be compared as plain text. Queue, clock and time mode belong to
// the process and not to an object, which is why the fixture sets the mode before and after each
// test. Handlers must be added to an object for its requests to show up in fired.
const Symbol Tick("Tick");
std::vector<std::string> fired;

int record(Cback& cb) {
  // Three characters of the six-decimal text keep one decimal, 5.500000 becoming "5.5"; this holds
  // for times below 10.
  fired.push_back(std::to_string(callDataInt(cb)) + "@" + std::to_string(currentTime()).substr(0, 3));
  return 0;
}

struct TimedCallbackTest : testing::Test {
  void SetUp() override {
    wintest::resetLayer();
    setTimeMode(0, 1.0, 1);
    fired.clear();
    owner = new Object();
    owner->addCallback(Tick, record, nullptr);
  }
  void TearDown() override {
    delete owner;
    setTimeMode(0, 1.0, 1);
  }
  Object* owner = nullptr;
};

TEST_F(TimedCallbackTest, VirtualModeFiresInTimeOrderAndNeverMovesTheClockBack) {
  owner->addTimedCallback(5.0, Tick, newCallData(5));
  owner->addTimedCallback(1.0, Tick, newCallData(1));
  owner->addTimedCallback(3.0, Tick, newCallData(31));
  // Two requests share the time 3.0, and their numbers show that they are delivered in the order
  // they were queued.
  owner->addTimedCallback(3.0, Tick, newCallData(32));
  EXPECT_EQ(nextWakeup(), 1.0);
  EXPECT_EQ(runCallbackLoop(0, 10, 4), 4);
  EXPECT_EQ(fired, (std::vector<std::string>{"1@1.0", "31@3.0", "32@3.0", "5@5.0"}));

  // The clock already stands at 5.0, so this overdue request is delivered at 5.0, while the next
  // one counts its 0.5 from there and comes at 5.5.
  owner->addTimedCallback(2.0, Tick, newCallData(2));
  owner->addTimedCallbackAfter(0.5, Tick, newCallData(6));
  EXPECT_EQ(fireNextCallback(), 1);
  EXPECT_EQ(fired.back(), "2@5.0");
  EXPECT_EQ(fireNextCallback(), 1);
  EXPECT_EQ(fired.back(), "6@5.5");
  EXPECT_EQ(fireNextCallback(), 0);
  EXPECT_EQ(nextWakeup(), -1.0);
}

TEST_F(TimedCallbackTest, ADestroyedOwnerIsNeverDelivered) {
  Object* doomed = new Object();
  doomed->addCallback(Tick, record, nullptr);
  doomed->addTimedCallback(1.0, Tick, newCallData(1));
  Object* bare = new Object();  // no callbacks when its request is queued
  bare->addTimedCallback(1.5, Tick, newCallData(15));
  owner->addTimedCallback(2.0, Tick, newCallData(2));
  // Both owners go while their requests, due at 1.0 and 1.5, would still come before the one at
  // 2.0.
  delete doomed;
  delete bare;
  runCallbackLoop(0, 10, 0);
  EXPECT_EQ(fired, (std::vector<std::string>{"2@2.0"}));
}

TEST_F(TimedCallbackTest, CancellingRemovesAQueuedRecordOnce) {
  Cback* first = owner->addTimedCallback(1.0, Tick, newCallData(1));
  owner->addTimedCallback(2.0, Tick, newCallData(2));
  EXPECT_EQ(owner->cancelTimedCallback(first), 1);
  EXPECT_EQ(cancelTimedCallback(first), 0);
  // Popping takes the record out without delivering it, and requeueing puts back the same record,
  // so the second pop returns the same pointer.
  Cback* popped = popNextCallback();
  requeueTimedCallback(popped);
  Cback* again = popNextCallback();
  EXPECT_EQ(again, popped);
  deliverCallback(again);
  EXPECT_EQ(cancelTimedCallback(again), 0);
  EXPECT_EQ(fired, (std::vector<std::string>{"2@2.0"}));
}

TEST_F(TimedCallbackTest, RealTimeModeFollowsTheClockUnderTheScale) {
  // A scale of 0 is not kept: it reads back as 1.0.
  setTimeMode(1, 0, 1);
  EXPECT_TRUE(isRealTime());
  EXPECT_EQ(timeScale(), 1.0);
  setTimeMode(1, 2.0, 1);
  // At scale 2 one unit of time lasts two real seconds: 1000 ms make 0.5, and a time one unit
  // ahead is 2000 ms away. A time already past gives 0, not a negative wait.
  wintest::advanceClock(1000);
  EXPECT_DOUBLE_EQ(currentTime(), 0.5);
  EXPECT_EQ(msUntil(currentTime() + 1), 2000);
  EXPECT_EQ(msUntil(0.1), 0);

  // The loop sleeps (on the virtual clock) until the request is due.
  owner->addTimedCallback(3.0, Tick, newCallData(3));
  runCallbackLoop(0, 700, 0);
  ASSERT_EQ(fired.size(), 1u);
  // Due within a real millisecond.
  EXPECT_NEAR(currentTime(), 3.0, 0.0005);
}

int stopAtOnce(Cback&) {
  stopCallbackLoop(7);
  return 0;
}

// Stopping lasts for the rest of the process, so it runs in a child of its own.
TEST_F(TimedCallbackTest, StopEndsAWaitingLoopForGood) {
  // The first loop returns 7, the value given by the handler; the second must not wait again and
  // returns its own third argument, 3. The child exits with 0 only if both hold.
  EXPECT_EXIT(
      {
        Object stopper;
        stopper.addCallback(Tick, stopAtOnce, nullptr);
        stopper.addTimedCallback(1.0, Tick, nullptr);
        const int first = runCallbackLoop(1, 10, 0);
        const int second = runCallbackLoop(1, 10, 3);
        std::exit(first == 7 && second == 3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

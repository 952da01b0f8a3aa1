// Events of a simulation: queue order, cycle events' intervals from their generators (the expected
// numbers worked out from the generator's rule: state = state x 1234567897 + 12345 modulo 2^32,
// top bit cleared), their statistics, and reproducible starts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "statetra/stevent.h"
#include "tests/zun/raised.h"
#include "zun/random.h"
#include "zun/sortedcl.h"

namespace {

// The third argument, 0, keeps the interval at the mean, so all four occurrences record 5. last()
// is readable before the first occurred(), as the interval exists from construction.
TEST(CycleEvents, AConstantIntervalKeepsItsStatistics) {
  CycleEvent e(String("P::e"), 5, 0, 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.last(), 5);
    e.occurred();
  }
  EXPECT_EQ(e.min(), 5);
  EXPECT_EQ(e.max(), 5);
  EXPECT_EQ(e.average(), 5);
  EXPECT_EQ(e.counter(), 4);
}

TEST(CycleEvents, ExponentialIntervalsFollowTheGenerator) {
  // 'Event e = Exp(3);': seed 3 x 1,000,000; raw values 920332537, 956161354, 239556595 give
  // -1e6 ln(raw / 2147483647) truncated: 847316, 809125, 2193262 millionths of the mean.
  CycleEvent e(String("P::e"), 3, 1, 3);
  const double expected[] = {0.847316 * 3, 0.809125 * 3, 2.193262 * 3};
  for (double interval : expected) {
    EXPECT_NEAR(e.last(), interval, 1e-9);
    e.occurred();
  }
  EXPECT_EQ(e.counter(), 3);
  EXPECT_NEAR(e.average(), (expected[0] + expected[1] + expected[2]) / 3, 1e-9);
  EXPECT_EQ(e.max(), expected[2]);
  EXPECT_EQ(e.min(), expected[1]);
}

TEST(CycleEvents, UniformIntervalsRepeatFromEveryStart) {
  // 'Event e = Lin(10, 2);': seed 10,000,000; raw values 1636090553, 208974090, 237524403 give
  // raw mod 1,000,000 - 500,000 = -409447, 474090, 24403 millionths of the width 4, plus 10.
  const double expected[] = {8.362212, 11.89636, 10.097612};
  // The second pass builds the event anew from the same seed argument, 10, so its generator must
  // start over and give the same three intervals.
  for (int start = 0; start < 2; ++start) {
    LinearCycleEvent e(String("P::e"), 10, 2, 1, 10);
    for (double interval : expected) {
      EXPECT_NEAR(e.last(), interval, 1e-9);
      EXPECT_GE(e.last(), 8);
      EXPECT_LT(e.last(), 12);
      e.occurred();
    }
  }
  LinearCycleEvent many(String("P::f"), 10, 2, 1, 10);
  // raw mod 1,000,000 runs from 0 to 999,999, so the offset runs from -500,000 to 499,999
  // millionths of 4: 8 can occur, the largest value is 11.999996, and 12 is out of reach.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_GE(many.nextInterval(), 8);
    ASSERT_LT(many.last(), 12);
  }
  // With 0 for random the event can still be built; the error comes when an interval is drawn from
  // it.
  LinearCycleEvent without(String("P::g"), 10, 2, 0, 10);
  EXPECT_NE(raisedBy([&] { without.nextInterval(); }).message.find("random != 0"), std::string::npos);
}

TEST(CycleEvents, SeedsBeyondTheGeneratorsIntegerWrap) {
  // 5000 x 1,000,000 = 5,000,000,000, taken modulo 2^32: 705,032,704.
  CycleEvent wide(String("P::w"), 1, 1, 5000);
  RandomExp generator(1000000, 705032704);
  // A mean of 1 makes the interval the drawn number of millionths itself, so the comparison can be
  // exact.
  EXPECT_EQ(wide.last(), generator.next() / 1000000.0);
}

TEST(QueuedEvents, EqualTimesLeaveInArrivalOrderAndAreRemovedByIdentity) {
  SortedCltn queue(16);
  auto* late = new StateTransEvent(String("P::late"), 7);
  auto* first = new StateTransEvent(String("P::a"), 3);
  auto* second = new StateTransEvent(String("P::b"), 3);
  queue.add(late);
  queue.add(first);
  queue.add(second);
  EXPECT_TRUE(*first == *second) << "equal times compare equal";
  EXPECT_EQ(first->compare(*late), -1);
  // second equals first by time, so a removal that searched by equality would take first, which
  // arrived earlier.
  queue.removeSame(*second);
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.first(), first) << "the one removed is the very event, not its equal";
  // Added again, second lines up behind first and still ahead of late at 7.
  queue.add(second);
  std::vector<std::string> order;
  while (queue.size() > 0) {
    // removeFirst() takes the event out of the queue and the unique_ptr deletes it once its name
    // is copied; the loop empties the queue, so all three events are freed.
    std::unique_ptr<StateTransEvent> e(static_cast<StateTransEvent*>(queue.removeFirst()));
    order.push_back(e->name().chars());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"P::a", "P::b", "P::late"}));
  std::ostringstream printed;
  StateTransEvent(String("go"), 2.5).printTo(printed);
  EXPECT_EQ(printed.str(), "Event at        2.5 go");
  const Raised r = raisedBy([&] {
    std::ostringstream out;
    StateTransEvent(String("go"), 1).storeText(out);
  });
  EXPECT_NE(r.message.find("ILLEGALMETHOD"), std::string::npos);
}

}  // namespace

// Clock on the platform's virtual clock: running, stopping, printing and storing.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/testing.h"
#include "zun/clock.h"
#include "zun/storetext.h"

namespace {

// Checks Clock against the test layer's virtual clock, which SetUp resets before each test and
// advanceClock moves by a stated number of ticks, so elapsed times can be compared exactly.
class ClockTest : public testing::Test {
 protected:
  void SetUp() override { wintest::resetLayer(); }
};

std::string printed(const Clock& c) {
  std::ostringstream out;
  c.printTo(out);
  return out.str();
}

TEST_F(ClockTest, RunsStopsAndPrints) {
  Clock clock;
  wintest::advanceClock(2345);
  EXPECT_EQ(clock.elapsed(), 2345);
  EXPECT_EQ(printed(clock), "Clock (Runnning): 2 sec; 345 msec");
  EXPECT_EQ(clock.stop(), 2345);
  wintest::advanceClock(1000);
  EXPECT_EQ(clock.elapsed(), 2345);
  EXPECT_EQ(printed(clock), "Clock  (Stopped): 2 sec; 345 msec");
  clock.start();
  wintest::advanceClock(5);
  // The 1000 ticks that passed while stopped are left out: 2345 + 5 = 2350.
  EXPECT_EQ(clock.elapsed(), 2350);
  clock.stop();
  clock.reset();
  // The clock was stopped before the reset, so reset also sets it running again.
  EXPECT_FALSE(clock.stopped());
  EXPECT_EQ(clock.elapsed(), 0);
}

TEST_F(ClockTest, ComparesByElapsedTimeAndStoresItsTicks) {
  Clock earlier(500);
  Clock later;
  EXPECT_EQ(earlier.compare(later), 1);
  EXPECT_EQ(later.compare(earlier), -1);
  later.elapsed(500);
  EXPECT_TRUE(later.isEqual(earlier));

  // Stored while stopped, so the 100 ticks after reading add nothing to the 500.
  earlier.stop();
  std::ostringstream out;
  storeObject(out, earlier);
  std::istringstream in(out.str());
  Object* back = readText(in, "Clock");
  wintest::advanceClock(100);
  EXPECT_EQ(QOR_CAST(Clock, back)->elapsed(), 500);
  delete back;
}

}  // namespace

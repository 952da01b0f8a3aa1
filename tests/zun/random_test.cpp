// Random and its distributions: the exact sequences a simulation run depends on.
#include <gtest/gtest.h>

#include <cmath>

#include "zun/random.h"

namespace {

TEST(Random, SequencesOfKnownSeeds) {
  EXPECT_EQ(Random(0).next(), 12345);
  EXPECT_EQ(Random(1).next(), 1234580242);
  Random r(9676722);
  EXPECT_EQ(r.next(), 683981339);
  // value() repeats the last draw without advancing the sequence.
  EXPECT_EQ(r.value(), 683981339);
  EXPECT_EQ(r.next(), 1460152092);
  EXPECT_EQ(r.next(), 1017089781);
}

TEST(Random, Distributions) {
  RandomLinear linear(10, 4, 0);
  EXPECT_EQ(linear.low(), 8);
  EXPECT_EQ(linear.next(), 9);
  EXPECT_DOUBLE_EQ(linear.mean(), 10);
  // A uniform spread of width 4 deviates by 4 / sqrt(12) = 1.1547.
  EXPECT_NEAR(linear.stdDev(), 1.1547, 1e-4);

  RandomLinear negative(-5, 3, 7);
  // In whole numbers -5 - 3 / 2 is -6, so width 3 spans -6 to -4.
  EXPECT_EQ(negative.low(), -6);
  for (int i = 0; i < 50; ++i) {
    const int v = negative.next();
    EXPECT_GE(v, -6);
    EXPECT_LE(v, -4);
  }

  // The first draw is 12345: -100 * ln(12345 / 2^31) is about 1206.7, cut to 1206.
  EXPECT_EQ(RandomExp(100, 0).next(), 1206);

  RandomGauss gauss(100, 10, 0);
  // 10 * 7.728 = 77.28 is cut to 77, so stdDev() below gives about 9.96.
  EXPECT_EQ(gauss.inner().width(), 77);
  EXPECT_EQ(gauss.inner().low(), 62);
  EXPECT_EQ(gauss.value(), 102);
  EXPECT_DOUBLE_EQ(gauss.stdDev(), 77 / 7.728);
}

TEST(Random, ZeroWidthDrawsLow) {
  RandomLinear empty;
  EXPECT_EQ(empty.width(), 0);
  EXPECT_EQ(empty.next(), empty.low());
}

}  // namespace

// Number texts of the language: every value written gives "%f"'s text and every text read gives
// strtod's value, over hand-picked edges (ties of the sixth decimal, signs of zero, tiny, huge,
// infinite) and a million values drawn from the whole range and from the range rules use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "statetra/numbertext.h"

namespace {

std::string printed(double value) {
  char buffer[numbertext::kRoom];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

std::string written(double value) {
  char buffer[numbertext::kRoom];
  const size_t n = numbertext::format(value, buffer);
  EXPECT_EQ(n, std::strlen(buffer));
  return buffer;
}

double fromBits(uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The same bits, so that the sign of zero counts.
void expectSameValue(const char* text) {
  const double expected = std::strtod(text, nullptr);
  const double got = numbertext::read(text);
  EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << text;
}

TEST(NumberTexts, EdgesAreWrittenAsPercentF) {
  const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0000005, -0.0000005, 0.0000015, 0.0000025, 2.5e-7, 1e-7,
                          -1e-7, 4.9406564584124654e-324, -4.9406564584124654e-324, 2.2250738585072014e-308,
                          0.1, 0.7, 1.0000005, 999999.9999995, 123456.1234565, 9007199254740993.0, 1e15, 1e18,
                          9.2233720368547748e18, 9.2233720368547758e18, 1.8446744073709552e19, 1e20, 1e300,
                          -1e300, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double value : edges) EXPECT_EQ(written(value), printed(value)) << value;
}

TEST(NumberTexts, RandomValuesAreWrittenAsPercentF) {
  std::mt19937_64 bitsSource(7);
  std::mt19937_64 ruleSource(11);
  std::uniform_real_distribution<double> ruleRange(-1e6, 1e6);
  std::uniform_int_distribution<int64_t> millionths(-2000000000, 2000000000);
  for (int i = 0; i < 250000; ++i) {
    // Any bit pattern but NaN's.
    const double any = fromBits(bitsSource());
    if (!std::isnan(any)) {
      ASSERT_EQ(written(any), printed(any)) << any;
    }
    const double inRange = ruleRange(ruleSource);
    ASSERT_EQ(written(inRange), printed(inRange)) << inRange;
    // Values near a tie of the sixth decimal.
    const double nearTie = (static_cast<double>(millionths(ruleSource)) + 0.5) / 1e6;
    ASSERT_EQ(written(nearTie), printed(nearTie)) << nearTie;
    const double sum = nearTie + static_cast<double>(i % 100);
    ASSERT_EQ(written(sum), printed(sum)) << sum;
  }
}

TEST(NumberTexts, TextsAreReadAsStrtod) {
  const char* texts[] = {"0",          "-0",        "0.000000",          "-0.000000",
                         "1",          "-3",        "2.5e3",             "1.000000",
                         "-12.345678", "5.",        ".5",                "-.5",
                         ".",          "-",         "",                  "0.1",
                         "123456789012345", "1234567890123456", "0.123456789012345", "0.1234567890123456",
                         "9007199254740993", "99999999999999999999.5", "1e400", "abc",
                         "1.2.3",      " 4",        "+4",                "0x10",
                         "inf",        "nan",       "4 ",                "00000000000000000001"};
  for (const char* text : texts) expectSameValue(text);
  std::mt19937_64 source(13);
  std::uniform_real_distribution<double> range(-1e9, 1e9);
  for (int i = 0; i < 200000; ++i) {
    const std::string text = printed(range(source));
    expectSameValue(text.c_str());
  }
}

// Whole numbers take a path of their own: both signs, around powers of ten and up to the largest
// whole number below 2^53 (and the one past it, which takes the general path).
TEST(NumberTexts, WholeNumbersAreWrittenAsPercentF) {
  std::vector<double> wholes = {0.0, -0.0, 9007199254740991.0, -9007199254740991.0, 9007199254740992.0};
  for (double ten = 1; ten < 1e16; ten *= 10)
    for (double near : {ten - 1, ten, ten + 1}) {
      wholes.push_back(near);
      wholes.push_back(-near);
    }
  for (double value : wholes) EXPECT_EQ(written(value), printed(value)) << value;
}

}  // namespace

// The text form's field scans against the formatted extractions they stand in for: the same
// value, stream state and position on every input, malformed and overflowing ones included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "chunkedstream.h"
#include "zun/textscan.h"

namespace {

const std::vector<std::string> kInputs = {
    "",
    "   ",
    "0",
    "42",
    "42 ",
    " \t\n\v\f\r42}",
    "-7x",
    "+7",
    "-",
    "+",
    "- 7",
    "--7",
    "0x1F",
    "007 ",
    "-0",
    "x",
    "}",
    "\xA0"
    "5",
    "2147483647 ",
    "2147483648 ",
    "-2147483648 ",
    "-2147483649 ",
    "4294967295 ",
    "4294967296 ",
    "-1 ",
    "-4294967295 ",
    "9223372036854775807 ",
    "9223372036854775808 ",
    "-9223372036854775808 ",
    "-9223372036854775809 ",
    "18446744073709551615 ",
    "18446744073709551616 ",
    "99999999999999999999999999999 tail",
    "12 34",
};

// Numbers with points and exponents, unfinished ones, ones out of range and ones beyond the
// longest a stored file writes; every integer input above joins them.
const char* const kNumberInputs[] = {
    "1.5",
    "-.5 ",
    ".",
    "-.",
    "+.e1",
    ".e3",
    "e3",
    "1e",
    "1e+",
    "1e-5x",
    "1E5}",
    "1.2.3",
    "1e5e6",
    "1e5.5",
    "5.e3 ",
    "00012.500",
    "1,5",
    "0x1p3",
    "inf",
    "nan",
    " -0.0 ",
    "0e999999999",
    "1e-400",
    "-1e309",
    "1e309 ",
    "1.7976931348623157e308",
    "1.7976931348623159e308",
    "4.9e-324",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "3.4028235e38",
    "3.4028236e38",
    "7e-46",
    "1.4e-45",
    "123456789012345678901234567890123456789012345678901234567890.5e-40 ",
    "0.000000000000000000000000000000000000000000000000000000000000000001",
};

// The integer inputs, the number inputs, and numbers printed from random bit patterns in the
// forms a program writes them.
std::vector<std::string> numberInputs() {
  std::vector<std::string> inputs = kInputs;
  inputs.insert(inputs.end(), std::begin(kNumberInputs), std::end(kNumberInputs));
  std::mt19937_64 random(20261215);
  const char* const forms[] = {"%.17g ", "%g ", "%.6f ", "%.3e ", "%.9g "};
  for (int i = 0; i < 2000; ++i) {
    const uint64_t bits = random();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    if (i % 2 == 0) d = static_cast<double>(bits % 2000000) / 64.0 - 15000.0;
    if (!std::isfinite(d)) continue;
    char text[400];
    std::snprintf(text, sizeof text, forms[i % 5], d);
    inputs.push_back(text);
  }
  return inputs;
}

// Numbers must agree to the bit (a negative zero included).
template <typename T>
bool sameValue(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return std::memcmp(&a, &b, sizeof a) == 0;
  else
    return a == b;
}

// What is left to read, with the state cleared.
std::string rest(std::istream& in) {
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both ways over the same input, twice in a row (the second read starts where the first left),
// the scan over buffers that show the input whole, in pieces or not at all; and once more on a
// stream that had already ended.
template <typename T, typename Scan>
void expectSameAsExtraction(Scan scan, const std::vector<std::string>& inputs = kInputs) {
  for (const std::string& input : inputs) {
    for (const size_t chunk : {size_t{0}, size_t{1}, size_t{3}, std::string::npos}) {
      SCOPED_TRACE("input \"" + input + "\", chunk " + std::to_string(chunk));
      std::istringstream extracted(input);
      ChunkedStream scanned(input, chunk);
      for (int read = 0; read < 2; ++read) {
        T byExtraction = T(77), byScan = T(77);
        const bool extractedOk = static_cast<bool>(extracted >> byExtraction);
        EXPECT_EQ(scan(scanned, byScan), extractedOk);
        EXPECT_TRUE(sameValue(byScan, byExtraction)) << +byScan << " against " << +byExtraction;
        EXPECT_EQ(scanned.rdstate(), extracted.rdstate());
      }
      EXPECT_EQ(rest(scanned), rest(extracted));
    }

    std::istringstream ended(input);
    ended.setstate(std::ios::eofbit);
    T untouched = T(77);
    EXPECT_FALSE(scan(ended, untouched));
    EXPECT_EQ(untouched, T(77));
    EXPECT_EQ(ended.rdstate(), std::ios::eofbit | std::ios::failbit);
  }
}

template <typename T>
bool scanAs(std::istream& in, T& value) {
  return scanInteger(in, value);
}

TEST(TextScan, IntegersAsExtracted) {
  expectSameAsExtraction<int>(scanAs<int>);
  expectSameAsExtraction<unsigned>(scanAs<unsigned>);
  expectSameAsExtraction<long>(scanAs<long>);
  expectSameAsExtraction<unsigned long>(scanAs<unsigned long>);
  expectSameAsExtraction<long long>(scanAs<long long>);
}

TEST(TextScan, NumbersAsExtracted) {
  const std::vector<std::string> inputs = numberInputs();
  expectSameAsExtraction<double>([](std::istream& in, double& v) { return scanNumber(in, v); }, inputs);
  expectSameAsExtraction<float>([](std::istream& in, float& v) { return scanNumber(in, v); }, inputs);
}

TEST(TextScan, CharacterAsExtracted) { expectSameAsExtraction<char>(scanCharacter); }

TEST(TextScan, SpaceSkippedAsWs) {
  for (const std::string& input : kInputs)
    for (const size_t chunk : {size_t{0}, size_t{1}, size_t{3}, std::string::npos}) {
      SCOPED_TRACE("input \"" + input + "\", chunk " + std::to_string(chunk));
      std::istringstream extracted(input);
      ChunkedStream scanned(input, chunk);
      extracted >> std::ws;
      EXPECT_EQ(skipSpace(scanned), extracted.good());
      EXPECT_EQ(scanned.rdstate(), extracted.rdstate());
      EXPECT_EQ(rest(scanned), rest(extracted));
    }
}

}  // namespace

// The text form's field scans against the formatted extractions they stand in for: the same
// value, stream state and position on every input, malformed and overflowing ones included.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include "chunkedstream.h"
#include "zun/textscan.h"

namespace {

const char* const kInputs[] = {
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

// What is left to read, with the state cleared.
std::string rest(std::istream& in) {
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both ways over the same input, twice in a row (the second read starts where the first left),
// the scan over buffers that show the input whole, in pieces or not at all; and once more on a
// stream that had already ended.
template <typename T, typename Scan>
void expectSameAsExtraction(Scan scan) {
  for (const char* input : kInputs) {
    for (const size_t chunk : {size_t{0}, size_t{1}, size_t{3}, std::string::npos}) {
      SCOPED_TRACE(std::string("input \"") + input + "\", chunk " + std::to_string(chunk));
      std::istringstream extracted(input);
      ChunkedStream scanned(input, chunk);
      for (int read = 0; read < 2; ++read) {
        T byExtraction = T(77), byScan = T(77);
        const bool extractedOk = static_cast<bool>(extracted >> byExtraction);
        EXPECT_EQ(scan(scanned, byScan), extractedOk);
        EXPECT_EQ(byScan, byExtraction);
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

TEST(TextScan, CharacterAsExtracted) { expectSameAsExtraction<char>(scanCharacter); }

TEST(TextScan, SpaceSkippedAsWs) {
  for (const char* input : kInputs)
    for (const size_t chunk : {size_t{0}, size_t{1}, size_t{3}, std::string::npos}) {
      SCOPED_TRACE(std::string("input \"") + input + "\", chunk " + std::to_string(chunk));
      std::istringstream extracted(input);
      ChunkedStream scanned(input, chunk);
      extracted >> std::ws;
      EXPECT_EQ(skipSpace(scanned), extracted.good());
      EXPECT_EQ(scanned.rdstate(), extracted.rdstate());
      EXPECT_EQ(rest(scanned), rest(extracted));
    }
}

}  // namespace

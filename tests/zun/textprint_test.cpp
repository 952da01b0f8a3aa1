// The text form's number and punctuation writing against the formatted insertion it stands in
// for: the same characters and stream state for every value, precision and format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "zun/textprint.h"

namespace {

// Sends the same values in the same order to two streams prepared alike, one through << and one
// through printNumber or printText, and takes the first as the standard for the second. The value
// lists mix chosen limits with random numbers from a fixed seed, so a failure can be repeated.
// Text and state are compared after a whole list has gone through one pair of streams, so anything
// a call leaves behind in its stream also shows in the values after it. The last test replaces the
// string buffers with ones that refuse characters.
std::vector<double> doubles() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.5,
                                0.1,
                                2.5,
                                1e-5,
                                123456.5,
                                1234567.0,
                                1e21,
                                5e-324,
                                2.2250738585072014e-308,
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                static_cast<double>(3.4028235e38f),
                                static_cast<double>(0.1f)};
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 3000; ++i) {
    const uint64_t bits = random();
    double d = 0;
    // Copying raw bits reaches exponents of every size, and NaNs and infinities too, which random
    // numbers from a plain range would hardly touch.
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(d);
    // Coordinates as the diagrams hold them: floats, often on a grid.
    values.push_back(static_cast<double>(static_cast<float>(static_cast<double>(bits % 2000000) / 64.0 - 15000.0)));
  }
  return values;
}

// Streams in the default format at several precisions, and streams whose format the insertion
// must decide.
std::vector<std::function<void(std::ostream&)>> formats() {
  std::vector<std::function<void(std::ostream&)>> setups;
  for (int precision : {0, 1, 6, 9, 17, 40, 41, -1})
    setups.push_back([precision](std::ostream& out) { out.precision(precision); });
  setups.push_back([](std::ostream& out) { out << std::fixed; });
  setups.push_back([](std::ostream& out) { out << std::scientific << std::uppercase; });
  setups.push_back([](std::ostream& out) { out << std::showpos << std::showpoint; });
  setups.push_back([](std::ostream& out) { out << std::hex; });
  // An insertion uses the width up, so only the first value is padded to 12; a print that failed
  // to reset it would pad the next one as well.
  setups.push_back([](std::ostream& out) { out << std::setw(12) << std::left; });
  // Nothing may be written to a stream that has already failed, so both texts must stay empty.
  setups.push_back([](std::ostream& out) { out.setstate(std::ios::failbit); });
  setups.push_back([](std::ostream& out) {
    // The stream keeps only a pointer to the one it is tied to, so that one must outlive this
    // call; it is static for that reason.
    static std::ostringstream tied;
    out.tie(&tied);
  });
  return setups;
}

template <typename T>
void expectSameAsInsertion(const std::vector<T>& values) {
  for (const auto& setup : formats()) {
    std::ostringstream inserted, printed;
    // The setup runs once per stream, so that both start in the same format and state.
    setup(inserted);
    setup(printed);
    for (T value : values) {
      inserted << value << ' ';
      printNumber(printed, value);
      printed << ' ';
    }
    EXPECT_EQ(printed.str(), inserted.str());
    EXPECT_EQ(printed.rdstate(), inserted.rdstate());
  }
}

TEST(TextPrint, DoublesAsInserted) { expectSameAsInsertion(doubles()); }

TEST(TextPrint, IntegersAsInserted) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  std::vector<int> values = {0, 1, -1, 9, 10, -10, 2147483647, -2147483647 - 1};
  std::vector<unsigned long> counts = {0, 1, 9, 10, 4294967295ul, std::numeric_limits<unsigned long>::max()};
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 1000; ++i) {
    values.push_back(static_cast<int>(random()));
    // Shifting by 0 to 63 bits spreads the numbers over all lengths: a shift of 60 leaves a value
    // below 16, a shift of 0 one of up to twenty digits.
    counts.push_back(random() >> (random() % 64));
  }
  expectSameAsInsertion(values);
  expectSameAsInsertion(counts);
}

// Single characters, short pieces and pieces longer than those put character by character.
TEST(TextPrint, TextsAsInserted) {
  // The last text is built with its length, 4 + 1 + 3 = 8, because a plain C string would end at
  // the NUL, which has to be written like any other character.
  const std::vector<std::string> texts = {"", "}", "}\n", ":String.", "a piece of exactly 16", std::string(300, 'x'),
                                          std::string("with\0nul", 8)};
  for (const auto& setup : formats()) {
    std::ostringstream inserted, printed;
    setup(inserted);
    setup(printed);
    for (const std::string& text : texts) {
      inserted << text;
      printText(printed, text);
    }
    EXPECT_EQ(printed.str(), inserted.str());
    EXPECT_EQ(printed.rdstate(), inserted.rdstate());
  }
}

// A buffer that takes nothing, or only part, makes both ways fail alike with the same characters
// written.
TEST(TextPrint, AFullBufferFailsAsTheInsertionFails) {
  // A plain streambuf has no room of its own and its overflow reports failure, so the very first
  // character is refused.
  struct Refusing : std::streambuf {
  } refusing;
  std::ostream inserted(&refusing), printed(&refusing);
  inserted << 1.5;
  printNumber(printed, 1.5);
  EXPECT_EQ(printed.rdstate(), inserted.rdstate());
  // Without clearing, the failure from 1.5 would keep both streams from even trying to write 15.
  inserted.clear();
  printed.clear();
  inserted << 15;
  printNumber(printed, 15);
  EXPECT_EQ(printed.rdstate(), inserted.rdstate());
  // The texts have 5 and 27 characters, so a short and a long piece each run out of room partway.
  for (const std::string text : {"12345", "a piece longer than sixteen"}) {
    struct Room : std::streambuf {
      char bytes[3];
      // Three bytes fit and the fourth character meets the refusing overflow: "12345" leaves "123"
      // in the buffer and a failed stream.
      Room() { setp(bytes, bytes + sizeof bytes); }
      std::string taken() const { return std::string(pbase(), pptr()); }
    } insertedRoom, printedRoom;
    std::ostream intoInserted(&insertedRoom), intoPrinted(&printedRoom);
    intoInserted << text;
    printText(intoPrinted, text);
    EXPECT_EQ(printedRoom.taken(), insertedRoom.taken()) << text;
    EXPECT_EQ(intoPrinted.rdstate(), intoInserted.rdstate()) << text;
  }
}

}  // namespace

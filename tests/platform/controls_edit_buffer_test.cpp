// The edit control's document: "\r\n" line ends only, raw positions, and a line table that each
// replacement keeps exact (checked against a table made from scratch), whatever it does to the
// pairs at its edges.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/controls/edit_buffer.h"

namespace {

using platform::controls::EditBuffer;
using platform::controls::LineSplice;

std::vector<int> startsFromScratch(const std::string& text) {
  std::vector<int> starts{0};
  // The bound is p + 1 < size(), not p < size() - 1: on an empty text the unsigned subtraction
  // would wrap round and the loop would read past the end.
  for (size_t p = 0; p + 1 < text.size(); ++p)
    if (text[p] == '\r' && text[p + 1] == '\n') starts.push_back(static_cast<int>(p) + 2);
  return starts;
}

std::vector<int> startsOf(const EditBuffer& b) {
  std::vector<int> starts;
  for (int i = 0; i < b.lineCount(); ++i) starts.push_back(b.lineStart(i));
  return starts;
}

// start and end are a half-open range of raw positions in before. The splice says that after line
// first, removed line starts went and added ones came, so the new line count is the old one -
// removed + added: "replace across lines" gives 3 - 2 + 1 = 2.
struct ReplaceCase {
  const char* what;
  const char* before;
  int start, end;
  const char* inserted;
  const char* after;
  LineSplice splice;
};

class EditBufferReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(EditBufferReplace, KeepsTheLineTableExact) {
  const ReplaceCase& c = GetParam();
  EditBuffer b;
  b.assign(c.before);
  const LineSplice splice = b.replace(c.start, c.end, c.inserted);
  EXPECT_EQ(b.text(), c.after) << c.what;
  EXPECT_EQ(startsOf(b), startsFromScratch(c.after)) << c.what;
  EXPECT_EQ(splice.first, c.splice.first) << c.what;
  EXPECT_EQ(splice.removed, c.splice.removed) << c.what;
  EXPECT_EQ(splice.added, c.splice.added) << c.what;
}

// The edge rows matter most: a line start can come or go although no whole pair was inserted or
// deleted. Inserting "x" at 3 in "ab\r\ncd" parts "\r" from "\n", so the start at 4 vanishes and
// removed is 1.
const ReplaceCase kReplaceCases[] = {
    {"append a line", "ab", 2, 2, "\r\ncd", "ab\r\ncd", {0, 0, 1}},
    {"insert at the start of a long text", "a\r\nb\r\nc", 0, 0, "x", "xa\r\nb\r\nc", {0, 0, 0}},
    {"join two lines", "ab\r\ncd", 2, 4, "", "abcd", {0, 1, 0}},
    {"split a line end: the pair is broken", "ab\r\ncd", 3, 3, "x", "ab\rx\ncd", {0, 1, 0}},
    {"a pair made across the edge", "ab\rcd", 3, 3, "\n", "ab\r\ncd", {0, 0, 1}},
    {"a pair made by deleting between its halves", "a\rX\nb", 2, 3, "", "a\r\nb", {0, 0, 1}},
    {"a bare newline breaks nothing", "ab", 1, 1, "\n", "a\nb", {0, 0, 0}},
    {"replace across lines", "one\r\ntwo\r\nthree", 1, 12, "X\r\nY", "oX\r\nYree", {0, 2, 1}},
    {"in a later line", "a\r\nb\r\nc", 3, 4, "B\r\nB", "a\r\nB\r\nB\r\nc", {1, 0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Table, EditBufferReplace, ::testing::ValuesIn(kReplaceCases));

// The text has 8 positions and its lines start at 0, 4 and 6. Stepping treats a pair as one stop,
// so 2 goes to 4 and 6 back to 4, and a step at the end of the text stays there.
TEST(EditBuffer, LinesEndBeforeTheirPairAndPositionsStepOverIt) {
  EditBuffer b;
  b.assign("ab\r\n\r\ncd");
  ASSERT_EQ(b.lineCount(), 3);
  EXPECT_EQ(b.lineEnd(0), 2);
  EXPECT_EQ(b.lineLength(1), 0);
  EXPECT_EQ(b.lineStart(2), 6);
  EXPECT_EQ(b.lineEnd(2), 8);
  EXPECT_EQ(b.lineOf(3), 0) << "inside a pair: the line it ends";
  EXPECT_EQ(b.lineOf(4), 1);
  EXPECT_EQ(b.nextPosition(2), 4);
  EXPECT_EQ(b.previousPosition(6), 4);
  EXPECT_EQ(b.previousPosition(1), 0);
  EXPECT_EQ(b.nextPosition(8), 8);
}

TEST(EditBuffer, ASingleLineBufferIsOneLineWhateverItHolds) {
  // With false, pairs are ordinary characters: the line runs to position 4, and a step from 1
  // stops at 2, between "\r" and "\n".
  EditBuffer b(false);
  b.assign("a\r\nb");
  EXPECT_EQ(b.lineCount(), 1);
  EXPECT_EQ(b.lineEnd(0), 4);
  EXPECT_EQ(b.nextPosition(1), 2);
}

// Many random replacements, small texts rich in "\r" and "\n": the table always equals one made
// from scratch.
TEST(EditBuffer, RandomReplacementsKeepTheTableExact) {
  std::mt19937 random(42);
  // Four of the six entries are "\r" or "\n", so pairs are often made and broken at the edges. The
  // index range 0 to 5 in piece has to match the size of this array.
  const char alphabet[] = {'a', '\r', '\n', 'b', '\r', '\n'};
  auto piece = [&](int maxLength) {
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, maxLength)(random);
    for (int i = 0; i < n; ++i) s += alphabet[std::uniform_int_distribution<int>(0, 5)(random)];
    return s;
  };
  EditBuffer b;
  std::string model = piece(20);
  b.assign(model);
  for (int round = 0; round < 5000; ++round) {
    const int length = static_cast<int>(model.size());
    int start = std::uniform_int_distribution<int>(0, length)(random);
    int end = std::uniform_int_distribution<int>(0, length)(random);
    if (start > end) std::swap(start, end);
    // At most 6 characters go in a round; equal ends make it a pure insertion.
    if (end - start > 6) end = start + 6;
    const std::string inserted = piece(5);
    b.replace(start, end, inserted);
    model.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
    // A round adds at most 5 characters, so the text stays at 205 or less. Buffer and model must
    // lose the same 100 characters, and this cut may itself split a pair.
    if (model.size() > 200) {
      model.erase(0, 100);
      b.replace(0, 100, "");
    }
    // ASSERT rather than EXPECT: later rounds build on this text, so after a first mismatch they
    // would tell nothing new.
    ASSERT_EQ(b.text(), model);
    ASSERT_EQ(startsOf(b), startsFromScratch(model)) << "round " << round;
  }
}

}  // namespace

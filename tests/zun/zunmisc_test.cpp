// Small utilities: the format ring, hashing, wildcards, quantising, indentation, options.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "raised.h"
#include "zun/library.h"
#include "zun/myalloc.h"
#include "zun/str.h"
#include "zun/zunmisc.h"

namespace {

// A result lasts for nine further calls: call 11 takes the buffer of call 1 again, so the old
// pointer reads "text 11".
TEST(FormatRing, TheEleventhTextReusesTheFirstBuffer) {
  char* first = formatRing("%d", 1);
  for (int i = 2; i <= 11; ++i) formatRing("text %d", i);
  EXPECT_STREQ(first, "text 11");
}

// Bytes are packed four to a word, first byte highest, a short last word is padded with zeros, and
// the words are joined by exclusive or: "abcde" gives 0x61626364 ^ 0x65000000 = 0x04626364. The
// String values in the rows equal these folds modulo 51751; for "abcde", 73556836 leaves 18665.
TEST(Hashing, WordFoldOfBytesAndStringHashes) {
  EXPECT_EQ(hashBytes("", 0), 0u);
  EXPECT_EQ(hashBytes("abc", 3), 0x61626300u);
  EXPECT_EQ(hashBytes("abcd", 4), 0x61626364u);
  EXPECT_EQ(hashBytes("abcde", 5), 0x04626364u);
  const struct {
    const char* text;
    unsigned hash;
  } rows[] = {{"", 0}, {"a", 28006}, {"abc", 7003}, {"abcd", 7103}, {"abcde", 18665}};
  for (const auto& row : rows) EXPECT_EQ(String(row.text).hashValue(), row.hash) << row.text;
}

// A star also matches an empty run, a question mark needs exactly one character, and a backslash
// makes the next character literal.
TEST(Wildcards, MatchTable) {
  const struct {
    const char* pattern;
    const char* text;
    bool match;
  } rows[] = {
      {"a*c", "abbc", true}, {"a*c", "ac", true},   {"a*c", "ab", false},  {"*", "", true},
      {"\\*", "*", true},    {"\\*", "a", false},   {"a?c", "abc", true},  {"a?c", "ac", false},
      {"*.str", "x.str", true}, {"*.str", "x.edt", false}, {"a\\", "a", false}, {"?", "?", true},
  };
  for (const auto& row : rows) EXPECT_EQ(wildcardMatch(row.pattern, row.text) != 0, row.match) << row.pattern << " " << row.text;
}

TEST(Wildcards, PatternListsCombineWithAndOrNot) {
  const struct {
    const char* patterns;
    const char* text;
    bool match;
  } rows[] = {
      {"*.str|*.edt", "a.edt", true}, {"*.str|*.edt", "a.tvx", false}, {"a*&*z", "abz", true},
      {"a*&*z", "abc", false},        {"!*.bak", "a.str", true},       {"*|!*.bak", "x.bak", true},
      {"a*&!*.bak", "a.bak", false},
  };
  for (const auto& row : rows) {
    std::vector<char> patterns(row.patterns, row.patterns + std::strlen(row.patterns) + 1);
    EXPECT_EQ(matchPatternList(patterns.data(), row.text, '&', '|', '!') != 0, row.match) << row.patterns;
  }
}

// The value is clamped first, then rounded to a multiple of the step counted from zero: 25 becomes
// 10, and 10 / 3 rounds to 3 steps, giving 9. For -3 the quotient -1.5 rounds to -2, giving -4.
TEST(Quantize, ClampsAndRoundsHalvesAwayFromZero) {
  EXPECT_DOUBLE_EQ(quantize(7.3, 0, 10, 2), 8);
  EXPECT_DOUBLE_EQ(quantize(-3, -10, 10, 2), -4);
  EXPECT_DOUBLE_EQ(quantize(25, 0, 10, 3), 9);
  const std::string refused = raisedBy([] { quantize(1, 5, 0, 1); }).message;
  // Just the start is compared, since the line number after it moves with the source.
  EXPECT_EQ(refused.rfind("[ASSERTFLD] Assertion failed \"min <= max\" in File zun/zunmisc: Line ", 0), 0u) << refused;
  EXPECT_EQ(raisedBy([] { quantize(1, 0, 5, 0); }).code, ASSERTFLD);
}

TEST(SmallUtilities, TiesAndCopies) {
  int a = 2, b = 2;
  // The values are equal, so the address tells which argument was answered: the first, in both
  // calls.
  EXPECT_EQ(&minOf<const int&>(a, b), &a);
  EXPECT_EQ(&maxOf<const int&>(a, b), &a);
  EXPECT_EQ(absOf(-3), 3);
  char* copy = duplicateString("copy");
  EXPECT_STREQ(copy, "copy");
  EXPECT_EQ(blockSize(copy), 5u);
  myfree(copy);
  EXPECT_EQ(duplicateString(nullptr), nullptr);
  char x[40] = "left", y[40] = "right";
  swapBytes(x, y, 40);
  EXPECT_STREQ(x, "right");
  EXPECT_EQ(countTrailing("ab  \n", 5, " \n"), 3);
}

// The current indentation is kept outside now: indentMoreFromBefore hands back the two blanks from
// before its own step, while writeIndentation already writes four. The third indentLess has
// nothing left to remove.
TEST(PrintIndentation, GrowsAndShrinksByTwoBlanks) {
  String now;
  indentMore(now);
  EXPECT_STREQ(now.chars(), "  ");
  indentMoreFromBefore(now);
  EXPECT_STREQ(now.chars(), "  ");
  std::ostringstream out;
  writeIndentation(out) << "x";
  EXPECT_EQ(out.str(), "    x");
  indentLess(now);
  indentLess(now);
  indentLess(now);
  EXPECT_STREQ(now.chars(), "");
}

// The options consume what they find, so each case works on its own copy of the arguments.
struct Arguments {
  // The pointers lead into these strings, so they must not change or move while the arguments are
  // installed; the destructor puts the earlier arguments back before they go.
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  int savedCount;
  char** savedValues;
  explicit Arguments(std::vector<std::string> list) : texts(std::move(list)) {
    for (auto& t : texts) pointers.push_back(&t[0]);
    savedCount = argCount();
    savedValues = argValues();
    setArguments(static_cast<int>(pointers.size()), pointers.data());
  }
  ~Arguments() { setArguments(savedCount, savedValues); }
};

// Each call takes the first pair left, so the count falls from 5 to 3 to 1; a failed search leaves
// value as it was.
TEST(Options, ValuesAreConsumedInOrder) {
  Arguments args({"prog", "-env", "A", "-env", "B"});
  String value("unchanged");
  EXPECT_TRUE(getOption("-env", value));
  EXPECT_STREQ(value.chars(), "A");
  EXPECT_TRUE(getOption("-env", value));
  EXPECT_STREQ(value.chars(), "B");
  EXPECT_FALSE(getOption("-env", value));
  EXPECT_STREQ(value.chars(), "B");
  EXPECT_EQ(argCount(), 1);
}

TEST(Options, MissingValueProgramNameAndRemoval) {
  {
    // An option without a value at the very end is still found and removed, and value becomes
    // empty instead of staying "x".
    Arguments args({"prog", "-traceLevel"});
    String value("x");
    EXPECT_TRUE(getOption("-traceLevel", value));
    EXPECT_STREQ(value.chars(), "");
    EXPECT_EQ(argCount(), 1);
  }
  {
    Arguments args({"prog", "file.str", "-gui"});
    EXPECT_TRUE(hasOption("-gui"));
    EXPECT_EQ(argCount(), 2);
    EXPECT_STREQ(argument(1), "file.str");
    EXPECT_EQ(raisedBy([] { argument(2); }).code, ASSERTFLD);
  }
  {
    // Position 0 holds the program's name and is not taken for an option.
    Arguments args({"-gui", "x"});
    EXPECT_FALSE(hasOption("-gui"));
    EXPECT_FALSE(hasOption(nullptr));
  }
}

}  // namespace

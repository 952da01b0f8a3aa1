// String: capacities, views and parts, searching, trimming, hashing, indexing and reading lines.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "raised.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/substring.h"

namespace {

// Checks a text class, mostly through tables whose rows hold an input, the expected outcome and
// often a label that is printed when a check fails. Capacity rows hold a function instead of a
// finished String, so building, changing and measuring all happen inside the test that loops over
// them. Expected capacities count characters without the terminating zero. Provoked errors go
// through raisedBy, which hands back the code and message to compare.
struct Case {
  const char* what;
  std::function<String()> make;
  const char* text;
  unsigned capacity;
};

TEST(String, TextsAndCapacities) {
  const std::vector<Case> rows = {
      {"null text", [] { return String(static_cast<const char*>(nullptr)); }, "", 0},
      {"shared empty", [] { return emptyString; }, "", 0},
      {"fill 0,0,100", [] { return String(0, 0, 100); }, "", 100},
      {"fill 3,x,0", [] { return String(3, 'x', 0); }, "xxx", 3},
      {"fill 3,0,0", [] { return String(3, 0, 0); }, "", 3},
      {"text with room", [] { return String("ab", 5); }, "ab", 7},
      {"empty text kept in a big block",
       [] {
         // The block of 100 outlives both assignments: a text that fits is written into the block
         // already there, and emptying the text gives no room back.
         String s(0, 0, 100);
         s = "hello";
         s = "";
         return s;
       },
       "", 100},
      {"assignment that does not fit",
       [] {
         // "ab" has room for 2 characters, so "hello" needs another block, which is sized to
         // exactly 5.
         String s("ab");
         s = "hello";
         return s;
       },
       "hello", 5},
      {"append grows by the text's length",
       [] {
         String s("ab");
         s += "cd";
         return s;
       },
       "abcd", 4},
      {"append of a view grows to fit exactly",
       [] {
         // Capacity here is 2 + 1 = 3. Growing by the length of the added text would give 3 + 3 =
         // 6, so the expected 5 shows that a view grows the block only to the joined length.
         String s("ab", 1);
         const String other("xyz");
         s += other(0, 3);
         return s;
       },
       "abxyz", 5},
      {"append of the character 0", [] { return String("ab") += '\0'; }, "ab", 2},
      {"append to itself",
       [] {
         // Source and destination are the same object, so its old characters must stay readable
         // until they have been copied, even though the block has to grow from 3 to 6.
         String s("abc");
         s += s;
         return s;
       },
       "abcabc", 6},
      {"append of a view on itself",
       [] {
         // The view "bc" points into the very text that grows, so the append must not lose those
         // characters when the block is replaced: 3 + 2 = 5.
         String s("abc");
         s += s(1);
         return s;
       },
       "abcbc", 5},
      {"concatenation", [] { return String("ab", 50) + "cd"; }, "abcd", 4},
      {"text on the left", [] { return "ab" + String("cd"); }, "abcd", 4},
      {"resize never below the length",
       [] {
         String s("hello");
         s.reSize(1);
         return s;
       },
       "hello", 5},
      {"resize up",
       [] {
         String s("hello");
         s.reSize(20);
         return s;
       },
       "hello", 20},
      {"assign a view of itself",
       [] {
         // Source and target overlap within one block. The text shrinks to three characters while
         // the capacity stays 5.
         String s("hello");
         s = s(2);
         return s;
       },
       "llo", 5},
      {"from an Integer", [] { return String(Integer(-3)); }, "-3", 2},
      {"from a Float", [] { return String(Float(0.1)); }, "0.1", 3},
      {"appending objects and manipulators",
       [] {
         // The pieces "a", "t", "u", "7", a newline and "0.5" add up to 1 + 1 + 1 + 1 + 1 + 3 = 8,
         // which is also the final capacity. std::endl adds just its newline.
         String s;
         const String t("t");
         String u("xuv");
         s << "a" << t << u(1, 1) << Integer(7) << std::endl << Float(0.5);
         return s;
       },
       "atu7\n0.5", 8},
  };
  for (const Case& row : rows) {
    const String s = row.make();
    EXPECT_STREQ(s.chars(), row.text) << row.what;
    // The comparison above stops at the first zero byte, so the stored length is checked
    // separately; a zero counted as text would show up only here.
    EXPECT_EQ(s.length(), std::string(row.text).size()) << row.what;
    EXPECT_EQ(s.capacity(), row.capacity) << row.what;
  }
}

TEST(String, NegativeFillCountIsAnAssertion) {
  const Raised r = raisedBy([] { String s(-1, 'x', 0); });
  EXPECT_EQ(r.code, ASSERTFLD);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The line number that follows in the message is left out of the comparison.
  EXPECT_EQ(r.message.rfind("[ASSERTFLD] Assertion failed \"String::String(int,char,size_t) must be called with "
                            "'int' >= 0\" in File zun/str: Line ",
                            0),
            0u)
      << r.message;
}

TEST(String, ViewsAndParts) {
  String hello("hello");
  // A negative length leaves out that many characters at the end: (2,-1) on five characters runs
  // from 2 to 3, "ll". A start beyond the end is moved to 5, and a length that overruns is cut. An
  // over-negative length such as (1,-10) also lands on position 5, whereas a plain zero length
  // keeps its start, as (2,0) does.
  const struct {
    const char* what;
    SubString view;
    const char* text;
    unsigned position;
  } views[] = {
      {"(2,-1)", hello(2, -1), "ll", 2}, {"(10)", hello(10), "", 5}, {"(1,-10)", hello(1, -10), "", 5},
      {"(1,2)", hello(1, 2), "el", 1},   {"(3,99)", hello(3, 99), "lo", 3}, {"(2,0)", hello(2, 0), "", 2},
  };
  for (const auto& row : views) {
    EXPECT_EQ(String(row.view), row.text) << row.what;
    EXPECT_EQ(row.view.position(), row.position) << row.what;
  }
  const struct {
    String part;
    const char* text;
  } parts[] = {
      {hello.first(9), "hello"}, {hello.last(9), "hello"}, {hello.last(2), "lo"}, {hello.first(2), "he"},
      {hello.part(1, -10), ""},  {hello.part(1, 3), "ell"}, {hello.part(3), "lo"}, {hello.part(7), ""},
  };
  for (const auto& row : parts) EXPECT_EQ(row.part, row.text);
}

TEST(String, SearchAndReplaceAll) {
  EXPECT_EQ(String("hello").indexOf(""), 0);
  EXPECT_EQ(String("hello").indexOf("x"), -1);
  EXPECT_EQ(String("hello").indexOf("lo"), 3);
  // Matches are taken from the left without overlapping, so "aaa" becomes "ba". Inserted text is
  // not searched again, or replacing "ab" by "abab" would never end. An empty pattern changes
  // nothing, although indexOf finds it at 0.
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
  } rows[] = {
      {"aaaa", "aa", "b", "bb"},    {"aaa", "aa", "b", "ba"},      {"abc", "", "x", "abc"},
      {"a.b.c", ".", "::", "a::b::c"}, {"abab", "ab", "abab", "abababab"}, {"xyz", "q", "r", "xyz"},
  };
  for (const auto& row : rows) {
    String s(row.text);
    s.replaceAll(row.pattern, row.replacement);
    EXPECT_EQ(s, row.result) << row.text << " " << row.pattern;
  }
}

TEST(String, StripCaseAndAscii) {
  // The argument is a set of characters, not a word: "yx" at the end is stripped as readily as
  // "xy" at the start. Passing nil or nothing strips blanks, tabs and newlines.
  const String xy("xy");
  EXPECT_EQ(String(" \t \t").strip(nil), "");
  EXPECT_EQ(String("ab \n").stripTrailing(nil), "ab");
  EXPECT_EQ(String(" \tab ").stripLeading(), "ab ");
  EXPECT_EQ(String("xyabyx").strip(&xy), "ab");
  EXPECT_EQ(String("xyabyx").stripLeading(&xy), "abyx");
  EXPECT_EQ(String("MiXed 1!").toLower(), "mixed 1!");
  EXPECT_EQ(String("MiXed 1!").toUpper(), "MIXED 1!");
  const Integer notASet(1);
  EXPECT_EQ(raisedBy([&] { String("ab").strip(&notASet); }).code, CASTBADCL);
}

// A character made only of its eighth bit would leave a zero byte inside the text.
TEST(String, ToAsciiDropsCharactersThatWouldBecomeZero) {
  // E9 hex without its eighth bit is 69 hex, the letter i, while 80 hex would become 0 and is
  // dropped, so four characters yield three.
  const String s = String("a\xE9\x80z").toAscii();
  EXPECT_EQ(s, "aiz");
  EXPECT_EQ(s.length(), 3u);
}

TEST(String, HashValues) {
  const struct {
    const char* text;
    unsigned hash;
  } rows[] = {{"", 0}, {"a", 28006}, {"abc", 7003}, {"abcd", 7103}, {"abcde", 18665}};
  for (const auto& row : rows) {
    String s(row.text);
    EXPECT_EQ(s.hashValue(), row.hash) << row.text;
    // A view over the whole text equals the String, so both must give the same hash or hashed
    // lookups would miss one through the other.
    EXPECT_EQ(s(0).hashValue(), row.hash) << row.text;
  }
}

TEST(String, IndexOutOfRange) {
  String hello("hello");
  // The index equal to the length is already out of range, so valid ones are 0 to 4. The error
  // must come before the write, which the unchanged text below confirms.
  const Raised index = raisedBy([&] { hello[5] = 'x'; });
  EXPECT_EQ(index.message, "[INDEXRANGE] Index out of range: String::operator[](5)");
  EXPECT_EQ(raisedBy([&] { hello.at(5); }).message, "[INDEXRANGE] Index out of range: String::at(5)");
  EXPECT_EQ(hello, "hello");
  hello[0] = 'j';
  EXPECT_EQ(hello.at(0), 'j');
}

TEST(String, EqualityAndOrderAgainstViewsAndTexts) {
  String hello("hello");
  EXPECT_TRUE(hello.isEqual(hello(0)));
  EXPECT_FALSE(hello.isEqual(hello(0, 4)));
  EXPECT_TRUE(hello(0).isEqual(hello));
  // A text sorts after its own proper prefix, here "hello" after "hell".
  EXPECT_GT(hello.compare(hello(0, 4)), 0);
  EXPECT_EQ(hello.compare(hello(0)), 0);
  EXPECT_LT(String("abc").compare(String("abd")), 0);
  EXPECT_TRUE("hello" == hello);
  EXPECT_TRUE("abc" < hello);
  EXPECT_TRUE("hello" <= hello);
  EXPECT_TRUE("zz" > hello);
  EXPECT_TRUE("hellp" != hello);
  EXPECT_TRUE(hello == "hello");
  EXPECT_EQ(raisedBy([&] { hello.compare(Integer(1)); }).message,
            "[BADARGS] Invalid argument class: expected String OR SubString, was Integer");
}

TEST(String, ReadsLinesEndingInNewlineOrCarriageReturnNewline) {
  const std::string longLine(2500, 'q');
  // Covers both line endings, an empty line that still counts as a successful read, a long line
  // and a last line without any ending.
  std::istringstream in("abc\r\ndef\n\n" + longLine + "\nlast");
  const std::vector<std::string> expected = {"abc", "def", "", longLine, "last"};
  String line("previous");
  for (const std::string& want : expected) {
    ASSERT_TRUE(in >> line) << want;
    EXPECT_EQ(std::string(line.chars()), want);
  }
  // A read at the end of input fails and also empties the String, so the previous line is not left
  // behind.
  EXPECT_FALSE(in >> line);
  EXPECT_EQ(line, "");
}

TEST(String, ALineOfExactlyOneRoundIsReadWhole) {
  // If the newline after exactly 999 characters were left in the stream, the second read would
  // return an empty line instead of "next".
  const std::string round(999, 'r');
  std::istringstream in(round + "\nnext\n");
  String line;
  in >> line;
  EXPECT_EQ(line.length(), 999u);
  in >> line;
  EXPECT_EQ(line, "next");
}

TEST(String, CopiesOwnTheirBlocks) {
  String s("abc", 10);
  // Taken after s exists, so the final comparison covers only the copy: deleting it must give back
  // all that it allocated.
  const unsigned before = totalAllocated();
  Object* copy = s.copyShallow();
  String& c = *QOR_CAST(String, copy);
  // The copy keeps the full capacity of 3 + 10 = 13, so this append fits without a new block. Were
  // the block shared, s would change too.
  c += "d";
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(c, "abcd");
  EXPECT_EQ(c.capacity(), 13u);
  delete copy;
  EXPECT_EQ(totalAllocated(), before);
}

}  // namespace

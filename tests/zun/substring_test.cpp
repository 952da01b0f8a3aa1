// SubString: range checks, replacing through a view, comparison, scanning and reading a line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "raised.h"
#include "zun/substring.h"

namespace {

// Writes and reads through views onto a String, then checks the String's whole text together with
// the view's own position and length. A view here is a position and a length over a String it does
// not own, so a write through it moves the String's later characters and resizes the view. Refused
// operations run inside raisedBy, whose result carries the code, severity and message to compare.
// Within a test the steps build on each other: each expected text is the starting text of the next
// write.
TEST(SubString, RangeIsCheckedWithTheExactText) {
  String hello("hello");
  EXPECT_EQ(String(SubString(hello, 2, 3)), "llo");
  // Position 2 with length 3 ends exactly at the five characters' end and is allowed; 3 + 3 = 6
  // reaches one past it and must raise.
  const Raised r = raisedBy([&] { SubString(hello, 3, 3); });
  EXPECT_EQ(r.code, SUBSTRERR);
  EXPECT_EQ(r.severity, ERROR_SEVERITY);
  EXPECT_EQ(r.message, "[SUBSTRERR] SubString position/length out of range: String::operator()(3,3)for string hello");
}

TEST(SubString, TheCreatorRefuses) {
  EXPECT_EQ(raisedBy([] { class_SubString.create(); }).message,
            "[ILLEGALMETHOD] Should not implement method SubString::creator()");
}

TEST(SubString, ReplacingThroughTheView) {
  const struct {
    const char* text;
    unsigned position, length;
    const char* replacement;
    bool insert;
    const char* result;
    // After an assignment the view covers just the replacement; after += it covers its old text
    // plus the addition, as 2 + 2 = 4 for "abcd".
    unsigned viewLength;
  } rows[] = {
      {"hello world", 0, 5, "HI", false, "HI world", 2},
      {"hello world", 6, 5, "goodbye", false, "hello goodbye", 7},
      {"hello world", 5, 0, ",", false, "hello, world", 1},
      {"hello world", 0, 11, "", false, "", 0},
      {"abcd", 0, 2, "XY", true, "abXYcd", 4},
      {"abcd", 4, 0, "!", true, "abcd!", 1},
  };
  for (const auto& row : rows) {
    String s(row.text);
    SubString view(s, row.position, row.length);
    // += adds after the view's last character and keeps what it covered, while = replaces it: "XY"
    // at the view of "ab" gives "abXYcd".
    if (row.insert)
      view += row.replacement;
    else
      view = row.replacement;
    EXPECT_EQ(s, row.result) << row.text << " <- " << row.replacement;
    EXPECT_EQ(s.length(), std::string(row.result).size());
    EXPECT_EQ(view.length(), row.viewLength);
    EXPECT_EQ(view.position(), row.position);
  }
}

TEST(SubString, AssigningTextOfTheSameString) {
  String s("abcdef");
  SubString front(s, 0, 2);
  // The source lies in the block being rewritten, so moving "cdef" to make room must not spoil
  // "def" before it is copied.
  front = s(3);  // "def" over "ab"
  EXPECT_EQ(s, "defcdef");
  SubString tail(s, 4, 3);
  // The view covers the last "def" of "defcdef" and the source is "efcdef", six characters for
  // three, so the block may have to grow while its old contents are still being read.
  tail = s.chars() + 1;  // a C text inside the block, longer than the view
  EXPECT_EQ(s, "defcefcdef");
  // An empty view at 0 inserts the ten characters in front of themselves, which doubles the text
  // to twenty.
  SubString(s, 0, 0) += s;
  EXPECT_EQ(s, "defcefcdefdefcefcdef");
}

TEST(SubString, GrowingReservesSixteenMoreAndSameLengthKeepsTheBlock) {
  String s("abc");
  SubString view(s, 1, 1);
  view = "XYZ";
  EXPECT_EQ(s, "aXYZc");
  EXPECT_EQ(s.allocatedSize(), 5u + 16);
  // Five characters replace five below, so a pointer taken before the write must still be the
  // String's block after it.
  const char* block = s.chars();
  SubString(s, 0, 5) = "12345";
  EXPECT_EQ(s.chars(), block);
}

// A view whose String shrank behind its back would move memory outside the text.
TEST(SubString, WritingThroughAViewOutOfItsShrunkStringIsRefused) {
  String s("hello world");
  SubString view(s, 6, 5);
  // The view still claims characters 6 to 10 of a text that now has two.
  s = "hi";
  const Raised r = raisedBy([&] { view = "x"; });
  EXPECT_EQ(r.code, SUBSTRERR);
  EXPECT_EQ(s, "hi");
}

TEST(SubString, ComparisonEqualityAndHash) {
  String abc("abc");
  String ab("ab");
  EXPECT_FALSE(ab(0).isEqual(abc(0)));
  EXPECT_TRUE(abc(0, 2).isEqual(ab(0)));
  EXPECT_TRUE(abc(0, 2).isEqual(ab));
  // A text that is a prefix of the other sorts before it, and the result is exactly -1 or 1 for
  // these pairs.
  EXPECT_EQ(ab(0).compare(abc(0)), -1);
  EXPECT_EQ(abc(0).compare(ab(0)), 1);
  EXPECT_EQ(abc(0).compare(abc), 0);
  EXPECT_LT(abc(0).compare(String("abd")), 0);
  // A view and a String with equal text are equal, so they must also hash alike.
  EXPECT_EQ(abc(0, 2).hashValue(), ab.hashValue());
  EXPECT_EQ(raisedBy([&] { abc(0).compare(class_String); }).message,
            "[BADARGS] Invalid argument class: expected String OR SubString, was Class");
  EXPECT_EQ(String(abc(1) + "d"), "bcd");
  EXPECT_EQ(String(abc(0, 1) + abc(2)), "ac");
}

TEST(SubString, StripsAViewInsideItsString) {
  String s("[  padded \t]");
  // The -1 leaves the closing bracket out of the view; otherwise strip would stop at it and keep
  // the blank and tab. Stripping moves the start from 1 past two blanks to 3.
  const SubString inner = s(1, -1).strip();
  EXPECT_EQ(String(inner), "padded");
  EXPECT_EQ(inner.position(), 3u);
  const String brackets("[]");
  EXPECT_EQ(String(s(0).stripLeading(&brackets).stripTrailing(&brackets)), "  padded \t");
}

TEST(SubString, Scanning) {
  String text(" -12 abc");
  SubString view(text);
  int n = 0;
  view >> n;
  EXPECT_EQ(n, -12);
  EXPECT_EQ(String(view), " abc");
  // A failed read must leave the view as it was, including the blank in front of "abc".
  const Raised failed = raisedBy([&] { view >> n; });
  EXPECT_EQ(failed.code, SCANERR);
  EXPECT_EQ(failed.severity, FATAL_SEVERITY);
  EXPECT_EQ(failed.message, "[SCANERR] SubString scan error: fail on read %d");
  EXPECT_EQ(String(view), " abc");

  String number("1.5e-3xyz");
  double x = 0;
  SubString rest(number);
  rest >> x;
  EXPECT_DOUBLE_EQ(x, 0.0015);
  EXPECT_EQ(String(rest), "xyz");

  String words("  alpha beta");
  SubString w(words);
  String word;
  w >> word;
  EXPECT_EQ(word, "alpha");
  EXPECT_EQ(String(w), " beta");

  String several("7 +8 2.5 x");
  SubString s(several);
  int a = 0;
  long b = 0;
  float c = 0;
  char d = 0;
  // Reading a character does not skip blanks: the first read into d takes the blank after 2.5, the
  // second takes the x and empties the view.
  s >> a >> b >> c >> d >> d;
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  EXPECT_FLOAT_EQ(c, 2.5f);
  EXPECT_EQ(d, 'x');
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(raisedBy([&] { s >> d; }).message, "[SCANERR] SubString scan error: fail on read %c");
}

TEST(SubString, ReadingInsertsTheRestOfTheLineAfterTheView) {
  // The leading newline is skipped and the carriage return dropped, so ten characters go in after
  // "<" and the view grows from 1 to 11.
  std::istringstream in("\nfirst line\r\nsecond");
  String s("<>");
  SubString view(s, 0, 1);
  in >> view;
  EXPECT_EQ(s, "<first line>");
  EXPECT_EQ(view.length(), 11u);
  SubString end(s, s.length(), 0);
  in >> end;
  EXPECT_EQ(s, "<first line>second");
}

}  // namespace

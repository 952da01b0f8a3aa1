// String tokens, formatting and conversions: the tokeniser, number texts, toDouble, toBool, options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zun/float.h"
#include "zun/integer.h"
#include "zun/library.h"
#include "zun/str.h"

namespace {

// Records how a text is cut into tokens and compares every step with a table; further tests cover
// number formatting, conversions and program options. One Cut holds the outcome of one call: the
// token, the separator that ended it (0 at the end of the input) and what remains. cutAll produces
// the list by calling nextToken on a String that each call shortens.
struct Cut {
  std::string token;
  char found;
  std::string rest;
};

// Cuts tokens until the input is empty (and once more), recording each call's outcome.
std::vector<Cut> cutAll(const char* input, const char* separators, const char* quotes) {
  std::vector<Cut> cuts;
  String s(input);
  // The bound ends the test with a wrong count instead of a hang if the input never runs out.
  for (int guard = 0; guard < 20; ++guard) {
    char found = '?';
    const String token = s.nextToken(separators, quotes, &found);
    cuts.push_back({token.chars(), found, s.chars()});
    // An empty token alone is not the end: "a||b" yields one between its two separators. Only
    // together with a found character of 0 does it mean that the input is used up.
    if (token.length() == 0 && found == '\0') break;
  }
  return cuts;
}

TEST(StringTokens, Table) {
  // Blanks given as separators act as a run: leading ones are skipped and those after a token are
  // swallowed. Other separators count singly. With "= " on "k = v", the first cut stops at the
  // blank and leaves "= v", so the next token is empty and ended by '='. Blanks not listed as
  // separators stay in the tokens.
  const struct {
    const char* input;
    const char* separators;
    // One character both opens and closes a quotation, with backslash as the escape. In "<>/" the
    // three are opener, closer and escape, so "/>" does not close. Quotes stay in the token, and
    // an unclosed one runs to the end.
    const char* quotes;
    std::vector<Cut> cuts;
  } rows[] = {
      {"a|b|c", "|", "", {{"a", '|', "b|c"}, {"b", '|', "c"}, {"c", 0, ""}, {"", 0, ""}}},
      {"a||b", "|", "", {{"a", '|', "|b"}, {"", '|', "b"}, {"b", 0, ""}, {"", 0, ""}}},
      {" ab  cd ", " \t", "", {{"ab", ' ', "cd "}, {"cd", ' ', ""}, {"", 0, ""}}},
      {"whole", ",", "", {{"whole", 0, ""}, {"", 0, ""}}},
      {" say \"a b\" c", " \t", "\"", {{"say", ' ', "\"a b\" c"}, {"\"a b\"", ' ', "c"}, {"c", 0, ""}, {"", 0, ""}}},
      {"\"x\\\" y\" z", " ", "\"", {{"\"x\\\" y\"", ' ', "z"}, {"z", 0, ""}, {"", 0, ""}}},
      {"<a/> b> c", " ", "<>/", {{"<a/> b>", ' ', "c"}, {"c", 0, ""}, {"", 0, ""}}},
      {"'open quote, never closed", ",", "'", {{"'open quote, never closed", 0, ""}, {"", 0, ""}}},
      {"k = v ; w", "=;", "", {{"k ", '=', " v ; w"}, {" v ", ';', " w"}, {" w", 0, ""}, {"", 0, ""}}},
      {"k = v", "= ", "", {{"k", ' ', "= v"}, {"", '=', "v"}, {"v", 0, ""}, {"", 0, ""}}},
  };
  for (const auto& row : rows) {
    const std::vector<Cut> cuts = cutAll(row.input, row.separators, row.quotes);
    ASSERT_EQ(cuts.size(), row.cuts.size()) << row.input;
    for (size_t i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(cuts[i].token, row.cuts[i].token) << row.input << " call " << i;
      EXPECT_EQ(cuts[i].found, row.cuts[i].found) << row.input << " call " << i;
      EXPECT_EQ(cuts[i].rest, row.cuts[i].rest) << row.input << " call " << i;
    }
  }
}

TEST(StringTokens, ShortForms) {
  String words(" say \"a b\" c");
  EXPECT_EQ(words.nextQuotedToken(), "say");
  EXPECT_EQ(words.nextQuotedToken(), "\"a b\"");
  EXPECT_EQ(words.nextToken(), "c");
  String list("x;\"y;z\"");
  EXPECT_EQ(list.nextQuotedToken(";"), "x");
  EXPECT_EQ(list.nextQuotedToken(";"), "\"y;z\"");
  String plain("p q");
  char found = '?';
  EXPECT_EQ(plain.nextToken(" ", &found), "p");
  EXPECT_EQ(found, ' ');
  EXPECT_EQ(plain.nextToken("|"), "q");
}

TEST(StringFormatting, NumberTexts) {
  String s;
  s << 1.0 / 3 << " " << 2.5 << " " << -7 << " " << 4000000000u << " " << -5L << " " << 9UL << " " << 1e300;
  EXPECT_EQ(s, "0.3333333333333333 2.5 -7 4000000000 -5 9 1e+300");
  EXPECT_EQ(formatToString("%s-%03d", "id", 7), "id-007");
  String assigned("old");
  assigned = Float(1.0 / 3);
  EXPECT_EQ(assigned, "0.3333333333333333");
  assigned = Integer(-12);
  EXPECT_EQ(assigned, "-12");
}

TEST(StringFormatting, LongResultsAreCutToTenThousandCharacters) {
  // The result is cut to 10000 characters without an error; a text of exactly that length must
  // come through whole.
  const std::string huge(12000, 'h');
  const String s = formatToString("%s", huge.c_str());
  EXPECT_EQ(s.length(), 10000u);
  EXPECT_EQ(s.capacity(), 10000u);
  EXPECT_EQ(formatToString("%s", std::string(10000, 'e').c_str()).length(), 10000u);
}

TEST(StringConversions, ToDoubleToBoolAndYesNo) {
  const struct {
    const char* text;
    // The number at the start is used and the rest ignored; a text without one gives 0.
    double value;
  } numbers[] = {{"3.5abc", 3.5}, {"abc", 0}, {"  -2e3", -2000}, {"", 0}};
  for (const auto& row : numbers) EXPECT_EQ(String(row.text).toDouble(), row.value) << row.text;
  for (const char* no : {"NO", "n", "0", "No"}) EXPECT_FALSE(String(no).toBool()) << no;
  for (const char* yes : {"yes", "x", "", "non", "00"}) EXPECT_TRUE(String(yes).toBool()) << yes;
  String answer;
  answer.setYesNo(true);
  EXPECT_EQ(answer, "YES");
  answer.setYesNo(false);
  // The blank pads the word to the length of "YES", so setYesNo(false) followed by toBool does not
  // give false back.
  EXPECT_EQ(answer, "NO ");
  EXPECT_TRUE(answer.toBool()) << "\"NO \" with its blank is not \"no\"";
}

TEST(StringOptions, ValuesOrDefaults) {
  // The arguments are shared by the whole program, so they are saved here and put back at the end;
  // they must not keep pointing into this test's local arrays.
  const int keptCount = argCount();
  char** keptValues = argValues();
  char program[] = "prog", name[] = "-name", alice[] = "alice", size[] = "-size", big[] = "12.75", last[] = "-last";
  char* args[] = {program, name, alice, size, big, last};
  setArguments(6, args);
  EXPECT_EQ(optionValue("-name", String("nobody")), "alice");
  // A lookup removes the option and its value, so asking again gives the default.
  EXPECT_EQ(optionValue("-name", String("nobody")), "nobody");
  EXPECT_EQ(optionValue("-size", 1.0), 12.75);
  EXPECT_EQ(optionValue("-level", 3), 3);
  EXPECT_EQ(optionValue("-last", String("default")), "default");
  // The count went from 6 to 4 to 2 with the two pairs, then to 1, because "-last" is removed even
  // though no value follows it.
  EXPECT_EQ(argCount(), 1);
  setArguments(keptCount, keptValues);
}

TEST(StringOptions, IntegerValuesAreTruncatedTowardZero) {
  const int keptCount = argCount();
  char** keptValues = argValues();
  char program[] = "prog", option[] = "-n", value[] = "-2.9";
  char* args[] = {program, option, value};
  setArguments(3, args);
  // The int default selects the integer form. "-2.9" is accepted as a value despite its dash, and
  // rounding down would give -3.
  EXPECT_EQ(optionValue("-n", 0), -2);
  setArguments(keptCount, keptValues);
}

}  // namespace

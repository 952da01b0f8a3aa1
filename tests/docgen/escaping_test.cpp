// The escaping passes of each format, whose order is part of their behaviour, and the
// indentation of plain text.
#include <gtest/gtest.h>

#include "docgen/plaintxt.h"
#include "docgen_support.h"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

// The escaped text; the writers' form, which skips the passes for text they leave alone, must
// write the same.
std::string html(const char* text) {
  String s(text);
  TextElement::htmlEscape(s);
  EXPECT_EQ(written([&](Ostream& o) { TextElement::writeHtmlEscaped(o.stream(), String(text)); }), s.chars());
  return s.chars();
}

std::string latex(const char* text) {
  String s(text);
  TextElement::latexEscape(s);
  EXPECT_EQ(written([&](Ostream& o) { TextElement::writeLatexEscaped(o.stream(), String(text)); }), s.chars());
  return s.chars();
}

std::string rtf(const char* text, int preformatted) {
  PlainText element(String(""), TextElement::Plain);
  element.setPreformatted(preformatted);
  String s(text);
  element.rtfEscape(s);
  EXPECT_EQ(written([&](Ostream& o) { element.writeRtfEscaped(o.stream(), String(text)); }), s.chars());
  return s.chars();
}

TEST(Escaping, HtmlEscapesTheAmpersandFirst) {
  const Case cases[] = {
      {"a & b", "a &amp; b"},
      {"&lt;", "&amp;lt;"},  // an entity of the input is text, not markup
      {"<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(html(c.input), c.expected) << c.input;
}

TEST(Escaping, LatexParksBackslashesUntilTheLastPass) {
  const Case cases[] = {
      {"a\\b", "a$\\backslash$b"},
      // The backslashes and dollars written by the passes are not escaped again.
      {"\\$", "$\\backslash$\\$"},
      {"!=?!=?!=?!=?", "$\\backslash$"},
      {"$&%#{}_", "\\$\\&\\%\\#\\{\\}\\_"},
      {"~^", "\\~{}\\^{}"},
      {"<|>", "$<$$|$$>$"},
      {"why?` no!`", "why?\\`{} no!\\`{}"},
      {"?'", "?'"},
      {"a!=?!=?!=?!=?b!", "a$\\backslash$b!"},
      {"plain text!", "plain text!"},
  };
  for (const Case& c : cases) EXPECT_EQ(latex(c.input), c.expected) << c.input;
}

// UTF-8 text; a byte that is not UTF-8 is a code page 1252 character.
TEST(Escaping, LatexKeepsTheCodePageCharactersAndReplacesTheRest) {
  const Case cases[] = {
      {"caf\xc3\xa9 \xc3\xbc 10\xe2\x82\xac", "caf\xc3\xa9 \xc3\xbc 10\xe2\x82\xac"},
      {"caf\xe9 10\x80", "caf\xc3\xa9 10\xe2\x82\xac"},      // stray 1252 bytes become UTF-8
      {"\xe2\x98\x83 \xf0\x9f\x98\x80", "? ?"},             // no glyph in the head's fonts
      {"\xc0\xaf \xed\xa0\x80", "\xc3\x80\xc2\xaf \xc3\xad\xc2\xa0\xe2\x82\xac"},  // overlong, surrogate
      {"a\x7f\x01\x1b[b\tc\r\n", "a[b\tc\r\n"},                  // DEL and controls dropped
      {"\xc2\x85x\x81", "x"},                                     // C1 controls, undefined 1252 bytes
      {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"},                            // a cut sequence: its bytes
      {"\xc3\xa9_$", "\xc3\xa9\\_\\$"},
  };
  for (const Case& c : cases) EXPECT_EQ(latex(c.input), c.expected) << c.input;
}

TEST(Escaping, RtfWritesCodePageCharactersAsHexAndOthersAsUnicode) {
  const Case cases[] = {
      {"caf\xc3\xa9 \xc3\xbc 10\xe2\x82\xac", "caf\\'e9 \\'fc 10\\'80"},
      {"caf\xe9 \x93q\x94", "caf\\'e9 \\'93q\\'94"},             // stray 1252 bytes
      {"\xe2\x98\x83", "\\u9731\\'3f"},
      {"\xef\xbf\xbd", "\\u-3\\'3f"},                                 // above 32767: negative
      {"\xf0\x9f\x98\x80", "\\u-10179\\'3f\\u-8704\\'3f"},              // past U+FFFF: surrogates
      {"\xc2\x85 \x81", "\\u133\\'3f \\u129\\'3f"},                       // no 1252 byte
      {"{\xc3\xa9}", "\\{\\'e9\\}"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtf(c.input, 0), c.expected) << c.input;
  String entry("\xc3\xa9t\xc3\xa9 ");
  TextElement::rtfEscapeIndexEntry(entry);
  EXPECT_STREQ(entry.chars(), "\\'e9t\\'e9");
}

TEST(Escaping, RtfCollapsesBlanksUnlessPreformatted) {
  struct RtfCase {
    const char* input;
    int preformatted;
    const char* expected;
  };
  const RtfCase cases[] = {
      {"a\\b{c}", 0, "a\\\\b\\{c\\}"},
      {"a\\b{c}", 1, "a\\\\b\\{c\\}"},
      {"``quoted''", 0, "\\'93quoted\\'94"},
      {"a\t\t   b", 0, "a b"},
      {"a        b", 0, "a b"},  // collapsing repeats until no two blanks are left
      {"a\r\nb", 0, "a \nb"},
      {"a \n b", 0, "a \n b"},
      {"   lead", 0, " lead"},
      {"a\nb\n", 1, "a\\par b\\par "},
      {"a\t  b\r\n", 1, "a\t  b\\par "},
      {"it's a 'b'", 0, "it's a 'b'"},
      {"a  b\tc", 1, "a  b\tc"},
  };
  for (const RtfCase& c : cases) EXPECT_EQ(rtf(c.input, c.preformatted), c.expected) << c.input;
}

TEST(Escaping, IndexAndPathVariantsStripTheEnds) {
  const Case entries[] = {
      {"  a{b}\\c \n", "a\\{b\\}\\\\c"},
      {"\t``x''\r\n", "\\'93x\\'94"},
      {"a  b", "a  b"},
  };
  for (const Case& c : entries) {
    String s(c.input);
    TextElement::rtfEscapeIndexEntry(s);
    EXPECT_EQ(std::string(s.chars()), c.expected) << c.input;
  }
  const Case paths[] = {
      {" C:\\doc\\{x}.rtf\n", "C:\\\\doc\\\\\\{x\\}.rtf"},
      {"``a''", "``a''"},
  };
  for (const Case& c : paths) {
    String s(c.input);
    TextElement::rtfEscapePath(s);
    EXPECT_EQ(std::string(s.chars()), c.expected) << c.input;
  }
}

TEST(Escaping, IndentLinesKeepsAFinalLineFeedBare) {
  struct IndentCase {
    const char* text;
    const char* indent;
    const char* expected;
  };
  const IndentCase cases[] = {
      {"a", "> ", "> a"},
      {"a\nb", "> ", "> a\n> b"},
      {"a\nb\n", "> ", "> a\n> b\n"},
      {"\n\n", "\t", "\t\n\t\n"},
      {"", "> ", "> "},
      {"a\nb", "", "a\nb"},
  };
  for (const IndentCase& c : cases) {
    EXPECT_EQ(std::string(TextElement::indentLines(String(c.text), String(c.indent)).chars()), c.expected)
        << c.text;
    EXPECT_EQ(written([&](Ostream& o) { TextElement::writeIndented(o.stream(), String(c.text), String(c.indent)); }),
              c.expected)
        << c.text;
  }
}

}  // namespace

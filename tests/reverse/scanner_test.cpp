// The scanner's tokens and the base parser's line and column count, push-back and error report.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "reverse/baseparser.h"
#include "zun/filestream.h"
#include "zun/qorexcep.h"

namespace {

using Tokens = std::vector<std::pair<std::string, int>>;

// A scanner over the text; the text stream outlives it.
struct TextScanner {
  // Passes the address of `source` to the Istream under the scanner. `strings` goes to setStrings:
  // with 1 a quoted text comes back as one token, with 0 the quote is an operator of its own.
  explicit TextScanner(const std::string& text, int strings = 1) : source(text), scanner(new Istream(&source)) {
    scanner.setStrings(strings);
  }
  // Drains the scanner up to and including the ScanEOF token, so each expected list ends with {"",
  // ScanEOF}. `text` is reused by every nextToken call, so its characters are copied into the list
  // before the next call overwrites them.
  Tokens all() {
    Tokens tokens;
    String text;
    int kind;
    do {
      scanner.nextToken(text, kind);
      tokens.emplace_back(text.chars(), kind);
    } while (kind != ScanEOF);
    return tokens;
  }
  // Must stay declared before `scanner`: members are built in declaration order and destroyed in
  // reverse, so the stream exists before the scanner takes its address and is still there when the
  // scanner goes.
  std::istringstream source;
  Scanner scanner;
};

// The message of the library error f raises, empty when none.
template <typename F>
std::string raisedBy(F f) {
  // The library throws its exceptions by pointer, so the handler has to delete the object, and
  // copies the message out first. An exception of another type passes through and fails the test.
  try {
    f();
  } catch (QorException* e) {
    std::string message = e->text();
    delete e;
    return message;
  }
  return std::string();
}

struct TokenCase {
  const char* input;
  int strings;
  Tokens tokens;
};

// Some rows fix where neighbouring inputs part: ">>" is one operator but "**" is two, and "1.2.3"
// splits into "1.2" and ".3". A "\r\n" pair becomes a single "\n" token while a lone "\r" stays as
// it is. The character that breaks an unfinished literal can be lost: in "\"ab\nx" the newline
// appears in no token, and in "'\\12x" the x is gone.
const TokenCase kTokenCases[] = {
    {"", 1, {{"", ScanEOF}}},
    {"a_1 = b->c;",
     1,
     {{"a_1", ScanIdentifier},
      {" ", ScanSpace},
      {"=", ScanOperator},
      {" ", ScanSpace},
      {"b", ScanIdentifier},
      {"->", ScanOperator},
      {"c", ScanIdentifier},
      {";", ScanOperator},
      {"", ScanEOF}}},
    {"x<<=2", 1, {{"x", ScanIdentifier}, {"<<=", ScanOperator}, {"2", ScanDigit}, {"", ScanEOF}}},
    {"x<<2", 1, {{"x", ScanIdentifier}, {"<<", ScanOperator}, {"2", ScanDigit}, {"", ScanEOF}}},
    {"x<=2", 1, {{"x", ScanIdentifier}, {"<=", ScanOperator}, {"2", ScanDigit}, {"", ScanEOF}}},
    {">>", 1, {{">>", ScanOperator}, {"", ScanEOF}}},
    {"**", 1, {{"*", ScanOperator}, {"*", ScanOperator}, {"", ScanEOF}}},
    {"/**/", 1, {{"/*", ScanOperator}, {"*/", ScanOperator}, {"", ScanEOF}}},
    {"-12.5", 1, {{"-", ScanOperator}, {"12.5", ScanFloat}, {"", ScanEOF}}},
    {".5", 1, {{".5", ScanFloat}, {"", ScanEOF}}},
    {".x", 1, {{".", ScanOperator}, {"x", ScanIdentifier}, {"", ScanEOF}}},
    {"1.2.3", 1, {{"1.2", ScanFloat}, {".3", ScanFloat}, {"", ScanEOF}}},
    {"12 1. 1e 1e+ 1.5e-3x",
     1,
     {{"12", ScanDigit},
      {" ", ScanSpace},
      {"1.", ScanFloat},
      {" ", ScanSpace},
      {"1e", ScanFloat},
      {" ", ScanSpace},
      {"1e+", ScanFloat},
      {" ", ScanSpace},
      {"1.5e-3", ScanFloat},
      {"x", ScanIdentifier},
      {"", ScanEOF}}},
    {"\"ab\\\"c\"", 1, {{"\"ab\\\"c\"", ScanString}, {"", ScanEOF}}},
    {"\"ab\nx", 1, {{"\"ab", ScanError}, {"x", ScanIdentifier}, {"", ScanEOF}}},
    {"\"ab", 1, {{"\"ab", ScanError}, {"", ScanEOF}}},
    {"\"ab\n", 0, {{"\"", ScanOperator}, {"ab", ScanIdentifier}, {"\n", ScanSpace}, {"", ScanEOF}}},
    {"'a''\\n''\\101'",
     1,
     {{"'a'", ScanChar}, {"'\\n'", ScanChar}, {"'\\101'", ScanChar}, {"", ScanEOF}}},
    {"'ab'", 1, {{"'a", ScanError}, {"'", ScanError}, {"", ScanEOF}}},
    {"'\\12x", 1, {{"'\\12", ScanError}, {"", ScanEOF}}},
    {"a\r\nb\rc", 1, {{"a", ScanIdentifier}, {"\n", ScanSpace}, {"b", ScanIdentifier}, {"\r", ScanSpace},
                      {"c", ScanIdentifier}, {"", ScanEOF}}},
    {"\xc3\xa9", 1, {{"\xc3", ScanError}, {"\xa9", ScanError}, {"", ScanEOF}}},
};

TEST(ScannerTest, CutsEachInputIntoItsTokens) {
  for (const TokenCase& c : kTokenCases) {
    // A new scanner for each row, so neither the string setting nor leftover input carries over to
    // the next one.
    TextScanner scan(c.input, c.strings);
    EXPECT_EQ(scan.all(), c.tokens) << "input: " << c.input;
  }
}

TEST(ScannerTest, AfterTheEndEveryTokenIsEndOfInputAndAPushedTokenComesFirst) {
  TextScanner scan("ab");
  String text;
  int kind;
  scan.scanner.nextToken(text, kind);
  // Hands back the token just read, so the first all() starts with "ab" again before it meets the
  // end. The second all() then runs on a spent scanner and gets the end token alone.
  scan.scanner.pushBack(text, kind);
  EXPECT_EQ(scan.all(), (Tokens{{"ab", ScanIdentifier}, {"", ScanEOF}}));
  EXPECT_EQ(scan.all(), (Tokens{{"", ScanEOF}}));
}

TEST(ScannerTest, OpensReadableFilesAndClosesThem) {
  const std::string path = testing::TempDir() + "scanner_test.txt";
  {
    // Binary mode keeps the "\r\n" as written, and the inner scope closes the file, so its bytes
    // are on disk before the scanner opens it.
    std::ofstream out(path, std::ios::binary);
    out << "ab\r\n";
  }
  Scanner scanner{String(path.c_str())};
  String text;
  int kind;
  scanner.nextToken(text, kind);
  EXPECT_EQ(text, "ab");
  scanner.nextToken(text, kind);
  EXPECT_EQ(text, "\n");
  // Opening while another file is still open: the failed open returns 0 but fileName() already
  // gives the new name. The close() after it also returns 0, which shows that the earlier file was
  // not left open.
  EXPECT_EQ(scanner.open(String("/nonexistent/file.txt")), 0);
  EXPECT_EQ(scanner.fileName(), "/nonexistent/file.txt");
  EXPECT_EQ(scanner.close(), 0);
  EXPECT_EQ(scanner.open(String(path.c_str())), 1);
  EXPECT_EQ(scanner.close(), 1);
  std::remove(path.c_str());
}

TEST(ScannerTest, MultiLineStringsKeepTheirNewlines) {
  TextScanner scan("\"a\nb\"");
  // Without this setting a newline ends the string as a ScanError, as the row "\"ab\nx" in the
  // table shows.
  scan.scanner.setMultiLineStrings(1);
  EXPECT_EQ(scan.all(), (Tokens{{"\"a\nb\"", ScanString}, {"", ScanEOF}}));
}

TEST(ScannerTest, ANulByteAMissingFileAndAnUnknownKindRaiseAssertions) {
  // The explicit length of 3 keeps the NUL inside the std::string, since a plain literal would end
  // at it. raisedBy gives "" when nothing is raised, so the search then finds nothing and the
  // check fails.
  EXPECT_NE(raisedBy([] { TextScanner(std::string("a\0b", 3)).all(); }).find("\"ch != 0\""), std::string::npos);
  EXPECT_NE(raisedBy([] { TextScanner(std::string("\"a\0\"", 4)).all(); }).find("\"ch != 0\""), std::string::npos);
  EXPECT_NE(raisedBy([] {
              Scanner missing(String("/nonexistent/file.txt"));
              String text;
              int kind;
              missing.nextToken(text, kind);
            }).find("\"in != 0\""),
            std::string::npos);
  EXPECT_NE(raisedBy([] { Scanner::kindName(9); }).find("\"kind >= 0 && kind <= ScanEOF\""), std::string::npos);
  EXPECT_EQ(Scanner::kindName(ScanEOF), "ScanEOF");
}

// A parser on a lent scanner over the text.
struct TextParser {
  // The parser keeps working on the scanner inside `scan`, so `scan` has to be declared first and
  // outlive it.
  explicit TextParser(const std::string& text) : scan(text), parser(&scan.scanner, 1, 1) {}
  TextScanner scan;
  BaseParser parser;
};

TEST(BaseParserTest, CountsLinesAndColumns) {
  TextParser empty("");
  EXPECT_EQ(empty.parser.nextToken(), ScanEOF);
  EXPECT_EQ(empty.parser.line(), 1);
  EXPECT_EQ(empty.parser.column(), 1);

  TextParser text("abc\r\n  x");
  text.parser.nextToken();
  EXPECT_EQ(text.parser.column(), 4);
  text.parser.nextToken();
  EXPECT_EQ(text.parser.line(), 2);
  EXPECT_EQ(text.parser.column(), 1);
  text.parser.nextToken();
  text.parser.nextToken();
  text.parser.nextToken();
  EXPECT_EQ(text.parser.token(), "x");
  EXPECT_EQ(text.parser.column(), 4);

  // Newlines inside an unfinished string are not counted.
  TextParser string("\"ab\nx");
  string.parser.nextToken();
  string.parser.nextToken();
  EXPECT_EQ(string.parser.line(), 1);
}

TEST(BaseParserTest, PushingBackANewlineKeepsTheLine) {
  TextParser text("a\nb");
  text.parser.nextToken();
  text.parser.nextToken();
  EXPECT_EQ(text.parser.line(), 2);
  text.parser.pushBack();
  EXPECT_EQ(text.parser.line(), 1);
  EXPECT_EQ(text.parser.nextToken(), ScanSpace);
  EXPECT_EQ(text.parser.token(), "\n");
  EXPECT_EQ(text.parser.line(), 2);
  EXPECT_EQ(text.parser.nextToken(), ScanIdentifier);
  EXPECT_EQ(text.parser.token(), "b");
}

TEST(BaseParserTest, AParseErrorIsOneLineOnTheErrorStreamAndTheTaggedError) {
  TextParser text("x\n\n");
  text.parser.nextToken();
  text.parser.nextToken();
  text.parser.nextToken();
  text.parser.nextToken();
  testing::internal::CaptureStderr();
  const std::string message = raisedBy([&] { text.parser.parseError("Expected digit"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parse error Expected digit at line 3 on token  ScanEOF\n");
  EXPECT_EQ(message, "[PARSE ERROR] Expected digit at line 3,1: token was  ScanEOF");

  TextParser word("abc");
  word.parser.nextToken();
  testing::internal::CaptureStderr();
  // The trailing space of the caller's text is kept, which gives the double space before "at".
  // Column 4 is where "abc" ended, not where it began.
  EXPECT_EQ(raisedBy([&] { word.parser.parseError("Unknown section "); }),
            "[PARSE ERROR] Unknown section  at line 1,4: token was abc ScanIdentifier");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parse error Unknown section  at line 1 on token abc ScanIdentifier\n");
}

TEST(BaseParserTest, TheBaseHasNoParse) {
  BaseParser parser;
  EXPECT_NE(raisedBy([&] { parser.parse(); }).find("parse"), std::string::npos);
}

TEST(BaseParserTest, ReadsCommentsLinesAndSpaces) {
  TextParser comment("/* a * b */ c\n  \n d");
  comment.parser.nextToken();
  EXPECT_EQ(comment.parser.parseComment(), "/* a * b */");
  comment.parser.nextToken();
  // The rest of the line begins with the current token, here the space after the comment, and
  // includes the newline.
  EXPECT_EQ(comment.parser.readRestOfLine(), " c\n");
  // With 1 the reading stops after the newline, although another space follows. The next call,
  // with 0, takes that space and leaves "d" as the current token.
  EXPECT_EQ(comment.parser.readSpaces(1), "  \n");
  EXPECT_EQ(comment.parser.readSpaces(0), " ");
  EXPECT_EQ(comment.parser.token(), "d");

  TextParser open("/* never closed");
  open.parser.nextToken();
  testing::internal::CaptureStderr();
  // A comment without an end raises a parse error when the input runs out.
  EXPECT_NE(raisedBy([&] { open.parser.parseComment(); }).find("[PARSE ERROR] parseComment"), std::string::npos);
  // The text is not checked, but the capture has to be ended: googletest allows one capture of the
  // stream at a time.
  testing::internal::GetCapturedStderr();
}

// With string tokens off, reading a line at once ends where the token loop would: the same text,
// current token, line and column.
TEST(BaseParserTest, ALineReadAtOnceIsTheTokensOfTheLine) {
  for (const std::string input : {"", "\n", "  10.5e+3 x\"y' **\nnext", "a\r\nb", "a\r\r\nb", "x\r", "\r\n", "end without newline",
                                 "\xe9t\xe9\n"}) {
    // Two parsers over the same input, one going token by token as the reference and one reading
    // the line at once.
    TextParser byTokens(input), atOnce(input);
    byTokens.parser.setScanStrings(0);
    atOnce.parser.setScanStrings(0);
    // Also after a token whose end the scanner holds back.
    if (input.rfind("  10.5", 0) == 0 || input.rfind("end", 0) == 0) {
      byTokens.parser.nextToken();
      atOnce.parser.nextToken();
    }
    // The newline ends the loop without being joined, so "a\r\nb" gives "a".
    std::string joined;
    while (byTokens.parser.nextToken() != ScanEOF && !byTokens.parser.atNewline()) joined += byTokens.parser.token().chars();
    String text;
    atOnce.parser.readLineText(text);
    EXPECT_EQ(text.chars(), joined) << input;
    EXPECT_EQ(atOnce.parser.token(), byTokens.parser.token()) << input;
    EXPECT_EQ(atOnce.parser.tokenKind(), byTokens.parser.tokenKind()) << input;
    EXPECT_EQ(atOnce.parser.line(), byTokens.parser.line()) << input;
    EXPECT_EQ(atOnce.parser.column(), byTokens.parser.column()) << input;
  }
  // A NUL, which no string holds, is a parse error where it stands.
  TextParser nul(std::string("a\0b\n", 4));
  // This input stands apart from the list above because those strings are built from plain
  // literals, which would end at the NUL.
  nul.parser.setScanStrings(0);
  String text;
  testing::internal::CaptureStderr();
  EXPECT_EQ(raisedBy([&] { nul.parser.readLineText(text); }),
            "[PARSE ERROR] Unexpected NUL character at line 1,2: token was \\0 ScanError");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parse error Unexpected NUL character at line 1 on token \\0 ScanError\n");
}

// One line without end, served a page at a time, counting what it served: a reader that took
// it whole would take a quarter of a gigabyte before it met the end.
class EndlessLine : public std::streambuf {
 public:
  explicit EndlessLine(char c) : page_(4096, c) {}
  size_t served() const { return served_; }

 protected:
  // Hands out the same page again each time, and counts it when it is handed out, not when its
  // characters are read. Any reading therefore shows as at least 4096.
  int_type underflow() override {
    if (served_ >= kMost) return traits_type::eof();
    setg(&page_[0], &page_[0], &page_[0] + page_.size());
    served_ += page_.size();
    // to_int_type keeps a character distinct from eof, so a page of NULs reads as NULs and not as
    // the end.
    return traits_type::to_int_type(page_[0]);
  }

 private:
  // 2^28 bytes, or 65536 pages. The cap lets a reader that ignores the bound come to an end and
  // fail the check, where a truly endless stream would hang the test.
  static constexpr size_t kMost = size_t{1} << 28;
  std::string page_;
  size_t served_ = 0;
};

// A line of more characters than the bound, or a NUL, ends the reading where it is met, not
// after the whole line has been read.
TEST(BaseParserTest, ALineBeyondTheBoundIsRefusedBeforeItIsReadWhole) {
  // With a bound of 100 the hundred sevens are accepted and the error stands at column 101, with
  // no token text. The NUL is met as the very first character, at column 1.
  const struct {
    char c;
    const char* error;
  } endless[] = {
      {'7', "[PARSE ERROR] Line longer than 100 characters at line 1,101: token was  ScanError"},
      {'\0', "[PARSE ERROR] Unexpected NUL character at line 1,1: token was \\0 ScanError"},
  };
  for (const auto& e : endless) {
    EndlessLine line(e.c);
    std::istream in(&line);
    Scanner scanner(new Istream(&in));
    scanner.setStrings(0);
    BaseParser parser(&scanner, 1, 1);
    parser.setLongestLine(100);
    testing::internal::CaptureStderr();
    EXPECT_EQ(raisedBy([&] { parser.readLineText(); }), e.error);
    testing::internal::GetCapturedStderr();
    // At most one page was handed out, so the reading stopped before it asked for a second.
    EXPECT_LE(line.served(), 4096u);
  }
  // A line of the bound reads whole, however it ends; one character more does not.
  const std::string longest(100, 'x');
  // The line break does not count towards the bound: 100 characters followed by "\r\n" are
  // accepted, while 101 are refused with or without a newline.
  const struct {
    std::string text;
    bool refused;
  } bounds[] = {
      {longest + "\nnext", false}, {longest + "\r\nnext", false}, {longest, false}, {longest + "x\n", true},
      {longest + "x", true},
  };
  for (const auto& b : bounds) {
    TextParser bounded(b.text);
    bounded.parser.setScanStrings(0);
    bounded.parser.setLongestLine(100);
    testing::internal::CaptureStderr();
    std::string read;
    const std::string error = raisedBy([&] { read = bounded.parser.readLineText(); });
    testing::internal::GetCapturedStderr();
    // The five texts have different lengths (105, 106, 100, 102 and 101), so the size printed on a
    // failure tells which row it was.
    EXPECT_EQ(!error.empty(), b.refused) << b.text.size();
    if (!b.refused) {
      EXPECT_EQ(read, longest) << b.text.size();
    }
  }
  // After a token whose end the scanner held back, the bound counts that character too.
  TextParser afterToken("a " + longest);
  afterToken.parser.setScanStrings(0);
  afterToken.parser.setLongestLine(100);
  afterToken.parser.nextToken();
  testing::internal::CaptureStderr();
  EXPECT_NE(raisedBy([&] { afterToken.parser.readLineText(); }), "");
  testing::internal::GetCapturedStderr();
}

TEST(BaseParserTest, CutsWordsKeepingQuotedTextTogether) {
  String text("\"a b\" c");
  // cutWord shortens `text` in place: it returns the quoted word with its quotes, and the space
  // after it is removed too, leaving "c".
  EXPECT_EQ(BaseParser::cutWord(text, String("")), "\"a b\"");
  EXPECT_EQ(text, "c");
  // lineEnd gives the index of the next newline from the start position, here 2, or the length of
  // the text when none follows: from 3 it is 5.
  EXPECT_EQ(BaseParser::lineEnd(String("ab\ncd"), 0), 2u);
  EXPECT_EQ(BaseParser::lineEnd(String("ab\ncd"), 3), 5u);
}

}  // namespace

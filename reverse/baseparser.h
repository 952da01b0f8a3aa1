// BaseParser: the base of a hand-written parser: reads a Scanner's tokens one at a time, counts
// lines and columns, and reports every parse error in one way.
#pragma once

#include "reverse/scanner.h"

extern Class class_BaseParser;

class BaseParser : public Object {
  QOR_CLASS_MEMBERS(BaseParser)
 public:
  BaseParser() : BaseParser(String()) {}
  // Creates and owns a scanner on the file.
  explicit BaseParser(const String& fileName);
  // Reads from a scanner lent to it, starting at the given position.
  BaseParser(Scanner* scanner, int line, int column);
  // Parsers are never stored or read.
  BaseParser(std::istream& in, BaseParser& where);
  BaseParser(int* fd, BaseParser& where);
  BaseParser(const BaseParser&) = delete;
  BaseParser& operator=(const BaseParser&) = delete;
  ~BaseParser() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The concrete parser's entry point.
  virtual void parse();

  // Reads the next token into token and tokenKind and answers its kind.
  int nextToken();
  // Writes "Parse error ..." on the error stream, then raises the tagged parse error; never
  // returns.
  void parseError(const String& what);
  // From the current token, an opening "/*", through the closing "*/".
  String parseComment();
  // The current token and every token up to and including the next newline.
  String readRestOfLine();
  // With string tokens off: the text of every token after the current one up to the next
  // newline or the end of the input (neither included), read at once; the newline (or the end)
  // becomes the current token, line and column as the token loop would leave them. A NUL in the
  // text (a string cannot hold one) is a parse error at its line and column.
  void readLineText(String& text);
  // The same text in the parser's or the scanner's own buffer, followed by a NUL, valid until the
  // next read: a parser that reads millions of lines takes them without a copy.
  std::string_view readLineText();
  // A line of more characters than this is a parse error, met before the rest of the line is
  // read; unbounded unless set.
  void setLongestLine(size_t longest) { longestLine_ = longest; }
  // Collects white space tokens; the first other token stays current.
  String readSpaces(int stopAtNewline);
  void pushBack();
  void setScanStrings(int on);

  static String cutWord(String& text, const String& separators, char* found);
  static String cutWord(String& text, const String& separators);
  // The index of the first newline at or after from, or the text's length.
  static unsigned lineEnd(const String& text, unsigned from);

  int line() const { return line_; }
  int column() const { return column_; }
  int tokenKind() const { return tokenKind_; }
  const String& token() const { return token_; }
  // The current token is a newline.
  bool atNewline() const { return tokenKind_ == ScanSpace && token_.length() == 1 && token_.chars()[0] == '\n'; }

 protected:
  Scanner* scanner_;
  int line_;
  int column_;
  int tokenKind_ = ScanEOF;
  String token_;
  std::string lineText_;
  size_t longestLine_ = std::string::npos;
  int ownsScanner_;
};

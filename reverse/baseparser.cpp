// BaseParser: the token loop with its line and column count, the parse-error report and the
// small readers shared by concrete parsers.
#include "reverse/baseparser.h"

#include <iostream>

#include "zun/error.h"
#include "zun/zunmisc.h"

// Feeds concrete parsers with tokens from a Scanner and keeps track of where they are in the
// input. nextToken() stores the current token and its kind and advances the line and column; the
// readers build on that state, some starting from the current token and some from the next.
// readLineText() bypasses the tokens but leaves the same state behind, so both ways of reading can
// be mixed. parseError() reports whatever that state holds at the time. A concrete parser supplies
// parse().
QOR_DEFINE_CLASS(BaseParser, Object, 1, QOR_READERS(BaseParser), nullptr)

BaseParser::BaseParser(const String& fileName)
    : scanner_(new Scanner(fileName)), line_(1), column_(1), ownsScanner_(1) {}

// Borrows the scanner, which must outlive the parser, and starts counting at the given position,
// so that a parser can take over in the middle of an input.
BaseParser::BaseParser(Scanner* scanner, int line, int column)
    : scanner_(scanner), line_(line), column_(column), ownsScanner_(0) {}

// The members are set to harmless values first: with no scanner and no ownership, the destructor
// has nothing to delete.
BaseParser::BaseParser(std::istream& in, BaseParser& where)
    : Object(in, where), scanner_(nullptr), line_(1), column_(1), ownsScanner_(0) {
  illegalStreamConstructor();
}

BaseParser::BaseParser(int* fd, BaseParser& where)
    : Object(fd, where), scanner_(nullptr), line_(1), column_(1), ownsScanner_(0) {
  illegalBinaryConstructor();
}

BaseParser::~BaseParser() {
  if (ownsScanner_) delete scanner_;
}

void BaseParser::storer(std::ostream&) const { illegalStreamStorer(); }
void BaseParser::storer(int*) const { illegalBinaryStorer(); }

void BaseParser::parse() { derivedClassResponsibility("parse"); }

// The column moves to just past the token: from column 1, reading "int" leaves 4. A newline token
// already counts as the start of the next line.
int BaseParser::nextToken() {
  scanner_->nextToken(token_, tokenKind_);
  if (atNewline()) {
    ++line_;
    column_ = 1;
  } else {
    column_ += static_cast<int>(token_.length());
  }
  return tokenKind_;
}

void BaseParser::parseError(const String& what) {
  const String kind = Scanner::kindName(tokenKind_);
  std::cerr << "Parse error " << what.chars() << " at line " << line_ << " on token " << token_.chars() << " "
            << kind.chars() << "\n";
  std::cerr.flush();
  ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "PARSE ERROR", what.chars(),
                  formatRing(" at line %d,%d: token was %s ", line_, column_, token_.chars()), kind.chars());
}

String BaseParser::parseComment() {
  String comment(token_);
  while (!(tokenKind_ == ScanOperator && token_ == "*/")) {
    if (nextToken() == ScanEOF) parseError("parseComment");
    comment += token_;
  }
  return comment;
}

// Starts with the current token and includes the newline, which stays current. At the end of the
// input it returns what it has.
String BaseParser::readRestOfLine() {
  String rest(token_);
  while (!atNewline()) {
    if (nextToken() == ScanEOF) break;
    rest += token_;
  }
  return rest;
}

void BaseParser::readLineText(String& text) { text = readLineText().data(); }

// The returned view refers to storage that the next read may reuse, so use or copy it before then.
// At the end of the input a last line without a newline is still returned although tokenKind_ is
// ScanEOF, so look at the text before stopping.
std::string_view BaseParser::readLineText() {
  std::string_view line;
  bool ended;
  // npos means no length limit, and the length test further down can then never be true.
  if (longestLine_ == std::string::npos) {
    ended = scanner_->readLine(lineText_);
    line = lineText_;
  } else {
    ended = scanner_->readLine(line, longestLine_);
  }
  const size_t nul = line.find('\0');
  if (nul != std::string::npos) {
    // Moves the column to the offending character before reporting: a NUL at index 5 of a line
    // begun at column 1 is reported at column 6.
    column_ += static_cast<int>(nul);
    token_ = "\\0";
    tokenKind_ = ScanError;
    parseError("Unexpected NUL character");
  }
  if (line.size() > longestLine_) {
    column_ += static_cast<int>(longestLine_);
    token_ = "";
    tokenKind_ = ScanError;
    String what;
    what << "Line longer than " << static_cast<long>(longestLine_) << " characters";
    parseError(what);
  }
  if (ended) {
    token_ = "\n";
    tokenKind_ = ScanSpace;
    ++line_;
    column_ = 1;
  } else {
    column_ += static_cast<int>(line.size());
    token_ = "";
    tokenKind_ = ScanEOF;
  }
  return line;
}

// Reads from the next token on, dropping the current one. The token that ended the run stays
// current and is not part of the result.
String BaseParser::readSpaces(int stopAtNewline) {
  String spaces;
  while (nextToken() == ScanSpace) {
    spaces += token_;
    if (stopAtNewline && atNewline()) break;
  }
  return spaces;
}

void BaseParser::pushBack() {
  scanner_->pushBack(token_, tokenKind_);
  // Undoes the line count of nextToken(), which will count the newline again when it is re-read.
  if (atNewline()) --line_;
}

void BaseParser::setScanStrings(int on) {
  QOR_ASSERT_TEXT(scanner_ != nullptr, "scanner != 0");
  scanner_->setStrings(on);
}

String BaseParser::cutWord(String& text, const String& separators, char* found) {
  return text.nextToken(separators, String("\""), found);
}

// An empty separator set stands for a single space, and the separator that was found is not
// reported.
String BaseParser::cutWord(String& text, const String& separators) {
  char found;
  return cutWord(text, separators.length() > 0 ? separators : String(" "), &found);
}

// Returns the index of the newline, or the length if there is none, so check it before indexing.
// For "ab\ncd", from 0 gives 2 and from 3 gives 5.
unsigned BaseParser::lineEnd(const String& text, unsigned from) {
  for (unsigned i = from; i < text.length(); ++i)
    if (text[i] == '\n') return i;
  return text.length();
}

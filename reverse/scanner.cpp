// Scanner: the token loop over one input, with the character classes of the C locale.
#include "reverse/scanner.h"

#include <istream>
#include <string>

#include "zun/error.h"
#include "zun/filestream.h"
#include "zun/fileutil.h"

QOR_DEFINE_CLASS(Scanner, Object, 1, QOR_READERS(Scanner), nullptr)

namespace {

const char* const kKindNames[] = {"ScanSpace",    "ScanDigit",  "ScanFloat", "ScanIdentifier", "ScanOperator",
                                  "ScanString",   "ScanChar",   "ScanError", "ScanEOF"};

// 7-bit ASCII classes, whatever the process's locale: a byte above 127 belongs to none.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isPunctuation(char c) { return c > ' ' && c < 127 && !isLetter(c) && !isDigit(c); }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// The operator pairs read as one token.
bool isOperatorPair(char first, char second) {
  static const char* const kDoubled = ":&|=<>/+-";
  static const char* const kBeforeEquals = "!<>+-*/";
  for (const char* p = kDoubled; *p; ++p)
    if (first == *p && second == *p) return true;
  for (const char* p = kBeforeEquals; *p; ++p)
    if (first == *p && second == '=') return true;
  return (first == '/' && second == '*') || (first == '*' && second == '/') || (first == '[' && second == ']') ||
         (first == '(' && second == ')') || (first == '-' && second == '>');
}

}  // namespace

Scanner::Scanner(const String& fileName) : fileName_(fileName) { openIfReadable(); }

Scanner::Scanner(Istream* in) : in_(in) {}

Scanner::Scanner(std::istream& in, Scanner& where) : Object(in, where) { illegalStreamConstructor(); }

Scanner::Scanner(int* fd, Scanner& where) : Object(fd, where) { illegalBinaryConstructor(); }

Scanner::~Scanner() { close(); }

void Scanner::storer(std::ostream&) const { illegalStreamStorer(); }
void Scanner::storer(int*) const { illegalBinaryStorer(); }

void Scanner::openIfReadable() {
  if (fileName_.length() > 0 && fileAccess(fileName_, 0) && fileAccess(fileName_, 4))
    in_ = new Istream(fileName_, String("r"));
}

int Scanner::open(const String& fileName) {
  close();
  fileName_ = fileName;
  openIfReadable();
  return in_ != nullptr;
}

int Scanner::close() {
  if (in_ == nullptr) return 0;
  delete in_;
  in_ = nullptr;
  unread_ = -1;
  return 1;
}

int Scanner::rewind() {
  if (in_ == nullptr) return 0;
  std::istream& in = in_->stream();
  in.clear();
  if (!in.seekg(0)) return 0;
  unread_ = -1;
  pushedToken_ = String();
  pushedKind_ = ScanEOF;
  return 1;
}

String Scanner::kindName(int kind) {
  QOR_ASSERT(kind >= 0 && kind <= ScanEOF);
  return String(kKindNames[kind]);
}

void Scanner::pushBack(const String& token, int kind) {
  pushedToken_ = token;
  pushedKind_ = kind;
}

bool Scanner::readChar(char& c) {
  if (unread_ >= 0) {
    c = static_cast<char>(unread_);
    unread_ = -1;
    return true;
  }
  // Straight from the stream's buffer: a large file is read a character at a time.
  std::streambuf* buffer = in_->stream().rdbuf();
  int ch = buffer->sbumpc();
  if (ch == std::char_traits<char>::eof()) return false;
  if (ch == '\r' && buffer->sgetc() == '\n') ch = buffer->sbumpc();
  c = static_cast<char>(ch);
  return true;
}

void Scanner::unreadChar(char c) { unread_ = static_cast<unsigned char>(c); }

void Scanner::nextToken(String& text, int& kind) {
  QOR_ASSERT_TEXT(in_ != nullptr, "in != 0");
  if (pushedToken_.length() > 0) {
    text = pushedToken_;
    kind = pushedKind_;
    pushedToken_ = "";
    return;
  }
  char ch;
  if (!readChar(ch)) {
    text = "";
    kind = ScanEOF;
    return;
  }
  QOR_ASSERT(ch != 0);
  // The token is gathered in a scratch buffer and handed over once.
  std::string& token = scratch_;
  token.assign(1, ch);
  if (isLetter(ch) || ch == '_')
    kind = scanIdentifier(token);
  else if (isDigit(ch))
    kind = scanNumber(token);
  else if (isSpace(ch))
    kind = ScanSpace;
  else if (stringsEnabled_ && ch == '"')
    kind = scanString(token);
  else if (stringsEnabled_ && ch == '\'')
    kind = scanCharacter(token);
  else if (isPunctuation(ch))
    kind = scanOperator(token);
  else
    kind = ScanError;
  text = token.c_str();
}

bool Scanner::readLine(std::string& text) {
  QOR_ASSERT_TEXT(in_ != nullptr, "in != 0");
  QOR_ASSERT(!stringsEnabled_ && pushedToken_.length() == 0);
  // The library's line reader scans the stream's buffer for the newline at once.
  std::istream& stream = in_->stream();
  if (unread_ < 0) {
    std::getline(stream, text);
  } else {
    // Only a character that ended a token waits here: never the carriage return of a CR LF.
    const char c = static_cast<char>(unread_);
    unread_ = -1;
    if (c == '\n') {
      text.clear();
      return true;
    }
    text.assign(1, c);
    std::getline(stream, scratch_);
    text += scratch_;
  }
  const bool ended = !stream.eof();
  stream.clear();
  if (ended && !text.empty() && text.back() == '\r') text.pop_back();
  return ended;
}

bool Scanner::readLine(std::string_view& text, size_t longest) {
  QOR_ASSERT_TEXT(in_ != nullptr, "in != 0");
  QOR_ASSERT(!stringsEnabled_ && pushedToken_.length() == 0);
  std::istream& stream = in_->stream();
  // Room for one character past the bound and the terminating NUL; kept from line to line.
  if (scratch_.size() < longest + 2) scratch_.resize(longest + 2);
  char* const line = &scratch_[0];
  size_t held = 0;
  if (unread_ >= 0) {
    // Only a character that ended a token waits here: never the carriage return of a CR LF.
    const char c = static_cast<char>(unread_);
    unread_ = -1;
    if (c == '\n') {
      line[0] = '\0';
      text = std::string_view(line, 0);
      return true;
    }
    line[0] = c;
    held = 1;
  }
  // The library's bounded line reader scans the stream's buffer for the newline at once; it
  // stops at the newline (taken, not stored), the end of the input or the room, and ends what it
  // stored with a NUL.
  stream.getline(line + held, static_cast<std::streamsize>(longest + 2 - held), '\n');
  const bool ended = stream.good();
  size_t length = held + static_cast<size_t>(stream.gcount()) - (ended ? 1 : 0);
  stream.clear();
  if (ended && length > 0 && line[length - 1] == '\r') line[--length] = '\0';
  text = std::string_view(line, length);
  return ended;
}

void Scanner::appendWhile(std::string& text, bool (*accepts)(char)) {
  char c;
  while (readChar(c)) {
    if (!accepts(c)) {
      unreadChar(c);
      return;
    }
    text += c;
  }
}

int Scanner::scanIdentifier(std::string& text) {
  appendWhile(text, isWordChar);
  return ScanIdentifier;
}

int Scanner::scanNumber(std::string& text) {
  char c;
  while (readChar(c)) {
    if (c == '.' || c == 'e' || c == 'E') {
      text += c;
      return scanFraction(text, c);
    }
    if (!isDigit(c)) {
      unreadChar(c);
      break;
    }
    text += c;
  }
  return ScanDigit;
}

// Entered with the character just appended: a ".", a digit, or the "e" of an exponent.
int Scanner::scanFraction(std::string& text, char entered) {
  if (entered == 'e' || entered == 'E') return scanExponent(text);
  char c;
  while (readChar(c)) {
    if (c == 'e' || c == 'E') {
      text += c;
      return scanExponent(text);
    }
    if (!isDigit(c)) {
      unreadChar(c);
      break;
    }
    text += c;
  }
  return ScanFloat;
}

int Scanner::scanExponent(std::string& text) {
  char c;
  if (!readChar(c)) return ScanFloat;
  if (c != '+' && c != '-' && !isDigit(c)) {
    unreadChar(c);
    return ScanFloat;
  }
  text += c;
  appendWhile(text, isDigit);
  return ScanFloat;
}

int Scanner::scanOperator(std::string& text) {
  const char first = text[0u];
  char c;
  if (!readChar(c)) return ScanOperator;
  if (isPunctuation(c) && isOperatorPair(first, c)) {
    text += c;
    if ((first == '<' || first == '>') && c == first && readChar(c)) {
      if (c == '=')
        text += c;
      else
        unreadChar(c);
    }
  } else if (!isPunctuation(c) && first == '.' && isDigit(c)) {
    text += c;
    return scanFraction(text, c);
  } else {
    unreadChar(c);
  }
  return ScanOperator;
}

int Scanner::scanString(std::string& text) {
  char c;
  while (readChar(c)) {
    QOR_ASSERT_TEXT(c != 0, "ch != 0");
    if (c == '\n' && !multiLineStrings_) return ScanError;
    text += c;
    if (c == '"') return ScanString;
    if (c == '\\') {
      if (!readChar(c)) return ScanError;
      QOR_ASSERT_TEXT(c != 0, "ch != 0");
      text += c;
    }
  }
  return ScanError;
}

int Scanner::scanCharacter(std::string& text) {
  char c;
  if (!readChar(c) || c == '\n') return ScanError;
  QOR_ASSERT_TEXT(c != 0, "ch != 0");
  text += c;
  if (c == '\\') {
    if (!readChar(c) || c == '\n') return ScanError;
    QOR_ASSERT_TEXT(c != 0, "ch != 0");
    text += c;
    if (isDigit(c)) {
      bool more;
      while ((more = readChar(c)) && isDigit(c)) text += c;
      if (!more || c != '\'') return ScanError;
      text += c;
      return ScanChar;
    }
  }
  if (!readChar(c) || c != '\'') return ScanError;
  text += c;
  return ScanChar;
}

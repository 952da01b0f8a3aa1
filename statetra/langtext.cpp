// LangText: the language's tokenizer, and the putting back of tokens without moving the text.
#include "statetra/langtext.h"

#include "statetra/stsem.h"

namespace {

constexpr char kWhiteSpace[] = " \t\n\v\f\r";

// The classes of the characters, looked up once per character instead of searched for. The
// program keeps the "C" locale, whose letters and digits are the ASCII ones.
enum CharClass : unsigned char { kWhite = 1, kLetter = 2, kDigit = 4, kOperatorChar = 8 };

struct CharClasses {
  unsigned char of[256];
  constexpr CharClasses() : of{} {
    for (const char* c = kWhiteSpace; *c != 0; ++c) of[static_cast<unsigned char>(*c)] |= kWhite;
    for (const char* c = "=><!+-*/&|?"; *c != 0; ++c) of[static_cast<unsigned char>(*c)] |= kOperatorChar;
    for (int c = 'a'; c <= 'z'; ++c) of[c] |= kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] |= kLetter;
    for (int c = '0'; c <= '9'; ++c) of[c] |= kDigit;
  }
};

constexpr CharClasses kClasses;

bool is(char c, unsigned char classes) { return (kClasses.of[static_cast<unsigned char>(c)] & classes) != 0; }
bool isWhite(char c) { return is(c, kWhite); }
bool isLetter(char c) { return is(c, kLetter); }
bool isDigit(char c) { return is(c, kDigit); }
bool isOperatorChar(char c) { return is(c, kOperatorChar); }

// Reads the token of t that starts at i; answers where it ends. A number's exponent letter is
// read only when a character follows it in t.
size_t scanToken(const std::string& t, size_t i, std::string& token, int& kind) {
  const size_t n = t.size();
  kind = StateTransSem::kOtherToken;
  token.clear();
  if (i >= n) return i;
  const size_t start = i;
  const char c = t[i];
  if (isLetter(c)) {
    kind = StateTransSem::kIdentifierToken;
    while (i < n && (isLetter(t[i]) || isDigit(t[i]))) ++i;
    token.assign(t, start, i - start);
  } else if (isDigit(c)) {
    kind = StateTransSem::kNumberToken;
    while (i < n && isDigit(t[i])) ++i;
    if (i < n && t[i] == '.') {
      ++i;
      while (i < n && isDigit(t[i])) ++i;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E') && i + 1 < n) {
      ++i;
      if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
      while (i < n && isDigit(t[i])) ++i;
    }
    token.assign(t, start, i - start);
  } else if (c == '"') {
    kind = StateTransSem::kStringToken;
    ++i;
    while (i < n && t[i] != '"') {
      if (t[i] == '\\' && i + 1 < n) ++i;
      token += t[i++];
    }
    if (i < n) ++i;
  } else if (isOperatorChar(c)) {
    kind = StateTransSem::kOperatorToken;
    ++i;
    if (i < n && t[i] == '=') {
      ++i;
    } else if (i < n && ((c == '&' && t[i] == '&') || (c == '|' && t[i] == '|'))) {
      ++i;
      token.assign(1, c);
    }
    if (token.empty()) token.assign(t, start, i - start);
  } else if (c == ':' && i + 1 < n && t[i + 1] == ':') {
    kind = StateTransSem::kOperatorToken;
    i += 2;
    token = "::";
  } else {
    ++i;
    token.assign(1, c);
  }
  return i;
}

}  // namespace

LangText::LangText(std::string& spare, const char* chars) : lent_(&spare) {
  text_.swap(spare);
  text_.assign(chars);
}

LangText::~LangText() {
  if (lent_ != nullptr) lent_->swap(text_);
}

std::string LangText::read(int& kind) {
  std::string token;
  gapFrom_ = gapTo_ = npos;
  if (front_.empty()) {
    tokenStart_ = pos_;
    pos_ = scanToken(text_, pos_, token, kind);
  } else {
    readFront(token, kind);
  }
  strip();
  return token;
}

// The token may run from front_ into the text: it is read from front_ followed by enough of the
// text, the window doubling until the token and the character after it lie inside.
void LangText::readFront(std::string& token, int& kind) {
  size_t more = front_.size() + 16;
  for (;;) {
    const std::string window = front_ + text_.substr(pos_, more);
    const size_t end = scanToken(window, 0, token, kind);
    if (end + 2 < window.size() || pos_ + more >= text_.size()) {
      if (end >= front_.size()) {
        pos_ += end - front_.size();
        front_.clear();
      } else {
        front_.erase(0, end);
      }
      break;
    }
    more *= 2;
  }
  tokenStart_ = npos;
}

void LangText::strip() {
  if (!front_.empty()) {
    const size_t first = front_.find_first_not_of(kWhiteSpace);
    front_.erase(0, first == npos ? front_.size() : first);
  }
  if (front_.empty())
    while (pos_ < text_.size() && isWhite(text_[pos_])) ++pos_;
  while (text_.size() > pos_ && isWhite(text_.back())) text_.pop_back();
  if (pos_ >= text_.size())
    while (!front_.empty() && isWhite(front_.back())) front_.pop_back();
}

// Told by the character after the white space, without reading: a number is said to join
// whatever could continue it, which only sends it the longer way.
bool LangText::joinsWithRest(const std::string& token) const {
  if (token.empty() || pos_ >= text_.size()) return false;
  const char first = token[0];
  const char next = text_[pos_];
  if (isLetter(first)) return isLetter(next) || isDigit(next);
  if (isDigit(first)) return isDigit(next) || next == '.' || next == 'e' || next == 'E';
  if (token.size() != 1) return false;
  if (isOperatorChar(first)) return next == '=' || (first == '&' && next == '&') || (first == '|' && next == '|');
  return first == ':' && next == ':';
}

void LangText::putBack(const std::string& token) {
  const bool inPlace = front_.empty() && tokenStart_ != npos && tokenStart_ + token.size() <= pos_ &&
                       text_.compare(tokenStart_, token.size(), token) == 0 && !joinsWithRest(token);
  if (inPlace) {
    gapFrom_ = tokenStart_ + token.size();
    gapTo_ = pos_;
    pos_ = tokenStart_;
    return;
  }
  front_.insert(0, token);
  tokenStart_ = npos;
  gapFrom_ = gapTo_ = npos;
}

std::string LangText::rest() const {
  if (!front_.empty()) return front_ + text_.substr(pos_);
  if (gapFrom_ != npos) return text_.substr(pos_, gapFrom_ - pos_) + text_.substr(gapTo_);
  return text_.substr(pos_);
}

char LangText::peek() const {
  if (!front_.empty()) return front_[0];
  return pos_ < text_.size() ? text_[pos_] : 0;
}

void LangText::skipLine() {
  gapFrom_ = gapTo_ = npos;
  if (!front_.empty()) {
    const size_t end = front_.find('\n');
    if (end != npos) {
      front_.erase(0, end + 1);
      return;
    }
    front_.clear();
  }
  const size_t end = text_.find('\n', pos_);
  pos_ = end == npos ? text_.size() : end + 1;
}

void LangText::reset(const Mark& mark) {
  pos_ = mark.pos;
  tokenStart_ = mark.tokenStart;
  gapFrom_ = mark.gapFrom;
  gapTo_ = mark.gapTo;
  front_ = mark.front;
}

std::string LangText::since(const Mark& mark) const {
  std::string read;
  if (pos_ < mark.pos) return read;
  if (mark.front.empty() && front_.empty()) {
    read = text_.substr(mark.pos, pos_ - mark.pos);
  } else {
    // A token held apart stands nowhere in the text: what was read is what was left then, less
    // what is left now.
    read = mark.front + text_.substr(mark.pos);
    const size_t left = rest().size();
    read.resize(read.size() > left ? read.size() - left : 0);
  }
  while (!read.empty() && isWhite(read.back())) read.pop_back();
  return read;
}

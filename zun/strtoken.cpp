// String tokeniser: cuts the next token off the front of a String, optionally honouring quotes.
#include <cstring>

#include "zun/str.h"
#include "zun/substring.h"

namespace {

const char kBlanks[] = " \t";
const String kDefaultSeparators(kBlanks);
const String kDoubleQuote("\"");

// The quote set: opening character (none: no quoting), closing character (default the opening
// one) and escape character inside quotes (default the backslash).
struct Quotes {
  char open;
  char close;
  char escape;
  explicit Quotes(const String& set)
      : open(set.length() > 0 ? set.chars()[0] : '\0'),
        close(set.length() > 1 ? set.chars()[1] : open),
        escape(set.length() > 2 ? set.chars()[2] : '\\') {}
};

// Where the token ends: the first separator outside quotes, or the end of the text.
unsigned tokenEnd(const char* text, unsigned length, const char* separators, const Quotes& quotes) {
  bool quoted = false;
  for (unsigned i = 0; i < length; ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == quotes.escape && i + 1 < length)
        ++i;  // the escaped character cannot close the quote
      else if (c == quotes.close)
        quoted = false;
    } else if (quotes.open && c == quotes.open) {
      quoted = true;
    } else if (std::strchr(separators, c)) {
      return i;
    }
  }
  return length;
}

}  // namespace

String String::cutToken(const String& separators, const String& quotes, char* found) {
  const bool blankHandling = std::strchr(separators.chars(), ' ') != nullptr;
  if (blankHandling) *this = stripLeading(&kDefaultSeparators);
  char separator = '\0';
  String token;
  if (length_ > 0) {
    const unsigned end = tokenEnd(characters_, length_, separators.chars(), Quotes(quotes));
    token = first(end);
    if (end < length_) {
      separator = characters_[end];
      assign(characters_ + end + 1, length_ - end - 1);
    } else {
      assign("", 0);
    }
    if (blankHandling) {
      token = token.stripTrailing(&kDefaultSeparators);
      *this = stripLeading(&kDefaultSeparators);
    }
  }
  if (found) *found = separator;
  return token;
}

String String::nextToken(const String& separators, const String& quotes, char* found) {
  return cutToken(separators, quotes, found);
}
String String::nextToken(const String& separators, const String& quotes) {
  return cutToken(separators, quotes, nullptr);
}
String String::nextToken(const String& separators, char* found) { return cutToken(separators, emptyString, found); }
String String::nextToken(const String& separators) { return cutToken(separators, emptyString, nullptr); }
String String::nextToken() { return cutToken(kDefaultSeparators, emptyString, nullptr); }
String String::nextQuotedToken(const String& separators) { return cutToken(separators, kDoubleQuote, nullptr); }
String String::nextQuotedToken() { return cutToken(kDefaultSeparators, kDoubleQuote, nullptr); }

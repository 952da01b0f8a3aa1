// SubString scanning: numbers, characters and words off the front of a view, and reading a line.
#include <cstdio>
#include <istream>
#include <ostream>

#include "zun/classicloc.h"
#include "zun/substring.h"

namespace {

const char kWhiteSpaceAndSigns[] = " \t\n\v\f\r+-";
const char kWhiteSpace[] = " \t\n\v\f\r";
const char kDigits[] = "0123456789";
const char kNumberCharacters[] = "0123456789.eE+-";
// The longest word a scan takes, and the most characters of a line that scanFrom inserts.
constexpr int kWordBuffer = 10000;
constexpr int kLineBuffer = 512;

}  // namespace

template <typename T>
SubString& SubString::scanNumber(const char* conversion, T& destination, const char* numberCharacters) {
  const String text(*this);
  T value{};
  int converted;
  {
    ClassicLocale classic;
    converted = std::sscanf(text.chars(), conversion, &value);
  }
  if (converted != 1) ExceptionAction(SCANERR, FATAL_SEVERITY, conversion);
  destination = value;
  // Past the white space and signs before the number, then past the number itself.
  const SubString rest = withoutLeading(kWhiteSpaceAndSigns).withoutLeading(numberCharacters);
  position_ = rest.position_;
  length_ = rest.length_;
  return *this;
}

SubString& SubString::operator>>(int& n) { return scanNumber("%d", n, kDigits); }
SubString& SubString::operator>>(long& n) { return scanNumber("%ld", n, kDigits); }
SubString& SubString::operator>>(float& x) { return scanNumber("%f", x, kNumberCharacters); }
SubString& SubString::operator>>(double& x) { return scanNumber("%lg", x, kNumberCharacters); }

SubString& SubString::operator>>(char& c) {
  if (length_ == 0) ExceptionAction(SCANERR, FATAL_SEVERITY, "%c");
  c = *chars();
  ++position_;
  --length_;
  return *this;
}

SubString& SubString::operator>>(String& word) {
  const String text(*this);
  char buffer[kWordBuffer];
  if (std::sscanf(text.chars(), "%9999s", buffer) != 1) ExceptionAction(SCANERR, FATAL_SEVERITY, "%s");
  word = buffer;
  const SubString rest = withoutLeading(kWhiteSpace);
  position_ = rest.position_ + word.length();
  length_ = rest.length_ - word.length();
  return *this;
}

void SubString::scanFrom(std::istream& in) {
  // Whoever prompted for the line on the tied stream has its text shown first.
  if (std::ostream* tied = in.tie()) {
    in.tie(nullptr);
    tied->flush();
    in.tie(tied);
  }
  // A newline left behind by an earlier read is skipped.
  const int c = in.get();
  if (c != '\n' && c != std::char_traits<char>::eof()) in.unget();
  char line[kLineBuffer + 1];
  in.get(line, sizeof line, '\n');
  auto got = static_cast<unsigned>(in.gcount());
  if (got == 0 && !in.eof()) in.clear(in.rdstate() & ~std::ios::failbit);
  // A line written with "\r\n" inserts no carriage return.
  if (got > 0 && line[got - 1] == '\r') --got;
  insertAfter(line, got);
}

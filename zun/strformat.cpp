// String formatting and conversions: printf-style formatting, number texts, numbers read from
// text, yes/no texts and the option helpers.
#include <cstdarg>
#include <cstdio>

#include "zun/classicloc.h"
#include "zun/library.h"
#include "zun/str.h"
#include "zun/zunmisc.h"

namespace {

// Counts characters without the terminating NUL, so vsnprintf is given one byte more.
constexpr unsigned kFormatLimit = 10000;

}  // namespace

String formatToString(const char* format, ...) {
  String text(0, 0, kFormatLimit);
  va_list args;
  va_start(args, format);
  int full;
  {
    ClassicLocale classic;
    full = std::vsnprintf(text.characters_, kFormatLimit + 1, format, args);
  }
  va_end(args);
  // vsnprintf returns the length the full text would have had, even after cutting it: 12000
  // becomes 10000 here. A negative result means failure and gives an empty String; it is tested
  // before the cast, which would turn it into a huge number.
  text.length_ = full < 0 ? 0 : minOf(static_cast<unsigned>(full), kFormatLimit);
  text.characters_[text.length_] = '\0';
  return String(text);
}

String& String::operator<<(int n) { return *this += formatToString("%d", n); }
String& String::operator<<(long n) { return *this += formatToString("%ld", n); }
String& String::operator<<(unsigned n) { return *this += formatToString("%u", n); }
String& String::operator<<(unsigned long n) { return *this += formatToString("%lu", n); }
// Sixteen significant digits print 0.1 as 0.1; seventeen would show 0.10000000000000001.
String& String::operator<<(double x) { return *this += formatToString("%1.16g", x); }

double String::toDouble() const {
  double value = 0.0;
  ClassicLocale classic;
  // Leading white space is skipped and text after the number ignored, so "12abc" gives 12.
  return std::sscanf(characters_, "%lf", &value) == 1 ? value : 0.0;
}

void String::setYesNo(bool yes) { *this = yes ? "YES" : "NO "; }

bool String::toBool() const {
  const String lower = toLower();
  return !(lower == "no" || lower == "n" || lower == "0");
}

String optionValue(const String& name, const String& defaultValue) {
  String value;
  return getOption(name.chars(), value) && value.length() > 0 ? value : defaultValue;
}

double optionValue(const String& name, double defaultValue) {
  String value;
  // A value that holds no number gives 0, not the default.
  return getOption(name.chars(), value) && value.length() > 0 ? value.toDouble() : defaultValue;
}

int optionValue(const String& name, int defaultValue) {
  // A double holds every 32-bit int exactly; a fraction is cut toward zero, so 2.7 gives 2.
  return static_cast<int>(optionValue(name, static_cast<double>(defaultValue)));
}

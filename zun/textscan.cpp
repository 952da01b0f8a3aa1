// Integer, floating-number, character and white-space scanning of the text form on the stream's buffer.
#include "zun/textscan.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>
#include <system_error>
#include <type_traits>

namespace {

constexpr int kEnd = std::char_traits<char>::eof();

// White space of the classic locale.
bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int skipSpaceIn(std::streambuf* buffer) {
  int c = buffer->sgetc();
  while (c != kEnd && isSpace(c)) c = buffer->snextc();
  return c;
}

// Reads past white space to the first character of a field. False, with the stream's state set
// as a failed extraction sets it, when the stream was not good or the input ends first.
bool startField(std::istream& in, int& first) {
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  first = skipSpaceIn(in.rdbuf());
  if (first != kEnd) return true;
  in.setstate(std::ios::eofbit | std::ios::failbit);
  return false;
}

// An optional sign and decimal digits. A negative number read into an unsigned type wraps, and
// an overflowing one gives the type's bound with failbit, as the extraction does.
// `c` is the field's first character.
template <typename T>
bool decimalFrom(std::istream& in, int c, T& value) {
  using Magnitude = std::make_unsigned_t<T>;
  std::streambuf* buffer = in.rdbuf();
  const bool negative = c == '-';
  if (negative || c == '+') c = buffer->snextc();
  const bool signedNegative = negative && std::is_signed<T>::value;
  const Magnitude limit = signedNegative ? static_cast<Magnitude>(Magnitude{0} - static_cast<Magnitude>(std::numeric_limits<T>::min()))
                                         : static_cast<Magnitude>(std::numeric_limits<T>::max());
  const Magnitude tenthOfLimit = limit / 10;
  Magnitude magnitude = 0;
  bool digits = false;
  bool overflow = false;
  while (c >= '0' && c <= '9') {
    const auto digit = static_cast<Magnitude>(c - '0');
    digits = true;
    if (magnitude > tenthOfLimit || magnitude * 10 > limit - digit)
      overflow = true;
    else
      magnitude = magnitude * 10 + digit;
    c = buffer->snextc();
  }
  std::ios::iostate state = c == kEnd ? std::ios::eofbit : std::ios::goodbit;
  if (!digits) {
    value = 0;
    state |= std::ios::failbit;
  } else if (overflow) {
    value = signedNegative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    state |= std::ios::failbit;
  } else {
    value = static_cast<T>(negative ? Magnitude{0} - magnitude : magnitude);
  }
  if (state != std::ios::goodbit) in.setstate(state);
  return (state & std::ios::failbit) == 0;
}

template <typename T>
bool scanDecimal(std::istream& in, T& value) {
  int first = 0;
  return startField(in, first) && decimalFrom(in, first, value);
}

// The characters of a number that the floating extraction takes, kept in place while they are
// few (as they are in stored files) and in a string beyond that.
class NumberText {
 public:
  void append(int c) {
    if (spilled_.empty() && length_ + 1 < sizeof local_) {
      local_[length_++] = static_cast<char>(c);
      return;
    }
    if (spilled_.empty()) spilled_.assign(local_, length_);
    spilled_ += static_cast<char>(c);
  }
  // Zero-terminated, as the C conversions want it.
  const char* text() {
    if (!spilled_.empty()) return spilled_.c_str();
    local_[length_] = '\0';
    return local_;
  }
  size_t size() const { return spilled_.empty() ? length_ : spilled_.size(); }

 private:
  char local_[48];
  size_t length_ = 0;
  std::string spilled_;
};

// Gathers what the extraction gathers: [sign] digits, one point (not in the exponent), and one
// exponent mark after a digit with its optional sign. `c` is the field's first character; answers
// the character after the number.
int gatherNumber(std::streambuf* buffer, int c, NumberText& text) {
  if (c == '+' || c == '-') {
    text.append(c);
    c = buffer->snextc();
  }
  bool digits = false, point = false, exponent = false;
  while (c != kEnd) {
    if (c >= '0' && c <= '9') {
      text.append(c);
      digits = true;
    } else if (c == '.' && !point && !exponent) {
      text.append(c);
      point = true;
    } else if ((c == 'e' || c == 'E') && !exponent && digits) {
      text.append('e');
      exponent = true;
      c = buffer->snextc();
      if (c != '+' && c != '-') continue;
      text.append(c);
    } else {
      break;
    }
    c = buffer->snextc();
  }
  return c;
}

// The C library's conversion in the "C" locale, judged as the extraction judges it: text left
// over fails with 0, an overflow fails with the largest magnitude.
template <typename T>
bool convertExactly(const char* text, T& value) {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* stop = nullptr;
  if constexpr (std::is_same_v<T, float>)
    value = strtof_l(text, &stop, classic);
  else
    value = strtod_l(text, &stop, classic);
  if (stop == text || *stop != '\0') {
    value = 0;
    return false;
  }
  if (std::isinf(value)) {
    value = std::copysign(std::numeric_limits<T>::max(), value);
    return false;
  }
  return true;
}

// Both conversions round correctly, so a number from_chars takes whole and in range has the value
// the C library gives; anything else (an unfinished exponent, a lone point, a value out of
// range) is left to that library.
template <typename T>
bool convertNumber(NumberText& text, T& value) {
  const char* first = text.text();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  T converted = 0;
  const std::from_chars_result result = std::from_chars(first, last, converted);
  if (result.ec == std::errc() && result.ptr == last && std::isfinite(converted)) {
    value = converted;
    return true;
  }
  return convertExactly(text.text(), value);
}

template <typename T>
bool scanFloating(std::istream& in, T& value) {
  int first = 0;
  if (!startField(in, first)) return false;
  NumberText text;
  const int next = gatherNumber(in.rdbuf(), first, text);
  std::ios::iostate state = next == kEnd ? std::ios::eofbit : std::ios::goodbit;
  if (!convertNumber(text, value)) state |= std::ios::failbit;
  if (state != std::ios::goodbit) in.setstate(state);
  return (state & std::ios::failbit) == 0;
}

}  // namespace

bool scanNumber(std::istream& in, double& value) { return scanFloating(in, value); }
bool scanNumber(std::istream& in, float& value) { return scanFloating(in, value); }

// An int is read as a long and then bounded, so a value beyond int gives int's bound.
bool scanInteger(std::istream& in, int& value) {
  int first = 0;
  if (!startField(in, first)) return false;
  long wide = 0;
  decimalFrom(in, first, wide);
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    value = wide < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    in.setstate(std::ios::failbit);
    return false;
  }
  value = static_cast<int>(wide);
  return !in.fail();
}

bool scanInteger(std::istream& in, unsigned& value) { return scanDecimal(in, value); }
bool scanInteger(std::istream& in, long& value) { return scanDecimal(in, value); }
bool scanInteger(std::istream& in, unsigned long& value) { return scanDecimal(in, value); }
bool scanInteger(std::istream& in, long long& value) { return scanDecimal(in, value); }

bool scanCharacterSlowly(std::istream& in, char& c) {
  int first = 0;
  if (!startField(in, first)) return false;
  in.rdbuf()->sbumpc();
  c = std::char_traits<char>::to_char_type(first);
  return true;
}

bool skipSpace(std::istream& in) {
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  if (skipSpaceIn(in.rdbuf()) != kEnd) return true;
  in.setstate(std::ios::eofbit);
  return false;
}

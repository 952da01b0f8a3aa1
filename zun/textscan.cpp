// Integer, character and white-space scanning of the text form on the stream's buffer.
#include "zun/textscan.h"

#include <istream>
#include <limits>
#include <streambuf>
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

}  // namespace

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

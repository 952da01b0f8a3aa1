// Number texts of the language, written and read exactly as "%f" and strtod do it. The values an
// interpretation meets are nearly always small with six decimals: those take an exact integer path,
// everything else (very large, infinite or not a number, other spellings) goes to the C library.
#include "statetra/numbertext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace numbertext {

namespace {

const uint64_t kMillion = 1000000;
// Below this magnitude the integer part fits 64 bits on the exact path.
const double kExactLimit = 9223372036854775808.0;  // 2^63
// Below this magnitude every whole number is a double, and its conversion to an integer exact.
const double kIntegralLimit = 9007199254740992.0;  // 2^53
// A double's significand times a million has at most 73 bits, so beyond this shift the value
// lies below half a millionth and rounds to zero.
const int kWidestShift = 120;
// Digits whose value stays below 2^53, so that it and its power of ten are exact doubles.
const int kExactDigits = 15;

size_t writeUnsigned(uint64_t value, char* out) {
  char digits[24];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

// value's magnitude in millionths, rounded half to even as "%f" rounds the exact binary value.
unsigned __int128 millionths(double magnitude) {
  uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (field != 0) {
    significand |= uint64_t{1} << 52;
    exponent = field - 1075;
  }
  if (exponent >= 0) return static_cast<unsigned __int128>(significand << exponent) * kMillion;
  const int shift = -exponent;
  if (shift > kWidestShift) return 0;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(significand) * kMillion;
  unsigned __int128 whole = scaled >> shift;
  const unsigned __int128 rest = scaled - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return whole;
}

}  // namespace

size_t format(double value, char* out) {
  if (!(std::fabs(value) < kExactLimit))
    return static_cast<size_t>(std::snprintf(out, kRoom, "%f", value));
  if (std::fabs(value) < kIntegralLimit) {
    // A whole number, as counters hold, is its digits and six zeros.
    const uint64_t whole = static_cast<uint64_t>(std::fabs(value));
    if (static_cast<double>(whole) == std::fabs(value)) {
      size_t n = 0;
      if (std::signbit(value)) out[n++] = '-';
      n += writeUnsigned(whole, out + n);
      std::memcpy(out + n, ".000000", 8);
      return n + 7;
    }
  }
  const unsigned __int128 total = millionths(std::fabs(value));
  size_t n = 0;
  if (std::signbit(value)) out[n++] = '-';
  // Divided in 64 bits where the total fits them (below about 1.8e13), as the values met nearly
  // always do: the 128-bit division is a library call.
  const bool narrow = (total >> 64) == 0;
  const uint64_t low = static_cast<uint64_t>(total);
  n += writeUnsigned(narrow ? low / kMillion : static_cast<uint64_t>(total / kMillion), out + n);
  out[n++] = '.';
  uint64_t fraction = narrow ? low % kMillion : static_cast<uint64_t>(total % kMillion);
  for (int i = 5; i >= 0; --i) {
    out[n + static_cast<size_t>(i)] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  n += 6;
  out[n] = 0;
  return n;
}

double read(const char* text) {
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  bool point = false;
  for (;; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (++count > kExactDigits) return std::strtod(text, nullptr);
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      if (point) ++decimals;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (*p != 0 || count == 0) return std::strtod(text, nullptr);
  static const double kPowers[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Both operands are exact, so the one rounding of the division is strtod's.
  const double magnitude = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -magnitude : magnitude;
}

}  // namespace numbertext

// Number and punctuation writing of the text form on the stream's buffer.
#include "zun/textprint.h"

#include <charconv>
#include <cstddef>
#include <locale>
#include <ostream>
#include <streambuf>
#include <system_error>

namespace {

// The longest general form of a double at the largest precision taken here, with its sign, point
// and exponent.
constexpr int kLargestPrecision = 40;
constexpr int kRoom = kLargestPrecision + 16;

bool inDefaultFormat(std::ostream& out) {
  return out.good() && out.flags() == (std::ios::skipws | std::ios::dec) && out.width() == 0 &&
         out.tie() == nullptr && out.getloc() == std::locale::classic();
}

bool plainText(std::ostream& out) { return out.good() && out.width() == 0 && out.tie() == nullptr; }

// A few characters go one by one into the buffer's room: a file buffer's block write costs more
// than a short piece.
constexpr std::ptrdiff_t kShortPiece = 16;

void put(std::ostream& out, const char* text, const char* end) {
  std::streambuf& buffer = *out.rdbuf();
  const std::streamsize length = end - text;
  if (length > kShortPiece) {
    if (buffer.sputn(text, length) != length) out.setstate(std::ios::badbit);
    return;
  }
  for (; text != end; ++text)
    if (std::streambuf::traits_type::eq_int_type(buffer.sputc(*text), std::streambuf::traits_type::eof())) {
      out.setstate(std::ios::badbit);
      return;
    }
}

}  // namespace

void printNumber(std::ostream& out, double value) {
  const std::streamsize precision = out.precision();
  if (!inDefaultFormat(out) || precision < 0 || precision > kLargestPrecision) {
    out << value;
    return;
  }
  char text[kRoom];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, static_cast<int>(precision));
  if (written.ec != std::errc()) {
    out << value;
    return;
  }
  put(out, text, written.ptr);
}

namespace {

template <typename Integral>
void printIntegral(std::ostream& out, Integral value) {
  if (!inDefaultFormat(out)) {
    out << value;
    return;
  }
  char text[24];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  put(out, text, written.ptr);
}

}  // namespace

void printNumber(std::ostream& out, int value) { printIntegral(out, value); }

void printNumber(std::ostream& out, unsigned long value) { printIntegral(out, value); }

void printText(std::ostream& out, std::string_view text) {
  if (!plainText(out)) {
    out << text;
    return;
  }
  put(out, text.data(), text.data() + text.size());
}

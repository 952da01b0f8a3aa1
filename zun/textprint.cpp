// Number writing of the text form on the stream's buffer.
#include "zun/textprint.h"

#include <charconv>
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

void put(std::ostream& out, const char* text, const char* end) {
  const std::streamsize length = end - text;
  if (out.rdbuf()->sputn(text, length) != length) out.setstate(std::ios::badbit);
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

void printNumber(std::ostream& out, int value) {
  if (!inDefaultFormat(out)) {
    out << value;
    return;
  }
  char text[16];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  put(out, text, written.ptr);
}

// Writing the numbers and punctuation of the text form straight to a stream's buffer.
#pragma once

#include <iosfwd>
#include <string_view>

// Each writes exactly what the formatted insertion `out << value` writes. On a stream in its
// default format (decimal, no field width, the classic locale, nothing tied, still good) the
// digits are made by to_chars, which gives printf's text for the stream's precision; every other
// stream takes the insertion itself. They spare the writers the insertion's per-call sentry,
// locale look-ups and printf, which cost more than the digits.
void printNumber(std::ostream& out, double value);
void printNumber(std::ostream& out, int value);
void printNumber(std::ostream& out, unsigned long value);

// Writes exactly what `out << text` writes: straight to the buffer on a good stream with no field
// width and nothing tied, where the insertion's sentry and padding do nothing; through the
// insertion on any other. The text form's records are mostly short pieces, each of which paid
// for a sentry.
void printText(std::ostream& out, std::string_view text);

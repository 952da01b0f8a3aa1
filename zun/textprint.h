// Writing the numbers of the text form straight to a stream's buffer.
#pragma once

#include <iosfwd>

// Each writes exactly what the formatted insertion `out << value` writes. On a stream in its
// default format (decimal, no field width, the classic locale, nothing tied, still good) the
// digits are made by to_chars, which gives printf's text for the stream's precision; every other
// stream takes the insertion itself. They spare the writers the insertion's per-call sentry,
// locale look-ups and printf, which cost more than the digits.
void printNumber(std::ostream& out, double value);
void printNumber(std::ostream& out, int value);

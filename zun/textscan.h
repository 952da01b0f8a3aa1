// Scanning the fields of the text form straight from a stream's buffer.
#pragma once

#include <istream>

// Each scan leaves the value, the stream's state and its position exactly as the formatted
// extraction `in >> value` does with the classic locale: white space is skipped first, failbit
// is set when no value fits (overflow included) and eofbit when the input ends. They spare the
// readers the extraction's per-call sentry and locale look-ups, which cost more than the scan.
// True when the value was read.
bool scanInteger(std::istream& in, int& value);
bool scanInteger(std::istream& in, unsigned& value);
bool scanInteger(std::istream& in, long& value);
bool scanInteger(std::istream& in, unsigned long& value);
bool scanInteger(std::istream& in, long long& value);
// A decimal number as the floating extraction takes it: an optional sign, digits with at most one
// point, and an exponent after a digit. Overflow gives the type's largest magnitude with failbit.
bool scanNumber(std::istream& in, double& value);
bool scanNumber(std::istream& in, float& value);
// The character of a field mostly follows without white space before it: that case is taken
// inline, the rest (and every failure) by the call.
bool scanCharacterSlowly(std::istream& in, char& c);
inline bool scanCharacter(std::istream& in, char& c) {
  if (in.good()) {
    std::streambuf* buffer = in.rdbuf();
    const int first = buffer->sgetc();
    if (first > ' ') {
      buffer->sbumpc();
      c = static_cast<char>(first);
      return true;
    }
  }
  return scanCharacterSlowly(in, c);
}

// Skips white space as `in >> std::ws` does; true when a character follows.
bool skipSpace(std::istream& in);

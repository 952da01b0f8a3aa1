// Small utilities shared by the whole library.
#include "zun/zunmisc.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "zun/myalloc.h"
#include "zun/object.h"
#include "zun/str.h"

namespace {

constexpr int kRingBuffers = 10;
constexpr unsigned kRingBufferSize = 10000;
// The slots stay null until the first formatRing call fills them; nextRing at -1 marks that state.
char* ringBuffers[kRingBuffers] = {};
int nextRing = -1;

// Built on first use and never destroyed: printed forms may run during static destruction.
String& printIndentation() {
  static String* indentation = new String();
  return *indentation;
}

}  // namespace

char* formatRing(const char* format, ...) {
  lockLibrary();
  if (nextRing < 0) {
    for (char*& buffer : ringBuffers) buffer = static_cast<char*>(myalloc(kRingBufferSize));
    nextRing = 0;
  }
  // The slot is chosen and filled under the library lock, so two threads can't write the same
  // buffer. The lock is gone once the caller reads the text, and calls from every thread use up
  // the same ten slots.
  char* buffer = ringBuffers[nextRing];
  nextRing = (nextRing + 1) % kRingBuffers;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kRingBufferSize, format, args);
  va_end(args);
  unlockLibrary();
  return buffer;
}

// For the five bytes "abcde" the groups are 0x61626364 and 0x65000000, giving 0x04626364. The
// result doesn't depend on the machine's byte order, and a length of 0 gives 0.
unsigned hashBytes(const void* data, unsigned length) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Every group of four bytes read big-endian, the last group padded with zero bytes, XOR'ed.
  unsigned h = 0;
  for (unsigned i = 0; i < length; i += 4) {
    unsigned group = 0;
    for (unsigned k = 0; k < 4; ++k) group = (group << 8) | (i + k < length ? bytes[i + k] : 0u);
    h ^= group;
  }
  return h;
}

int wildcardMatch(const char* pattern, const char* text) {
  for (;;) {
    if (*pattern == '\0') return *text == '\0';
    if (*pattern == '\\') {
      // An escaped character must equal the text exactly, so \? matches only a question mark. A
      // lone backslash at the end matches nothing.
      if (pattern[1] == '\0' || *text == '\0' || pattern[1] != *text) return 0;
      pattern += 2;
      ++text;
      continue;
    }
    if (*text != '\0' && (*pattern == *text || *pattern == '?')) {
      ++pattern;
      ++text;
      continue;
    }
    if (*pattern == '*') {
      // Tries the remaining pattern on every tail of the text, including the empty one, so the
      // star may stand for no characters at all.
      for (const char* rest = text;; ++rest) {
        if (wildcardMatch(pattern + 1, rest)) return 1;
        if (*rest == '\0') return 0;
      }
    }
    return 0;
  }
}

// Terms combine strictly left to right, with no precedence. With & and | as separators and ! as
// the not character, "a*|b*&!*z" on "abz" goes 1, then 1, then 0.
int matchPatternList(char* patterns, const char* text, char andSeparator, char orSeparator, char notCharacter) {
  int result = 0;
  // Starting with "or" on a result of 0 makes the first term's own match the first result.
  char op = orSeparator;
  char* p = patterns;
  for (;;) {
    bool negated = false;
    if (*p == notCharacter) {
      negated = true;
      ++p;
    }
    char* pattern = p;
    while (*p && *p != andSeparator && *p != orSeparator) {
      // Steps over an escaped character so that an escaped separator stays in the pattern, where
      // wildcardMatch resolves the escape.
      if (*p == '\\' && p[1]) ++p;
      ++p;
    }
    // Saved first, because the next line overwrites it with the terminator wildcardMatch needs.
    const char separator = *p;
    if (*p) *p++ = '\0';
    int match = wildcardMatch(pattern, text);
    if (negated) match = !match;
    result = op == andSeparator ? (result && match) : (result || match);
    if (separator == '\0') return result;
    op = separator;
  }
}

char* duplicateString(const char* text) {
  if (!text) return nullptr;
  const unsigned length = static_cast<unsigned>(std::strlen(text));
  char* copy = static_cast<char*>(myalloc(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

int swapBytes(void* a, void* b, unsigned n) {
  char local[32];
  // Blocks of up to 32 bytes go through the stack; only larger ones cost an allocation.
  char* temporary = n <= sizeof local ? local : static_cast<char*>(myalloc(n));
  std::memcpy(temporary, a, n);
  std::memmove(a, b, n);
  std::memcpy(b, temporary, n);
  if (temporary != local) myfree(temporary);
  return 0;
}

int countTrailing(const char* text, int length, const char* set) {
  int count = 0;
  while (count < length && std::strchr(set, text[length - 1 - count]) && text[length - 1 - count] != '\0') ++count;
  return count;
}

void indentMore(String& out) {
  String& indentation = printIndentation();
  indentation = (std::string(indentation.chars()) + "  ").c_str();
  out = indentation;
}

void indentMoreFromBefore(String& out) {
  // Copied before the change, so the caller gets the old indentation while later lines use the
  // longer one.
  out = printIndentation();
  String unused;
  indentMore(unused);
}

void indentLess(String& out) {
  String& indentation = printIndentation();
  // Stops at empty, so surplus calls do no harm to the pointer arithmetic.
  indentation = indentation.length() < 2 ? "" : indentation.chars() + 2;
  out = indentation;
}

void indentLessFromBefore(String& out) {
  out = printIndentation();
  String unused;
  indentLess(unused);
}

std::ostream& writeIndentation(std::ostream& out) { return out << printIndentation().chars(); }

PrintIndentScope::PrintIndentScope() {
  String unused;
  indentMore(unused);
}

PrintIndentScope::~PrintIndentScope() {
  String unused;
  indentLess(unused);
}

double quantize(double value, double min, double max, double quantum) {
  QOR_ASSERT(min <= max);
  QOR_ASSERT(quantum > 0.0);
  value /= quantum;
  min /= quantum;
  max /= quantum;
  if (value < min) value = min;
  if (value > max) value = max;
  // Halves round away from zero: with a quantum of 2, 7 becomes 3.5, then 4, and returns 8, while
  // -7 returns -8.
  const double rounded = value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
  return quantum * rounded;
}

void beep(int count) {
  for (int i = 0; i < count; ++i) std::cerr << '\a';
  std::cerr.flush();
}

// Small utilities: the format ring, hashing, wildcards, C-string copies, the print indentation,
// minimum and maximum, quantising, the bell; and the kept program arguments with their options.
#pragma once

#include <iosfwd>

class String;

// The format filled into the next of ten rotating buffers (valid until ten further calls); a
// text longer than a buffer is cut.
char* formatRing(const char* format, ...) __attribute__((format(printf, 1, 2)));
unsigned hashBytes(const void* data, unsigned length);
int wildcardMatch(const char* pattern, const char* text);
// Writes into `patterns`: separators become NUL characters.
int matchPatternList(char* patterns, const char* text, char andSeparator, char orSeparator, char notCharacter);
// A copy from the guarded allocator (release with myfree); null for null.
char* duplicateString(const char* text);
int swapBytes(void* a, void* b, unsigned n);
int countTrailing(const char* text, int length, const char* set);

void indentMore(String& out);
void indentMoreFromBefore(String& out);
void indentLess(String& out);
void indentLessFromBefore(String& out);
std::ostream& writeIndentation(std::ostream& out);

// Lengthens the print indentation for the inner lines of a printed form and shortens it again
// however they end.
class PrintIndentScope {
 public:
  PrintIndentScope();
  ~PrintIndentScope();
  PrintIndentScope(const PrintIndentScope&) = delete;
  PrintIndentScope& operator=(const PrintIndentScope&) = delete;
};

inline int absOf(int a) { return a < 0 ? -a : a; }
inline long absOf(long a) { return a < 0 ? -a : a; }
inline double absOf(double a) { return a < 0 ? -a : a; }
template <typename T>
inline T maxOf(T a, T b) {
  return a < b ? b : a;
}
template <typename T>
inline T minOf(T a, T b) {
  return b < a ? b : a;
}

double quantize(double value, double min, double max, double quantum);
void beep(int count);

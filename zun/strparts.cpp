// String views and parts: clipped views, first/last/part, searching and replacing, trimming, case.
#include <cstring>

#include "zun/str.h"
#include "zun/substring.h"

namespace {

struct Range {
  unsigned position;
  unsigned count;
};

// What a view of n characters from pos covers: clipped at the end; a negative n counts back from
// the end; a range that leaves nothing of a negative n, or starts past the end, is empty at the end.
Range clipped(unsigned length, unsigned pos, int n) {
  if (pos >= length) return {length, 0};
  const long long available = length - pos;
  long long count = n;
  if (count < 0) {
    count += available;
    if (count <= 0) return {length, 0};
  }
  return {pos, static_cast<unsigned>(count < available ? count : available)};
}

}  // namespace

SubString String::operator()(unsigned pos) {
  return pos >= length_ ? SubString(*this, length_, 0) : SubString(*this, pos, length_ - pos);
}

SubString String::operator()(unsigned pos, int n) {
  const Range r = clipped(length_, pos, n);
  return SubString(*this, r.position, r.count);
}

// A view of a constant String: its holder may read it but not assign through it.
const SubString String::operator()(unsigned pos) const { return const_cast<String&>(*this)(pos); }

const SubString String::operator()(unsigned pos, int n) const { return const_cast<String&>(*this)(pos, n); }

String String::first(unsigned n) const { return n >= length_ ? *this : String((*this)(0, static_cast<int>(n))); }

String String::last(unsigned n) const { return n >= length_ ? *this : String((*this)(length_ - n)); }

String String::part(unsigned pos, int n) const { return String((*this)(pos, n)); }

String String::part(unsigned pos) const { return String((*this)(pos)); }

int String::indexOf(const String& pattern) const {
  const char* found = std::strstr(characters_, pattern.characters_);
  return found ? static_cast<int>(found - characters_) : -1;
}

void String::replaceAll(const String& pattern, const String& replacement) {
  if (pattern.length_ == 0) return;
  String result(0, 0, length_);
  const char* from = characters_;
  while (const char* found = std::strstr(from, pattern.characters_)) {
    result.append(from, static_cast<unsigned>(found - from), result.allocated_ + static_cast<unsigned>(found - from));
    result += replacement;
    from = found + pattern.length_;
  }
  result += from;
  *this = result;
}

String String::stripLeading(const Object* chars) const {
  return String(SubString(const_cast<String&>(*this)).stripLeading(chars));
}

String String::stripTrailing(const Object* chars) const {
  return String(SubString(const_cast<String&>(*this)).stripTrailing(chars));
}

String String::strip(const Object* chars) const { return String(SubString(const_cast<String&>(*this)).strip(chars)); }

// Case changes follow the classic "C" locale: only the letters A to Z change.
String String::toLower() const {
  String result(*this);
  for (unsigned i = 0; i < length_; ++i)
    if (result.characters_[i] >= 'A' && result.characters_[i] <= 'Z') result.characters_[i] += 'a' - 'A';
  return result;
}

String String::toUpper() const {
  String result(*this);
  for (unsigned i = 0; i < length_; ++i)
    if (result.characters_[i] >= 'a' && result.characters_[i] <= 'z') result.characters_[i] -= 'a' - 'A';
  return result;
}

// A character that is nothing but its eighth bit would become a zero byte, which a String never
// holds: it is dropped.
String String::toAscii() const {
  String result(0, 0, length_);
  for (unsigned i = 0; i < length_; ++i) {
    const char c = static_cast<char>(characters_[i] & 0x7F);
    if (c) result.characters_[result.length_++] = c;
  }
  result.characters_[result.length_] = '\0';
  return result;
}

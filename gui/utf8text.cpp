// UTF-8 texts of panel icons by characters: counting, cutting and decoding, with the system's own
// rule for what one character is.
#include "gui/utf8text.h"

#include <string_view>

#include "platform/gdi/system_text.h"

namespace utf8text {

namespace {

std::string_view view(const String& text) { return std::string_view(text.chars(), text.length()); }

// The byte offset of the character count characters after the one at byte `from`.
size_t offsetAfter(std::string_view text, size_t from, unsigned count) {
  for (unsigned n = 0; n < count && from < text.size(); ++n) from = platform::nextCharStart(text, from);
  return from;
}

}  // namespace

unsigned characterCount(const String& text) { return static_cast<unsigned>(platform::characterCount(view(text))); }

unsigned byteOffset(const String& text, unsigned index) {
  return static_cast<unsigned>(offsetAfter(view(text), 0, index));
}

String slice(const String& text, unsigned first, unsigned count) {
  const std::string_view bytes = view(text);
  const size_t from = offsetAfter(bytes, 0, first);
  return String(std::string(bytes.substr(from, offsetAfter(bytes, from, count) - from)).c_str());
}

String erased(const String& text, unsigned first, unsigned count) {
  const std::string_view bytes = view(text);
  const size_t from = offsetAfter(bytes, 0, first);
  const size_t to = offsetAfter(bytes, from, count);
  return String((std::string(bytes.substr(0, from)) + std::string(bytes.substr(to))).c_str());
}

String inserted(const String& text, unsigned index, const String& piece) {
  std::string all(view(text));
  all.insert(byteOffset(text, index), piece.chars(), piece.length());
  return String(all.c_str());
}

std::u32string decode(const String& text) {
  const std::string_view bytes = view(text);
  std::u32string out;
  for (size_t at = 0; at < bytes.size(); at = platform::nextCharStart(bytes, at))
    out.push_back(platform::charAt(bytes, at).codePoint);
  return out;
}

void append(std::string& out, char32_t codePoint) { platform::appendUtf8(out, codePoint); }

}  // namespace utf8text

// DxfCodePage: the code page's converter, the UTF-8 test and the \U+XXXX escapes.
#include "dxf/dxfcodepage.h"

#include <cerrno>
#include <cstring>

namespace {

const char* const kDefaultConverter = "CP1252";
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The converter's name of a DXF code page: ANSI_n and DOSn are Windows' and DOS's code page n.
std::string converterName(const String& codePage) {
  const std::string name = codePage.strip().toUpper().chars();
  if (name.empty()) return kDefaultConverter;
  for (const char* prefix : {"ANSI_", "DOS"}) {
    const size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0 || name.size() == length || name.size() > length + 5) continue;
    const std::string digits = name.substr(length);
    if (digits.find_first_not_of("0123456789") == std::string::npos) return "CP" + digits;
  }
  return std::string();
}

// The length of the UTF-8 sequence at text (at most end - text bytes), or 0 when none starts there:
// overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
size_t utf8Sequence(const unsigned char* text, const unsigned char* end) {
  const unsigned char c = text[0];
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<size_t>(end - text) < length) return 0;
  if (text[1] < low || text[1] > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (text[i] < 0x80 || text[i] > 0xBF) return 0;
  return length;
}

bool isAscii(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

bool isUtf8(const char* text, size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + length;
  while (p < end) {
    const size_t n = utf8Sequence(p, end);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The character of the escape \U+XXXX at text, or 0 when none is there. NUL and the surrogates
// name no character a text can hold.
unsigned escapedCharacter(const char* text, size_t left) {
  if (left < 7 || text[0] != '\\' || (text[1] != 'U' && text[1] != 'u') || text[2] != '+') return 0;
  unsigned code = 0;
  for (int i = 3; i < 7; ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) return 0;
    code = code * 16 + static_cast<unsigned>(digit);
  }
  return code >= 0xD800 && code <= 0xDFFF ? 0 : code;
}

std::string decodeEscapes(const std::string& text) {
  if (text.find('\\') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (const unsigned code = escapedCharacter(text.data() + i, text.size() - i)) {
      appendUtf8(out, code);
      i += 7;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

DxfCodePage::DxfCodePage(const String& name) {
  std::string converter = converterName(name);
  converter_ = converter.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open("UTF-8", converter.c_str());
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    known_ = false;
    converter_ = iconv_open("UTF-8", kDefaultConverter);
  }
}

DxfCodePage::~DxfCodePage() {
  if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

String DxfCodePage::toUtf8(const String& text) const {
  const char* chars = text.chars();
  const size_t length = text.length();
  // Most texts are plain ASCII and have no escape: they are given back as they are.
  if (isAscii(chars, length) && std::memchr(chars, '\\', length) == nullptr) return text;
  const std::string utf8 = isUtf8(chars, length) ? std::string(chars, length) : fromCodePage(chars, length);
  return String(decodeEscapes(utf8).c_str());
}

// A byte the code page does not define, or a sequence cut short, becomes U+FFFD and the
// conversion goes on after it.
std::string DxfCodePage::fromCodePage(const char* text, size_t length) const {
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text);
  size_t inLeft = length;
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    for (size_t i = 0; i < length; ++i)
      if (static_cast<unsigned char>(text[i]) < 0x80) out += text[i];
      else out += kReplacement;
    return out;
  }
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* next = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter_, &in, &inLeft, &next, &outLeft);
    out.append(buffer, static_cast<size_t>(next - buffer));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out += kReplacement;
    ++in;
    --inLeft;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

unsigned DxfCodePage::characterCount(const String& text) {
  unsigned count = 0;
  for (unsigned i = 0; i < text.length(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

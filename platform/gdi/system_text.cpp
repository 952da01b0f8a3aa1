// Decoding system text: UTF-8 sequences, and Windows-1252 for the bytes outside them.
#include "platform/gdi/system_text.h"

#include <algorithm>

namespace platform {

namespace {
// Splits bytes into characters, so that measuring, stepping and conversion agree on where each one
// starts. charAt makes the decision: it accepts a well-formed UTF-8 sequence or falls back to one
// Windows-1252 byte. The stepping functions and converters go through it, and nothing is cached,
// so each call decodes the bytes again.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

TextChar charAt(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  // Every failed check below returns this one-byte answer, so a caller that advances by length
  // always makes progress.
  const TextChar stray{unicodeOfCp1252(lead), 1};
  if (lead < 0x80) return TextChar{lead, 1};
  int length;
  uint32_t u, least;
  if ((lead & 0xE0) == 0xC0) {
    // `least` is the smallest code point that needs this many bytes; a smaller result marks an
    // overlong form.
    length = 2, u = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, u = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, u = lead & 0x07u, least = 0x10000;
  } else {
    return stray;
  }
  // Needs at < text.size(), or the unsigned subtraction would wrap.
  if (text.size() - at < static_cast<size_t>(length)) return stray;
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
    if (!isContinuation(next)) return stray;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    u = (u << 6) | (next & 0x3Fu);
  }
  if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return stray;
  return TextChar{u, length};
}

size_t nextCharStart(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  return at + static_cast<size_t>(charAt(text, at).length);
}

size_t previousCharStart(std::string_view text, size_t at) {
  if (at == 0) return 0;
  at = std::min(at, text.size());
  // A sequence has at most three continuation bytes; the lead byte before them must reach `at`.
  for (size_t back = 2; back <= 4 && back <= at; ++back) {
    // Starts two bytes back because a one-byte character is what the final return assumes.
    const size_t start = at - back;
    if (!isContinuation(static_cast<unsigned char>(text[start]))) {
      if (charAt(text, start).length == static_cast<int>(back)) return start;
      // The nearest byte that is no continuation is the only possible lead. In 41 80 80 with at =
      // 3, that is 41, of length 1 rather than 3, so the last 80 stands alone.
      break;
    }
  }
  return at - 1;
}

size_t characterCount(std::string_view text) {
  size_t n = 0;
  for (size_t at = 0; at < text.size(); at = nextCharStart(text, at)) ++n;
  return n;
}

bool isCharBoundary(std::string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return true;
  // Stepping back and then forward lands on `at` again only at a boundary. For C3 A9 and at = 1,
  // it goes back to 0 and forward to 2, so the answer is false.
  return nextCharStart(text, previousCharStart(text, at)) == at;
}

bool isIncompleteChar(std::string_view bytes) {
  if (bytes.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  // Leads C0, C1 and F5 upwards can only give overlong or too large values, so they count as 0,
  // which the size test below turns into false.
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (bytes.size() >= length) return false;
  for (size_t k = 1; k < bytes.size(); ++k)
    if (!isContinuation(static_cast<unsigned char>(bytes[k]))) return false;
  return true;
}

uint32_t unicodeOfCp1252(unsigned char byte) {
  static const uint16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Outside 80..9F, Windows-1252 bytes equal their code points.
  if (byte >= 0x80 && byte < 0xA0) return high[byte - 0x80];
  return byte;
}

void appendUtf8(std::string& out, uint32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    // Example: 0x20AC is written as E2 82 AC.
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::string utf8OfSystemText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const TextChar c = charAt(text, i);
    // A valid sequence is copied unchanged; a stray byte is re-encoded and may grow, as 80 becomes
    // E2 82 AC.
    if (c.length > 1)
      out.append(text.substr(i, static_cast<size_t>(c.length)));
    else
      appendUtf8(out, c.codePoint);
    i += static_cast<size_t>(c.length);
  }
  return out;
}

std::string latin1OfSystemText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const TextChar c = charAt(text, i);
    // Code points 0x80..0x9F are turned into "?" too, so a stray 81 does not pass through.
    const bool latin1 = c.codePoint < 0x80 || (c.codePoint >= 0xA0 && c.codePoint <= 0xFF);
    out += latin1 ? static_cast<char>(c.codePoint) : '?';
    i += static_cast<size_t>(c.length);
  }
  return out;
}

std::string systemTextOfLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The cast keeps bytes from 80 up from sign-extending into huge code points where char is
  // signed.
  for (char c : text) appendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace platform

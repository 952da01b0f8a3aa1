// TextElement: escaping passes and line indentation.
#include "docgen/textelem.h"

#include <cstring>
#include <ostream>
#include <string>

#include "docgen/codepage.h"
#include "zun/error.h"

QOR_DEFINE_CLASS(TextElement, StructuredText, 1, QOR_READERS(TextElement), nullptr)

namespace {

// The passes run on a std::string: every element is escaped on every print, and a String per
// pass would take a block of the guarded allocator each time.
void replacePass(std::string& text, const char* pattern, const char* replacement) {
  size_t at = text.find(pattern);
  if (at == std::string::npos) return;
  const size_t patternLength = std::strlen(pattern);
  std::string result;
  result.reserve(text.size() + text.size() / 4 + 16);
  size_t from = 0;
  while (at != std::string::npos) {
    result.append(text, from, at - from);
    result += replacement;
    from = at + patternLength;
    at = text.find(pattern, from);
  }
  result.append(text, from, std::string::npos);
  text.swap(result);
}

// A backslash of the input, parked while later passes add backslashes of their own.
constexpr const char kBackslashPlaceholder[] = "!=?!=?!=?!=?";

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// DEL stops LaTeX, and the other control characters print as stray glyphs; tab and line ends
// are blanks.
bool isLatexControl(unsigned char byte) { return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F; }

bool hasLatexUnsafeCharacter(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    if (*p >= 0x80 || isLatexControl(*p)) return true;
  return false;
}

// The document head reads UTF-8 and has glyphs for code page 1252's characters: those stay, as
// UTF-8 even where the input had a stray 1252 byte; LaTeX would stop at any other, which becomes
// "?". Control characters are dropped.
void latexCharacterPass(std::string& text) {
  if (!hasLatexUnsafeCharacter(text.c_str())) return;
  std::string result;
  result.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    const char32_t c = codepage::next(text.data(), text.size(), at);
    if (c < 0x80) {
      if (!isLatexControl(static_cast<unsigned char>(c))) result += static_cast<char>(c);
    } else if (codepage::windows1252Byte(c) >= 0) {
      appendUtf8(result, c);
    } else if (c >= 0xA0) {
      result += '?';
    }
  }
  text.swap(result);
}

// Characters of code page 1252 as "\'xx", others as "\uN" (N a signed 16-bit unit, characters
// past U+FFFF as their two surrogates) with "?" for readers without Unicode, after "\uc1" in the
// head. The "?" is written as a hex escape: some readers skip the whole word after "\uN", not
// one character.
void rtfCharacterPass(std::string& text) {
  if (!codepage::hasEightBitBytes(text.data(), text.size())) return;
  static const char kHex[] = "0123456789abcdef";
  std::string result;
  result.reserve(text.size() + text.size() / 2);
  const auto appendUnit = [&result](long unit) {
    result += "\\u";
    result += std::to_string(unit > 0x7FFF ? unit - 0x10000 : unit);
    result += "\\'3f";
  };
  for (size_t at = 0; at < text.size();) {
    const char32_t c = codepage::next(text.data(), text.size(), at);
    const int byte = codepage::windows1252Byte(c);
    if (byte >= 0 && byte < 0x80) {
      result += static_cast<char>(byte);
    } else if (byte >= 0) {
      result += "\\'";
      result += kHex[byte >> 4];
      result += kHex[byte & 0xF];
    } else if (c < 0x10000) {
      appendUnit(static_cast<long>(c));
    } else {
      appendUnit(0xD800 + static_cast<long>((c - 0x10000) >> 10));
      appendUnit(0xDC00 + static_cast<long>((c - 0x10000) & 0x3FF));
    }
  }
  text.swap(result);
}

void htmlPasses(std::string& text) {
  replacePass(text, "&", "&amp;");
  replacePass(text, "<", "&lt;");
  replacePass(text, ">", "&gt;");
  replacePass(text, "\"", "&quot;");
}

void latexPasses(std::string& text) {
  latexCharacterPass(text);
  replacePass(text, "\\", kBackslashPlaceholder);
  replacePass(text, "$", "\\$");
  replacePass(text, "&", "\\&");
  replacePass(text, "%", "\\%");
  replacePass(text, "#", "\\#");
  replacePass(text, "{", "\\{");
  replacePass(text, "}", "\\}");
  replacePass(text, "_", "\\_");
  replacePass(text, "~", "\\~{}");
  replacePass(text, "^", "\\^{}");
  replacePass(text, ">", "$>$");
  replacePass(text, "<", "$<$");
  replacePass(text, "|", "$|$");
  // Keeps LaTeX from reading these pairs as inverted marks.
  replacePass(text, "?`", "?\\`{}");
  replacePass(text, "!`", "!\\`{}");
  replacePass(text, kBackslashPlaceholder, "$\\backslash$");
}

// The characters RTF gives a meaning, and the paired quotes of plain typing turned into the
// typographic quotes of code page 1252.
void rtfSpecialPasses(std::string& text, bool quotes) {
  replacePass(text, "\\", "\\\\");
  replacePass(text, "{", "\\{");
  replacePass(text, "}", "\\}");
  rtfCharacterPass(text);
  if (!quotes) return;
  replacePass(text, "``", "\\'93");
  replacePass(text, "''", "\\'94");
}

void rtfPasses(std::string& text, bool preformatted) {
  rtfSpecialPasses(text, true);
  replacePass(text, "\r", "");
  // RTF ignores line feeds; the blank keeps the words on both sides apart.
  replacePass(text, "\n", " \n");
  if (preformatted) {
    replacePass(text, " \n", "\\par ");
    return;
  }
  replacePass(text, "\t", " ");
  while (text.find("  ") != std::string::npos) replacePass(text, "  ", " ");
}

// Whether any pass would change the text; the tests of the writers' forms hold them to the
// passes themselves.
bool needsHtmlEscape(const char* text) { return std::strpbrk(text, "&<>\"") != nullptr; }
bool needsLatexEscape(const char* text) {
  return std::strpbrk(text, "\\$&%#{}_~^<>|`") != nullptr || std::strstr(text, kBackslashPlaceholder) != nullptr ||
         hasLatexUnsafeCharacter(text);
}
bool needsRtfEscape(const char* text, bool preformatted) {
  return std::strpbrk(text, preformatted ? "\\{}\r\n" : "\\{}\r\n\t") != nullptr ||
         std::strstr(text, "``") != nullptr || std::strstr(text, "''") != nullptr ||
         (!preformatted && std::strstr(text, "  ") != nullptr) || codepage::hasEightBitBytes(text, std::strlen(text));
}

std::string copyOf(const String& text) { return std::string(text.chars(), text.length()); }

void writeString(std::ostream& os, const std::string& text) { os.write(text.data(), static_cast<std::streamsize>(text.size())); }

}  // namespace

TextElement::TextElement() : font_(Plain), preformatted_(0) { illegalMethod("creator"); }
TextElement::TextElement(int font) : font_(font), preformatted_(0) {}
TextElement::TextElement(std::istream& in, TextElement& where) : StructuredText(in, where), font_(0), preformatted_(0) {}
TextElement::TextElement(int* fd, TextElement& where) : StructuredText(fd, where), font_(0), preformatted_(0) {}

void TextElement::text(const String&) { derivedClassResponsibility("text(const String&)"); }

String TextElement::text() const {
  derivedClassResponsibility("text()");
  return String("");
}

TextElement* TextElement::duplicate() const {
  derivedClassResponsibility("duplicate");
  return nullptr;
}

void TextElement::htmlEscape(String& text) {
  std::string s = copyOf(text);
  htmlPasses(s);
  text = s.c_str();
}

void TextElement::latexEscape(String& text) {
  std::string s = copyOf(text);
  latexPasses(s);
  text = s.c_str();
}

void TextElement::latexCharacters(String& text) {
  std::string s = copyOf(text);
  latexCharacterPass(s);
  text = s.c_str();
}

void TextElement::rtfEscape(String& text) const {
  std::string s = copyOf(text);
  rtfPasses(s, preformatted_ != 0);
  text = s.c_str();
}

void TextElement::rtfEscapeIndexEntry(String& text) {
  std::string s = copyOf(text);
  rtfSpecialPasses(s, true);
  text = String(s.c_str()).strip();
}

void TextElement::rtfEscapePath(String& text) {
  std::string s = copyOf(text);
  rtfSpecialPasses(s, false);
  text = String(s.c_str()).strip();
}

String TextElement::indentLines(const String& text, const String& indent) {
  std::string s = copyOf(text);
  const bool endsWithLineFeed = !s.empty() && s.back() == '\n';
  if (indent.length() > 0) replacePass(s, "\n", ("\n" + copyOf(indent)).c_str());
  if (endsWithLineFeed) s.resize(s.size() - indent.length());
  return indent + String(s.c_str());
}

void TextElement::writeHtmlEscaped(std::ostream& os, const String& text) {
  if (!needsHtmlEscape(text.chars())) return put(os, text);
  std::string s = copyOf(text);
  htmlPasses(s);
  writeString(os, s);
}

void TextElement::writeLatexEscaped(std::ostream& os, const String& text) {
  if (!needsLatexEscape(text.chars())) return put(os, text);
  std::string s = copyOf(text);
  latexPasses(s);
  writeString(os, s);
}

void TextElement::writeRtfEscaped(std::ostream& os, const String& text) const {
  if (!needsRtfEscape(text.chars(), preformatted_ != 0)) return put(os, text);
  std::string s = copyOf(text);
  rtfPasses(s, preformatted_ != 0);
  writeString(os, s);
}

void TextElement::writeIndented(std::ostream& os, const String& text, const String& indent) {
  put(os, indent);
  const char* line = text.chars();
  const char* const end = line + text.length();
  // The indent follows every line feed but a final one.
  while (const char* lineFeed = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)))) {
    os.write(line, lineFeed + 1 - line);
    line = lineFeed + 1;
    if (line == end) return;
    put(os, indent);
  }
  os.write(line, end - line);
}

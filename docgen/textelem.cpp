// TextElement: escaping passes and line indentation.
#include "docgen/textelem.h"

#include <cstring>
#include <ostream>
#include <string>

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

void htmlPasses(std::string& text) {
  replacePass(text, "&", "&amp;");
  replacePass(text, "<", "&lt;");
  replacePass(text, ">", "&gt;");
  replacePass(text, "\"", "&quot;");
}

void latexPasses(std::string& text) {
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
  return std::strpbrk(text, "\\$&%#{}_~^<>|`") != nullptr || std::strstr(text, kBackslashPlaceholder) != nullptr;
}
bool needsRtfEscape(const char* text, bool preformatted) {
  return std::strpbrk(text, preformatted ? "\\{}\r\n" : "\\{}\r\n\t") != nullptr ||
         std::strstr(text, "``") != nullptr || std::strstr(text, "''") != nullptr ||
         (!preformatted && std::strstr(text, "  ") != nullptr);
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

// TextElement: escaping passes and line indentation.
#include "docgen/textelem.h"

#include <cstring>

#include "zun/error.h"

QOR_DEFINE_CLASS(TextElement, StructuredText, 1, QOR_READERS(TextElement), nullptr)

namespace {

// One pass: every occurrence, left to right without overlap. Text without the pattern, the common
// case, is left as it is without building a new String.
void replacePass(String& text, const char* pattern, const char* replacement) {
  if (std::strstr(text.chars(), pattern) == nullptr) return;
  text.replaceAll(String(pattern), String(replacement));
}

// The passes shared by the RTF escapers: the characters RTF gives a meaning, and the paired
// quotes of plain typing turned into the typographic quotes of code page 1252.
void rtfEscapeSpecials(String& text, bool quotes) {
  replacePass(text, "\\", "\\\\");
  replacePass(text, "{", "\\{");
  replacePass(text, "}", "\\}");
  if (!quotes) return;
  replacePass(text, "``", "\\'93");
  replacePass(text, "''", "\\'94");
}

// A backslash of the input, parked while later passes add backslashes of their own.
constexpr const char kBackslashPlaceholder[] = "!=?!=?!=?!=?";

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
  replacePass(text, "&", "&amp;");
  replacePass(text, "<", "&lt;");
  replacePass(text, ">", "&gt;");
  replacePass(text, "\"", "&quot;");
}

void TextElement::latexEscape(String& text) {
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

void TextElement::rtfEscape(String& text) const {
  rtfEscapeSpecials(text, true);
  replacePass(text, "\r", "");
  // RTF ignores line feeds; the blank keeps the words on both sides apart.
  replacePass(text, "\n", " \n");
  if (preformatted_) {
    replacePass(text, " \n", "\\par ");
    return;
  }
  replacePass(text, "\t", " ");
  while (std::strstr(text.chars(), "  ") != nullptr) text.replaceAll(String("  "), String(" "));
}

void TextElement::rtfEscapeIndexEntry(String& text) {
  rtfEscapeSpecials(text, true);
  text = text.strip();
}

void TextElement::rtfEscapePath(String& text) {
  rtfEscapeSpecials(text, false);
  text = text.strip();
}

String TextElement::indentLines(const String& text, const String& indent) {
  String result(text);
  const bool endsWithLineFeed = text.length() > 0 && text[text.length() - 1] == '\n';
  if (indent.length() > 0) replacePass(result, "\n", (String("\n") + indent).chars());
  if (endsWithLineFeed) result = result.first(result.length() - indent.length());
  return indent + result;
}

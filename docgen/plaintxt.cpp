// PlainText: a run of text written in its font's markup of each format.
#include "docgen/plaintxt.h"

#include <iostream>
#include <new>

#include "zun/error.h"

QOR_DEFINE_CLASS(PlainText, TextElement, 1, QOR_READERS(PlainText), nullptr)

PlainText::PlainText() : TextElement() {}
PlainText::PlainText(const String& text, int font) : TextElement(font), text_(text) {}
PlainText::PlainText(std::istream& in, PlainText& where) : TextElement(in, where) {}
PlainText::PlainText(int* fd, PlainText& where) : TextElement(fd, where) {}

void PlainText::printASCII(Ostream& out, const String& indent) const {
  if (text_.length() == 0) return;
  writeIndented(out.stream(), text_, indent);
}

void PlainText::printHTML(Ostream& out) const { writeHTMLRun(out.stream(), text_); }
void PlainText::printLatex(Ostream& out) const { writeLatexRun(out.stream(), text_); }
void PlainText::printRTF(Ostream& out, int) const { writeRTFRun(out.stream(), text_); }

void PlainText::writeHTMLRun(std::ostream& os, const String& raw) const {
  if (raw.length() == 0) return;
  static const char* const kOpen[] = {"", "<EM>", "<STRONG>", "<CODE>"};
  static const char* const kClose[] = {"", "</EM>", "</STRONG>", "</CODE>"};
  const int f = font();
  if (f < Plain || f > Code) return;
  os << kOpen[f];
  writeHtmlEscaped(os, raw);
  os << kClose[f];
}

void PlainText::writeLatexRun(std::ostream& os, const String& raw) const { writeLatexRun(os, raw, &writeLatexEscaped); }

void PlainText::writeLatexRun(std::ostream& os, const String& raw,
                              void (*writeEscaped)(std::ostream&, const String&)) const {
  if (raw.length() == 0) return;
  static const char* const kOpen[] = {"", "{\\em ", "{\\bf ", "{\\tt "};
  static const char* const kClose[] = {"", "}", "}", "}"};
  const int f = font();
  // LaTeX drops the blanks after a font command; this one stands for them.
  if (f != Plain && (raw[0] == ' ' || raw[0] == '\t')) os << ' ';
  if (f < Plain || f > Code) return;
  os << kOpen[f];
  writeEscaped(os, raw);
  os << kClose[f];
}

void PlainText::writeRTFRun(std::ostream& os, const String& raw) const {
  if (raw.length() == 0) return;
  static const char* const kOpen[] = {"", "{\\i ", "{\\b ", "{\\f2\\fs20 "};
  static const char* const kClose[] = {"", "}", "}", "}"};
  const int f = font();
  if (f < Plain || f > Code) {
    std::cerr << "Unknown font type" << std::endl;
    QOR_ASSERT(0);
    return;
  }
  os << kOpen[f];
  writeRtfEscaped(os, raw);
  os << kClose[f];
}

// The byte copy's text is the original's and unregistered: made anew in place, it is registered
// live and its characters are the copy's own.
void PlainText::resetCopy() {
  TextElement::resetCopy();
  const String text(text_);
  new (&text_) String(text);
}

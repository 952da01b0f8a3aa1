// InlineImage: the picture itself in HTML and RTF, its alternative text in plain text and LaTeX.
#include "docgen/inlimage.h"

#include <new>
#include <ostream>

QOR_DEFINE_CLASS(InlineImage, TextElement, 1, QOR_READERS(InlineImage), nullptr)

InlineImage::InlineImage() : TextElement() {}
InlineImage::InlineImage(const String& source, const String& alt) : TextElement(Plain), source_(source), alt_(alt) {}
InlineImage::InlineImage(std::istream& in, InlineImage& where) : TextElement(in, where) {}
InlineImage::InlineImage(int* fd, InlineImage& where) : TextElement(fd, where) {}

void InlineImage::printASCII(Ostream& out, const String& indent) const {
  if (alt_.length() == 0) return;
  writeIndented(out.stream(), alt_, indent);
}

void InlineImage::printHTML(Ostream& out) const {
  // Both values are outside text: quoted and escaped, so neither can end the tag.
  std::ostream& os = out.stream();
  os << "<IMG SRC=\"";
  writeHtmlEscaped(os, source_);
  os << "\" ALT=\"";
  writeHtmlEscaped(os, alt_);
  os << "\">";
}

void InlineImage::printLatex(Ostream& out) const {
  if (alt_.length() == 0) return;
  writeLatexEscaped(out.stream(), alt_);
}

void InlineImage::printRTF(Ostream& out, int) const {
  std::ostream& os = out.stream();
  os << "\\pard\\li-567\\plain \\qj{\\field{\\*\\fldinst INCLUDEPICTURE \"";
  put(os, source_);
  os << "\" \\\\* MERGEFORMAT \\\\d}{\\fldrslt }}";
}

// Made anew in place, the file name and the alternative text are registered live and their
// characters are the copy's own.
void InlineImage::resetCopy() {
  TextElement::resetCopy();
  const String source(source_);
  const String alt(alt_);
  new (&source_) String(source);
  new (&alt_) String(alt);
}

// InlineImage: the picture itself in HTML and RTF, its alternative text in plain text and LaTeX.
#include "docgen/inlimage.h"

#include <ostream>

QOR_DEFINE_CLASS(InlineImage, TextElement, 1, QOR_READERS(InlineImage), nullptr)

InlineImage::InlineImage() : TextElement() {}
InlineImage::InlineImage(const String& source, const String& alt) : TextElement(Plain), source_(source), alt_(alt) {}
InlineImage::InlineImage(std::istream& in, InlineImage& where) : TextElement(in, where) {}
InlineImage::InlineImage(int* fd, InlineImage& where) : TextElement(fd, where) {}

void InlineImage::printASCII(Ostream& out, const String& indent) const {
  if (alt_.length() == 0) return;
  put(out.stream(), indentLines(alt_, indent));
}

void InlineImage::printHTML(Ostream& out) const {
  // Both values are outside text: quoted and escaped, so neither can end the tag.
  String source(source_);
  String alt(alt_);
  htmlEscape(source);
  htmlEscape(alt);
  out.stream() << "<IMG SRC=\"" << source << "\" ALT=\"" << alt << "\">";
}

void InlineImage::printLatex(Ostream& out) const {
  if (alt_.length() == 0) return;
  String alt(alt_);
  latexEscape(alt);
  out.stream() << alt;
}

void InlineImage::printRTF(Ostream& out, int) const {
  out.stream() << "\\pard\\li-567\\plain \\qj{\\field{\\*\\fldinst INCLUDEPICTURE \"" << source_
               << "\" \\\\* MERGEFORMAT \\\\d}{\\fldrslt }}";
}

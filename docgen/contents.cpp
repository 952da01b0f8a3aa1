// Contents: the RTF table-of-contents and index fields.
#include "docgen/contents.h"

#include <iostream>

#include "zun/error.h"

QOR_DEFINE_CLASS(Contents, Section, 1, QOR_READERS(Contents), nullptr)

Contents::Contents(int type, const String& title) : Section(title, 0), type_(type) {}
Contents::Contents(const Contents& source) : Section(String(""), 0), type_(source.type_) {}
Contents::Contents(std::istream& in, Contents& where) : Section(in, where), type_(TableOfContents) {}
Contents::Contents(int* fd, Contents& where) : Section(fd, where), type_(TableOfContents) {}

Contents& Contents::operator=(const Contents& source) {
  type_ = source.type_;
  return *this;
}

void Contents::printASCII(Ostream&, const String&) const {}
void Contents::printHTML(Ostream&) const {}
void Contents::printLatex(Ostream&) const {}

void Contents::printRTF(Ostream& out, int) const {
  std::ostream& os = out.stream();
  os << "{\\sect}";
  endLine(os);
  os << "\\pard\\plain \\s5\\sb240\\sa360\\widctlpar\\outlinelevel0\\adjustright \\b\\f1\\fs28 ";
  title().printRTF(out, 1);
  os << "\\par";
  endLine(os);
  // The field results are placeholders: the word processor fills them when it updates the fields.
  switch (type_) {
    case IndexField:
      os << "\\pard\\plain \\qj\\widctlpar\\tx7513\\adjustright \\fs20";
      endLine(os);
      os << "{\\field{\\*\\fldinst {INDEX \\\\c 2 \\\\* MERGEFORMAT }}";
      endLine(os);
      os << "{\\fldrslt }}";
      endLine(os);
      break;
    case TableOfContents:
      os << "\\pard\\plain \\qj\\widctlpar\\adjustright \\fs20";
      endLine(os);
      os << "{\\field{\\*\\fldinst {TOC \\\\o\"1-3\" \\\\* MERGEFORMAT }}";
      endLine(os);
      os << "{\\fldrslt {\\b Errore. Nessuna voce di sommario trovata.}}}";
      endLine(os);
      break;
    default:
      std::cerr << "Unknown type" << std::endl;
      // Closes the group opened above, so the document stays balanced up to the failure.
      os << "}";
      QOR_ASSERT(0);
  }
  os << "{\\par }";
  endLine(os);
}

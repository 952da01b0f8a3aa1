// SubDocument: the subdocument reference and its file-table entry.
#include "docgen/subdoc.h"

#include <new>
#include <ostream>

#include "docgen/textelem.h"

// Ties an RTF document to another RTF file through a number that is written twice: with the file's
// path in the file table, and in the section that pulls the file in. Both writers read fileId_, so
// the two places agree only if they come from objects with the same number, which copying keeps.
// ASCII, HTML and LaTeX output stays empty.
QOR_DEFINE_CLASS(SubDocument, Section, 1, QOR_READERS(SubDocument), nullptr)

namespace {
int subDocumentsNumbered = 0;
}  // namespace

SubDocument::SubDocument(const String& fileName, int fileId) : fileName_(fileName), fileId_(fileId) {}
SubDocument::SubDocument(const String& fileName) : fileName_(fileName), fileId_(++subDocumentsNumbered) {}
SubDocument::SubDocument(const SubDocument& source)
    : Section(String(""), 0), fileName_(source.fileName_), fileId_(source.fileId_) {}
SubDocument::SubDocument(std::istream& in, SubDocument& where) : Section(in, where), fileId_(0) {}
SubDocument::SubDocument(int* fd, SubDocument& where) : Section(fd, where), fileId_(0) {}

SubDocument& SubDocument::operator=(const SubDocument& source) {
  fileName_ = source.fileName_;
  fileId_ = source.fileId_;
  return *this;
}

void SubDocument::printFileTableEntry(Ostream& out) const {
  std::ostream& os = out.stream();
  // Escaping works in place, so it runs on a copy: path a\b.rtf with number 3 gives {\file \fid3
  // a\\b.rtf}.
  String path(fileName_);
  TextElement::rtfEscapePath(path);
  os << "{\\file \\fid" << fileId_ << " ";
  put(os, path);
  os << "}";
  endLine(os);
}

void SubDocument::printASCII(Ostream&, const String&) const {}
void SubDocument::printHTML(Ostream&) const {}
void SubDocument::printLatex(Ostream&) const {}

void SubDocument::printRTF(Ostream& out, int) const {
  std::ostream& os = out.stream();
  os << "{\\sect \\subdocument" << fileId_ << "}\\sbkodd\\sectdefaultcl";
  endLine(os);
}

// Made anew in place, the file name is registered live like the copy's other parts.
void SubDocument::resetCopy() {
  Section::resetCopy();
  // Saved first, because the placement new overwrites the member the text is read from.
  const String fileName(fileName_);
  new (&fileName_) String(fileName);
}

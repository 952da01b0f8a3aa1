// Bookmark: the numbered bookmark group around the text in RTF.
#include "docgen/bookmark.h"

#include <ostream>

// Wraps a text run in an RTF bookmark group numbered from one process-wide counter; the start tag,
// the end tag and markerName must spell the same name, or REF fields cannot find it.
QOR_DEFINE_CLASS(Bookmark, PlainText, 1, QOR_READERS(Bookmark), nullptr)

namespace {
int bookmarksMade = 0;
}

Bookmark::Bookmark() : PlainText(), visible_(1), number_(0) {}
Bookmark::Bookmark(const String& text, int font) : PlainText(text, font), visible_(1), number_(++bookmarksMade) {}
Bookmark::Bookmark(std::istream& in, Bookmark& where) : PlainText(in, where), visible_(1), number_(0) {}
Bookmark::Bookmark(int* fd, Bookmark& where) : PlainText(fd, where), visible_(1), number_(0) {}

String Bookmark::markerName() const { return formatToString("marker%d", number_); }

void Bookmark::printRTF(Ostream& out, int) const {
  // Empty text writes no group, so no bookmark of that name enters the document.
  if (rawText().length() == 0) return;
  std::ostream& os = out.stream();
  os << "{ ";
  // Hidden text for the whole group.
  if (!visible_) os << "\\v";
  os << "{\\*\\bkmkstart marker" << number_ << "}";
  writeRTFRun(os, rawText());
  os << "{\\*\\bkmkend marker" << number_ << "} }";
  endLine(os);
}

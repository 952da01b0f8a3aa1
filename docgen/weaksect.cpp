// WeakSection: the run-in heading of each format and its children at the parent's level.
#include "docgen/weaksect.h"

#include <ostream>

#include "docgen/paragrph.h"

// Prints a section's title as a bold line of its own, or plain in ASCII, followed by the section's
// children. All four printers ask hasHeading() first, which asserts a parent, so a section must be
// attached before it is printed. An empty title leaves just the children.
QOR_DEFINE_CLASS(WeakSection, Section, 1, QOR_READERS(WeakSection), nullptr)

WeakSection::WeakSection(const String& title, int font) : Section(title, font) {}
WeakSection::WeakSection(std::istream& in, WeakSection& where) : Section(in, where) {}
WeakSection::WeakSection(int* fd, WeakSection& where) : Section(fd, where) {}

int WeakSection::sectionLevel() const {
  // Weak sections nested in one another pass the question upward, so under a level 2 section each
  // answers 2; a detached one answers 1.
  if (parent() == nullptr) return 1;
  return QOR_CAST(Section, parent())->sectionLevel();
}

bool WeakSection::hasHeading() const {
  QOR_ASSERT_TEXT(parent() != nullptr, "parent != 0");
  return title().text().length() > 0;
}

void WeakSection::printASCII(Ostream& out, const String& indent) const {
  if (hasHeading()) {
    title().printASCII(out, indent);
    endLine(out.stream());
  }
  printChildrenASCII(out, indent);
}

void WeakSection::printHTML(Ostream& out) const {
  std::ostream& os = out.stream();
  if (hasHeading()) {
    os << "<P><B>";
    title().printHTML(out);
    os << "</B>";
    endLine(os);
  }
  printChildrenHTML(out);
}

void WeakSection::printLatex(Ostream& out) const {
  std::ostream& os = out.stream();
  if (hasHeading()) {
    os << "\\null\\par\\noindent {\\bf ";
    title().printLatex(out);
    os << "}";
    endLine(os);
    // The second line end leaves a blank line, which LaTeX reads as a paragraph break.
    endLine(os);
  }
  printChildrenLatex(out);
}

void WeakSection::printRTF(Ostream& out, int) const {
  std::ostream& os = out.stream();
  if (hasHeading()) {
    // \pard\plain clears formatting left by earlier output; \fs counts half points, so 20 is 10
    // point.
    os << "\\pard\\plain \\b\\fs20 {";
    title().printRTF(out, 1);
    os << "\\par}";
    endLine(os);
  }
  // Children get 0 whatever the caller passed, paragraphs before subsections.
  for (unsigned i = 0; i < paragraphs().size(); ++i) paragraph(i)->printRTF(out, 0);
  for (unsigned i = 0; i < subsections().size(); ++i) subsection(i)->printRTF(out, 0);
}

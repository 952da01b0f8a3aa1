// StructuredText and TextStructure: parent links, the refused storage, and the operations that
// only concrete nodes provide.
#include "docgen/structxt.h"

#include "zun/error.h"

// Keeps the parent links of the document tree and gives the base behaviour that concrete nodes
// replace. Printing and adding content report a missing override, while name, level and link
// queries pass from parent to parent until an override answers. Copying, assigning and resetting a
// copy never carry over a parent link, so a node enters a tree only by its constructor's argument
// or setParent.
QOR_DEFINE_CLASS(StructuredText, Object, 1, QOR_READERS(StructuredText), nullptr)
QOR_DEFINE_CLASS(TextStructure, StructuredText, 1, QOR_READERS(TextStructure), nullptr)

StructuredText::StructuredText(StructuredText* parent) : parent_(parent) {}
StructuredText::StructuredText(const StructuredText& other) : Object(other), parent_(nullptr) {}
StructuredText::StructuredText(std::istream& in, StructuredText& where) : Object(in, where), parent_(nullptr) {
  illegalStreamConstructor();
}
StructuredText::StructuredText(int* fd, StructuredText& where) : Object(fd, where), parent_(nullptr) {
  illegalBinaryConstructor();
}

// Does nothing on purpose: the defaulted assignments of derived classes call it, and the target
// must stay where it is.
StructuredText& StructuredText::operator=(const StructuredText&) { return *this; }

// Moving a node takes two calls, first with null and then with the new parent; setting the same
// parent twice fails too.
void StructuredText::setParent(StructuredText* parent) {
  if (parent != nullptr)
    QOR_ASSERT_TEXT(parent_ == nullptr, "parent == 0");
  else
    QOR_ASSERT_TEXT(parent_ != nullptr, "parent != 0");
  parent_ = parent;
}

void StructuredText::printASCII(Ostream&, const String&) const { derivedClassResponsibility("printASCII"); }
void StructuredText::printHTML(Ostream&) const { derivedClassResponsibility("printHTML"); }
void StructuredText::printLatex(Ostream&) const { derivedClassResponsibility("printLatex"); }
void StructuredText::printRTF(Ostream&, int) const { derivedClassResponsibility("printRTF"); }

// Reached at the top of a tree, this means that no ancestor could answer the query.
const StructuredText& StructuredText::queryParent() const {
  QOR_ASSERT_TEXT(parent_ != nullptr, "parent != 0");
  return *parent_;
}

String StructuredText::name() const { return queryParent().name(); }
String StructuredText::nameAtLevel(int level) const { return queryParent().nameAtLevel(level); }
int StructuredText::sectionLevel() const { return queryParent().sectionLevel(); }
String StructuredText::linkAtLevel(int level) const { return queryParent().linkAtLevel(level); }

void StructuredText::resetCopy() {
  Object::resetCopy();
  // The byte copy still holds the original's parent, whose lists do not contain the copy.
  parent_ = nullptr;
}

void StructuredText::storer(std::ostream&) const { illegalStreamStorer(); }
void StructuredText::storer(int*) const { illegalBinaryStorer(); }

// The refusal happens in the StructuredText constructor.
TextStructure::TextStructure(std::istream& in, TextStructure& where) : StructuredText(in, where) {}
TextStructure::TextStructure(int* fd, TextStructure& where) : StructuredText(fd, where) {}

// Paragraphs, lists and sections that take inline content must override these four.
PlainText* TextStructure::addPlainText(const String&, int) {
  derivedClassResponsibility("addPlainText");
  return nullptr;
}
HyperLink* TextStructure::addHyperLink(const String&, const String&, int) {
  derivedClassResponsibility("addHyperLink");
  return nullptr;
}
InlineImage* TextStructure::addInlineImage(const String&, const String&) {
  derivedClassResponsibility("addInlineImage");
  return nullptr;
}
Bookmark* TextStructure::addBookmark(const String&, int) {
  derivedClassResponsibility("addBookmark");
  return nullptr;
}
void TextStructure::getIndexMarkers(Collection&) { derivedClassResponsibility("getIndexMarkers"); }

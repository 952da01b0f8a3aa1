// TextParagraph: its elements framed by the alignment markup of each format.
#include "docgen/textpara.h"

#include <new>
#include <ostream>

#include "docgen/bookmark.h"
#include "docgen/hyperlnk.h"
#include "docgen/idxmarkr.h"
#include "docgen/inlimage.h"
#include "zun/iterator.h"

// Keeps a run of inline elements in reading order and prints them between the opening and closing
// markup for the alignment. Elements come in one at a time through add, or are moved over from
// another paragraph by takeElements; both set the parent, and the destructor deletes what is held
// at the end. An element must therefore sit in one paragraph only, which is why copying and
// assigning empty their source.
QOR_DEFINE_CLASS(TextParagraph, Paragraph, 1, QOR_READERS(TextParagraph), nullptr)

TextParagraph::TextParagraph(int align, int noBreak) : noBreak_(noBreak), align_(Justified) { setAlign(align); }

TextParagraph::TextParagraph(const Collection& elements, int align, int noBreak)
    : noBreak_(noBreak), align_(Justified) {
  Iterator it(elements);
  while (Object* ob = it.next()) add(QOR_CAST(TextElement, ob));
  // setAlign asserts the range, so align_ starts as Justified and takes the argument only after
  // the check.
  setAlign(align);
}

TextParagraph::TextParagraph(TextParagraph& other)
    : Paragraph(other), noBreak_(other.noBreak_), align_(other.align_) {
  takeElements(other);
}

TextParagraph::TextParagraph(std::istream& in, TextParagraph& where)
    : Paragraph(in, where), noBreak_(0), align_(Justified) {}
TextParagraph::TextParagraph(int* fd, TextParagraph& where) : Paragraph(fd, where), noBreak_(0), align_(Justified) {}

TextParagraph::~TextParagraph() { elements_.deleteContents(); }

TextParagraph& TextParagraph::operator=(TextParagraph& other) {
  // With itself as source, takeElements would append to the collection it is walking, whose size
  // is read again on each pass.
  if (&other == this) return *this;
  Paragraph::operator=(other);
  align_ = other.align_;
  // Elements already here stay in front of the moved ones: two of its own and three taken make
  // five.
  takeElements(other);
  return *this;
}

void TextParagraph::takeElements(TextParagraph& other) {
  for (unsigned i = 0; i < other.elements_.size(); ++i) {
    TextElement* e = other.element(i);
    e->setParent(nullptr);
    e->setParent(this);
    elements_.add(e);
  }
  // Both destructors delete their elements, so a pointer left behind here would be deleted twice.
  other.elements_.empty();
}

TextElement* TextParagraph::element(unsigned i) const {
  return static_cast<TextElement*>(elements_.atIndex(static_cast<int>(i)));
}

void TextParagraph::setAlign(int align) {
  QOR_ASSERT(align >= Left);
  QOR_ASSERT(align <= Justified);
  align_ = align;
}

TextElement* TextParagraph::add(TextElement* element) {
  QOR_ASSERT(element != 0);
  element->setParent(this);
  elements_.add(element);
  return element;
}

PlainText* TextParagraph::addPlainText(const String& text, int font) {
  return static_cast<PlainText*>(add(new PlainText(text, font)));
}
HyperLink* TextParagraph::addHyperLink(const String& text, const String& url, int font) {
  return static_cast<HyperLink*>(add(new HyperLink(text, url, font)));
}
InlineImage* TextParagraph::addInlineImage(const String& source, const String& alt) {
  return static_cast<InlineImage*>(add(new InlineImage(source, alt)));
}
Bookmark* TextParagraph::addBookmark(const String& text, int font) {
  return static_cast<Bookmark*>(add(new Bookmark(text, font)));
}

String TextParagraph::text() const {
  String result;
  for (unsigned i = 0; i < elements_.size(); ++i) result += element(i)->text();
  return result;
}

// Hands out pointers to elements the paragraph still owns, so the collected markers must not be
// used after it is deleted.
void TextParagraph::getIndexMarkers(Collection& markers) {
  for (unsigned i = 0; i < elements_.size(); ++i)
    if (element(i)->isMemberOf(class_IndexMarker)) markers.add(element(i));
}

int TextParagraph::isEqual(const Object& other) const {
  // The type test comes first because the cast is unchecked. Another paragraph gives 0 even when
  // its text is the same.
  return other.isKindOf(class_String) && static_cast<const String&>(other).isEqual(text());
}

void TextParagraph::printTo(std::ostream& out) const { out << "TEXT PARAGRAPH" << '\n' << elements_ << '\n'; }

void TextParagraph::printASCII(Ostream& out, const String& indent) const {
  for (unsigned i = 0; i < elements_.size(); ++i) element(i)->printASCII(out, indent);
  // An empty paragraph writes nothing, not even a line end.
  if (elements_.size() > 0) endLine(out.stream());
}

void TextParagraph::printHTML(Ostream& out) const {
  std::ostream& os = out.stream();
  switch (align_) {
    case Right:
      os << "<DIV  ALIGN=right>";
      endLine(os);
      break;
    case Center:
      os << "<CENTER>";
      endLine(os);
      break;
    case Left:
    case Justified:
      break;
    default:
      QOR_ASSERT(0);
  }
  for (unsigned i = 0; i < elements_.size(); ++i) element(i)->printHTML(out);
  // Must mirror the switch above: an alignment that opens a tag there needs its closing tag here.
  if (align_ == Right) {
    os << "</DIV>";
    endLine(os);
  } else if (align_ == Center) {
    os << "</CENTER>";
    endLine(os);
  }
}

void TextParagraph::printLatex(Ostream& out) const {
  std::ostream& os = out.stream();
  if (align_ < Left || align_ > Justified) QOR_ASSERT(0);
  if (align_ == Center) {
    os << "\\begin{center}";
    endLine(os);
  }
  for (unsigned i = 0; i < elements_.size(); ++i) element(i)->printLatex(out);
  if (align_ == Center) {
    os << "\\end{center}";
    endLine(os);
  }
  // A blank line: LaTeX's paragraph break.
  if (!noBreak_) {
    // The first call ends the line the last element was written on, the second leaves the blank
    // one.
    endLine(os);
    endLine(os);
  }
}

void TextParagraph::printRTF(Ostream& out, int inlined) const {
  std::ostream& os = out.stream();
  // Every RTF paragraph is justified at 10 points, whatever the alignment.
  if (!inlined) os << "\\pard\\plain \\qj\\fs20 {";
  for (unsigned i = 0; i < elements_.size(); ++i) element(i)->printRTF(out, inlined);
  // Closes the group opened above, so both tests of inlined must stay alike. Inlined elements are
  // written bare, inside whatever paragraph the caller has open.
  if (!inlined) {
    os << "\\par}";
    endLine(os);
  }
}

// The byte copy's members are the original's and unregistered: made anew in place, they are
// registered live, and the copy holds copies of the elements.
void TextParagraph::resetCopy() {
  Paragraph::resetCopy();
  // The pointers are saved before elements_ is made anew and empty. duplicate returns elements
  // without a parent, and add then makes this paragraph the parent, so the original keeps its own
  // elements.
  const OrderedCltn originals(elements_);
  new (&elements_) OrderedCltn;
  for (unsigned i = 0; i < originals.size(); ++i)
    add(static_cast<TextElement*>(originals.atIndex(static_cast<int>(i)))->duplicate());
}

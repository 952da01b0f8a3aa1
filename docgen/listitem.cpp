// TextListItem: its paragraphs framed as a list item in each format; in RTF a bullet paragraph
// indented by the nesting depth.
#include "docgen/listitem.h"

#include <new>
#include <ostream>

#include "docgen/textlist.h"
#include "docgen/textpara.h"
#include "zun/iterator.h"

QOR_DEFINE_CLASS(TextListItem, TextStructure, 1, QOR_READERS(TextListItem), nullptr)

namespace {
// One nesting step of a list in RTF: 1 cm.
constexpr int kRtfIndentStep = 567;
}  // namespace

TextListItem::TextListItem(const Collection& paragraphs) {
  Iterator it(paragraphs);
  while (Object* ob = it.next()) addParagraph(QOR_CAST(Paragraph, ob));
}

TextListItem::TextListItem(std::istream& in, TextListItem& where) : TextStructure(in, where) {}
TextListItem::TextListItem(int* fd, TextListItem& where) : TextStructure(fd, where) {}

TextListItem::~TextListItem() { paragraphs_.deleteContents(); }

Paragraph* TextListItem::paragraph(unsigned i) const {
  return static_cast<Paragraph*>(paragraphs_.atIndex(static_cast<int>(i)));
}

Paragraph* TextListItem::addParagraph(Paragraph* para) {
  QOR_ASSERT(para != 0);
  para->setParent(this);
  paragraphs_.add(para);
  return para;
}

TextParagraph* TextListItem::newTextParagraph(TextParagraph* para) {
  if (para == nullptr) para = new TextParagraph(TextParagraph::Justified, 0);
  addParagraph(para);
  return para;
}

TextList* TextListItem::newTextList(TextList* list) {
  if (list == nullptr) list = new TextList(TextList::Unordered);
  addParagraph(list);
  return list;
}

Paragraph* TextListItem::lastParagraph() const { return QOR_CAST(Paragraph, paragraphs_.last()); }

int TextListItem::listDepth() const {
  int depth = 0;
  for (const StructuredText* node = parent(); node != nullptr; node = node->parent())
    if (node->isKindOf(class_TextList)) ++depth;
  return depth;
}

PlainText* TextListItem::addPlainText(const String& text, int font) {
  return lastParagraph()->addPlainText(text, font);
}
HyperLink* TextListItem::addHyperLink(const String& text, const String& url, int font) {
  return lastParagraph()->addHyperLink(text, url, font);
}
InlineImage* TextListItem::addInlineImage(const String& source, const String& alt) {
  return lastParagraph()->addInlineImage(source, alt);
}
Bookmark* TextListItem::addBookmark(const String& text, int font) {
  return lastParagraph()->addBookmark(text, font);
}

void TextListItem::getIndexMarkers(Collection& markers) {
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->getIndexMarkers(markers);
}

void TextListItem::printASCII(Ostream& out, const String& indent) const {
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->printASCII(out, indent);
}

void TextListItem::printHTML(Ostream& out) const {
  std::ostream& os = out.stream();
  os << " <LI>";
  endLine(os);
  for (unsigned i = 0; i < paragraphs_.size(); ++i) {
    if (i > 0) {
      os << "<P>";
      endLine(os);
    }
    paragraph(i)->printHTML(out);
  }
  endLine(os);
  os << " </LI>";
  endLine(os);
}

void TextListItem::printLatex(Ostream& out) const {
  std::ostream& os = out.stream();
  os << " \\item ";
  endLine(os);
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->printLatex(out);
  endLine(os);
}

void TextListItem::printRTF(Ostream& out, int) const {
  std::ostream& os = out.stream();
  const int indent = kRtfIndentStep * listDepth();
  // The bullet paragraph (bullet 0xB7 of the symbol font, list override 2 of the document's list
  // table), hanging left of the indent, with its text group open.
  os << "\\pard \\fi-283\\li" << indent
     << "{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang{\\pntxtb \\'b7}}"
        "\\ls2\\plain \\qj\\fs20 {";
  bool bulletOpen = true;
  for (unsigned i = 0; i < paragraphs_.size(); ++i) {
    const Paragraph* para = paragraph(i);
    if (para->isKindOf(class_TextList)) {
      // A nested list writes paragraphs of its own: the bullet paragraph ends first, so that
      // the groups stay balanced.
      if (bulletOpen) {
        os << "\\par}";
        endLine(os);
        bulletOpen = false;
      }
      para->printRTF(out, 0);
      continue;
    }
    // The first text paragraph continues the bullet paragraph; later ones are indented blocks.
    if (!bulletOpen) os << "\\pard\\li" << indent << "\\plain \\qj\\fs20 {";
    para->printRTF(out, 1);
    os << "\\par}";
    endLine(os);
    bulletOpen = false;
  }
  if (bulletOpen) {
    os << "\\par}";
    endLine(os);
  }
}

// Made anew in place, the paragraph list is registered live; the copy owns copies of them.
void TextListItem::resetCopy() {
  TextStructure::resetCopy();
  const OrderedCltn originals(paragraphs_);
  new (&paragraphs_) OrderedCltn;
  for (unsigned i = 0; i < originals.size(); ++i)
    addParagraph(QOR_CAST(Paragraph, originals.atIndex(static_cast<int>(i))->deepCopy()));
}

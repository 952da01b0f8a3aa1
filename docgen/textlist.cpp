// TextList: the list markup of each format around its items.
#include "docgen/textlist.h"

#include <new>
#include <ostream>

#include "docgen/listitem.h"
#include "docgen/textpara.h"
#include "zun/iterator.h"

// Holds an ordered run of items and wraps their output in the list markup of the format. Content
// is added through the last item, so newItem has to come before the add operations; printing walks
// the items from first to last and lets them write themselves. newItem makes the list the item's
// parent, and the destructor deletes the items it took in.
QOR_DEFINE_CLASS(TextList, Paragraph, 1, QOR_READERS(TextList), nullptr)

TextList::TextList(int style) : style_(style) {
  QOR_ASSERT(style >= Unordered);
  QOR_ASSERT(style <= Ordered);
}

TextList::TextList(const Collection& items, int style) : style_(style) {
  QOR_ASSERT(style >= Unordered);
  QOR_ASSERT(style <= Ordered);
  Iterator it(items);
  while (Object* ob = it.next()) newItem(QOR_CAST(TextListItem, ob));
}

TextList::TextList(std::istream& in, TextList& where) : Paragraph(in, where), style_(Unordered) {}
TextList::TextList(int* fd, TextList& where) : Paragraph(fd, where), style_(Unordered) {}

TextList::~TextList() { items_.deleteContents(); }

TextListItem* TextList::item(unsigned i) const {
  // The unchecked cast relies on newItem, the one place that fills items_, taking nothing but
  // TextListItem pointers.
  return static_cast<TextListItem*>(items_.atIndex(static_cast<int>(i)));
}

TextListItem* TextList::newItem(TextListItem* item) {
  if (item == nullptr) item = new TextListItem;
  item->setParent(this);
  items_.add(item);
  return item;
}

TextListItem* TextList::lastItem() const { return QOR_CAST(TextListItem, items_.last()); }

TextParagraph* TextList::newTextParagraph(TextParagraph* para) { return lastItem()->newTextParagraph(para); }
TextList* TextList::newTextList(TextList* list) { return lastItem()->newTextList(list); }

PlainText* TextList::addPlainText(const String& text, int font) { return lastItem()->addPlainText(text, font); }
HyperLink* TextList::addHyperLink(const String& text, const String& url, int font) {
  return lastItem()->addHyperLink(text, url, font);
}
InlineImage* TextList::addInlineImage(const String& source, const String& alt) {
  return lastItem()->addInlineImage(source, alt);
}
Bookmark* TextList::addBookmark(const String& text, int font) { return lastItem()->addBookmark(text, font); }

void TextList::getIndexMarkers(Collection& markers) {
  for (unsigned i = 0; i < items_.size(); ++i) item(i)->getIndexMarkers(markers);
}

// The HTML and LaTeX writers compare style_ with Ordered and take everything else as Unordered, so
// a bad value would pass silently as bullets; they call this before writing markup.
void TextList::checkStyle() const {
  if (style_ != Unordered && style_ != Ordered) QOR_ASSERT(0);
}

void TextList::printASCII(Ostream& out, const String& indent) const {
  for (unsigned i = 0; i < items_.size(); ++i) item(i)->printASCII(out, indent);
}

void TextList::printHTML(Ostream& out) const {
  checkStyle();
  std::ostream& os = out.stream();
  endLine(os);
  os << (style_ == Ordered ? "<OL>" : "<UL>");
  endLine(os);
  for (unsigned i = 0; i < items_.size(); ++i) item(i)->printHTML(out);
  os << (style_ == Ordered ? "</OL>" : "</UL>");
  endLine(os);
}

void TextList::printLatex(Ostream& out) const {
  checkStyle();
  std::ostream& os = out.stream();
  os << (style_ == Ordered ? "\\begin{enumerate}" : "\\begin{itemize}");
  endLine(os);
  for (unsigned i = 0; i < items_.size(); ++i) item(i)->printLatex(out);
  os << (style_ == Ordered ? "\\end{enumerate}" : "\\end{itemize}");
  endLine(os);
}

void TextList::printRTF(Ostream& out, int inlined) const {
  for (unsigned i = 0; i < items_.size(); ++i) item(i)->printRTF(out, inlined);
}

// Made anew in place, the item list is registered live; the copy owns copies of the items.
void TextList::resetCopy() {
  Paragraph::resetCopy();
  // Keeps the item pointers while items_ is made anew and empty. The deep copies then go through
  // newItem, which makes this list their parent; with shared pointers, both lists' destructors
  // would delete the same items.
  const OrderedCltn originals(items_);
  new (&items_) OrderedCltn;
  for (unsigned i = 0; i < originals.size(); ++i)
    newItem(QOR_CAST(TextListItem, originals.atIndex(static_cast<int>(i))->deepCopy()));
}

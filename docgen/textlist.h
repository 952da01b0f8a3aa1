// TextList: a bulleted or numbered list of items. It owns its items; the add operations work on
// its last item, so a list is built in reading order.
#pragma once

#include "docgen/paragrph.h"
#include "zun/orderedc.h"

class TextListItem;
class TextParagraph;

extern Class class_TextList;

class TextList : public Paragraph {
  QOR_CLASS_MEMBERS(TextList)
 public:
  enum Style { Unordered = 0, Ordered = 1 };

  explicit TextList(int style = Unordered);
  // Takes the items over in the collection's order.
  TextList(const Collection& items, int style);
  TextList(const TextList& other) = delete;
  TextList(std::istream& in, TextList& where);
  TextList(int* fd, TextList& where);
  ~TextList() override;
  // A copy owns copies of the children: they are deleted with it.
  void resetCopy() override;
  TextList& operator=(const TextList& other) = delete;

  int style() const { return style_; }
  const OrderedCltn& items() const { return items_; }
  // Appends the item, a new empty one when none is given.
  TextListItem* newItem(TextListItem* item = nullptr);
  TextListItem* lastItem() const;
  // Into the last item: a paragraph, or a nested list.
  TextParagraph* newTextParagraph(TextParagraph* para = nullptr);
  TextList* newTextList(TextList* list = nullptr);

  PlainText* addPlainText(const String& text, int font) override;
  HyperLink* addHyperLink(const String& text, const String& url, int font) override;
  InlineImage* addInlineImage(const String& source, const String& alt) override;
  Bookmark* addBookmark(const String& text, int font) override;
  void getIndexMarkers(Collection& markers) override;

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  // Every list is a bullet list in RTF, whatever its style.
  void printRTF(Ostream& out, int inlined) const override;

 private:
  TextListItem* item(unsigned i) const;
  void checkStyle() const;

  int style_;
  OrderedCltn items_;
};

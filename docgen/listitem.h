// TextListItem: one item of a list, holding paragraphs, among them nested lists.
#pragma once

#include "docgen/structxt.h"
#include "zun/orderedc.h"

class Paragraph;
class TextList;
class TextParagraph;

extern Class class_TextListItem;

class TextListItem : public TextStructure {
  QOR_CLASS_MEMBERS(TextListItem)
 public:
  TextListItem() = default;
  // Takes the paragraphs over in the collection's order.
  explicit TextListItem(const Collection& paragraphs);
  TextListItem(const TextListItem& other) = delete;
  TextListItem(std::istream& in, TextListItem& where);
  TextListItem(int* fd, TextListItem& where);
  ~TextListItem() override;
  // A copy owns copies of the children: they are deleted with it.
  void resetCopy() override;
  TextListItem& operator=(const TextListItem& other) = delete;

  const OrderedCltn& paragraphs() const { return paragraphs_; }
  Paragraph* addParagraph(Paragraph* para);
  TextParagraph* newTextParagraph(TextParagraph* para = nullptr);
  TextList* newTextList(TextList* list = nullptr);
  Paragraph* lastParagraph() const;
  // The number of lists among the ancestors: 1 for an item of a list that is not nested.
  int listDepth() const;

  PlainText* addPlainText(const String& text, int font) override;
  HyperLink* addHyperLink(const String& text, const String& url, int font) override;
  InlineImage* addInlineImage(const String& source, const String& alt) override;
  Bookmark* addBookmark(const String& text, int font) override;
  void getIndexMarkers(Collection& markers) override;

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 private:
  Paragraph* paragraph(unsigned i) const;

  OrderedCltn paragraphs_;
};

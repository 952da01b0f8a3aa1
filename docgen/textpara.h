// TextParagraph: a sequence of inline elements with an alignment. It owns its elements; copying
// it moves them.
#pragma once

#include <iosfwd>

#include "docgen/paragrph.h"
#include "zun/orderedc.h"

class TextElement;

extern Class class_TextParagraph;

class TextParagraph : public Paragraph {
  QOR_CLASS_MEMBERS(TextParagraph)
 public:
  enum Alignment { Left = 0, Right = 1, Center = 2, Justified = 3 };

  // noBreak: no blank line follows the paragraph in LaTeX (section titles use it).
  explicit TextParagraph(int align = Justified, int noBreak = 0);
  // Takes the elements over in the collection's order.
  TextParagraph(const Collection& elements, int align, int noBreak);
  // The copy takes the other's elements; the other is left empty.
  TextParagraph(TextParagraph& other);
  TextParagraph(std::istream& in, TextParagraph& where);
  TextParagraph(int* fd, TextParagraph& where);
  ~TextParagraph() override;
  // A copy owns copies of the children: they are deleted with it.
  void resetCopy() override;
  // Takes the other's alignment and elements; the own noBreak stays.
  TextParagraph& operator=(TextParagraph& other);

  void setAlign(int align);
  int align() const { return align_; }
  int noBreak() const { return noBreak_; }
  // Appends the element and becomes its parent.
  virtual TextElement* add(TextElement* element);
  PlainText* addPlainText(const String& text, int font) override;
  HyperLink* addHyperLink(const String& text, const String& url, int font) override;
  InlineImage* addInlineImage(const String& source, const String& alt) override;
  Bookmark* addBookmark(const String& text, int font) override;

  // The elements' texts in order (index markers add nothing, images their alternative text).
  String text() const;
  const OrderedCltn& elements() const { return elements_; }
  OrderedCltn& elements() { return elements_; }
  void getIndexMarkers(Collection& markers) override;

  // Equal to a String holding its text, so sections can find a paragraph by its text.
  int isEqual(const Object& other) const override;
  void printTo(std::ostream& out) const override;

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 protected:
  TextElement* element(unsigned i) const;

 private:
  // Moves the other's elements to the end of this paragraph.
  void takeElements(TextParagraph& other);

  int noBreak_;
  int align_;
  OrderedCltn elements_;
};

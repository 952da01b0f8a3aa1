// Section: a numbered section with a title paragraph, a name that identifies it, a link text,
// body paragraphs and subsections, all owned. Its level is its parent section's level plus one.
#pragma once

#include "docgen/structxt.h"
#include "docgen/textpara.h"
#include "zun/orderedc.h"

class Dictionary;
class NewDocument;
class Paragraph;
class TextElement;
class TextList;

extern Class class_Section;

class Section : public TextStructure {
  QOR_CLASS_MEMBERS(Section)
 public:
  // The name is the title; the link is empty.
  explicit Section(const String& title = String(""), int font = 0);
  // Name and link are both the given name.
  Section(const String& title, const String& name, int font);
  // The copy takes the source's title elements, subsections and paragraphs; the source is left an
  // empty section of the same name.
  Section(Section& source);
  Section(std::istream& in, Section& where);
  Section(int* fd, Section& where);
  ~Section() override;
  // A copy owns copies of the children: they are deleted with it.
  void resetCopy() override;
  // The same takeover into this section; its own children are kept, not deleted.
  Section& operator=(Section& source);

  // Equal to a section of the same name, or to a String holding the name.
  int isEqual(const Object& other) const override;
  // By name; other must be a section.
  int compare(const Object& other) const override;

  String name() const override { return name_; }
  String nameAtLevel(int level) const override;
  int sectionLevel() const override;
  String linkAtLevel(int level) const override;
  const String& link() const { return link_; }
  void setLink(const String& link) { link_ = link; }
  TextParagraph& title() { return title_; }
  const TextParagraph& title() const { return title_; }
  const OrderedCltn& subsections() const { return subsections_; }
  const OrderedCltn& paragraphs() const { return paragraphs_; }
  // The root of the document this section belongs to.
  virtual NewDocument* document();
  Paragraph* lastParagraph() const;
  // The position among the parent's subsections, from 0, after the parent's own number and a
  // full stop; empty for a section without parent.
  String sectionNumber() const;

  // A non-empty name replaces both the name and the link.
  void setTitle(TextElement* element, const String& name);
  // Into the last paragraph.
  PlainText* addPlainText(const String& text, int font) override;
  HyperLink* addHyperLink(const String& text, const String& url, int font) override;
  InlineImage* addInlineImage(const String& source, const String& alt) override;
  Bookmark* addBookmark(const String& text, int font) override;
  // The title's markers, then the paragraphs', then the subsections'.
  void getIndexMarkers(Collection& markers) override;

  Paragraph* addParagraph(Paragraph* para);
  TextParagraph* newTextParagraph(TextParagraph* para = nullptr);
  TextList* newTextList(TextList* list = nullptr);
  // Takes every paragraph out, in order.
  OrderedCltn removeParagraphs();
  void setParagraphs(const Collection& paragraphs);

  Section* addSection(Section* section = nullptr);
  void addSectionFirst(Section* section);
  // An index past the end appends.
  void insertSection(int index, Section* section);
  Section* removeSection(int index);
  // Inserted after the last subsection, from the end, that does not sort after it; answers 1
  // when one of an equal name was there already.
  int addSectionSorted(Section* section);
  Section* findSection(const String& name) const;
  Section* findSection(const String& name, const String& subName) const;
  Section* findOrAddSection(const String& name, int font);
  // A new last subsection listing copies of the titles of all subsections below this one, depth
  // first.
  Section* addOutlineSection(const String& title);
  // Enters every subsection that is exactly an index under a new String of its name (the keys are
  // the caller's); a name met twice fails.
  void indexesByName(Dictionary& indexes) const;

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 protected:
  // Contents and subdocument references answer 1: they stand in RTF sections of their own, so a
  // plain section written after one starts a new RTF section.
  virtual int ownsRtfSection() const { return 0; }
  Section* subsection(unsigned i) const;
  Paragraph* paragraph(unsigned i) const;
  // The paragraphs and subsections as both sections and weak sections write them (RTF differs).
  void printChildrenASCII(Ostream& out, const String& indent) const;
  void printChildrenHTML(Ostream& out) const;
  void printChildrenLatex(Ostream& out) const;

 private:
  void takeChildren(Section& source);
  void collectTitles(Section& outline) const;

  TextParagraph title_;
  String name_;
  String link_;
  OrderedCltn subsections_;
  OrderedCltn paragraphs_;
};

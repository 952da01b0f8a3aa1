// IndexMarker: an entry of one of the document's indexes, placed in the running text. Its text
// belongs to the index, not to the paragraph.
#pragma once

#include <iosfwd>

#include "docgen/plaintxt.h"
#include "zun/symbol.h"

extern Class class_IndexMarker;

class IndexMarker : public PlainText {
  QOR_CLASS_MEMBERS(IndexMarker)
 public:
  IndexMarker();
  IndexMarker(const String& indexId, const String& text, int font);
  // key: sorts the entry in place of its text.
  IndexMarker(const String& indexId, const String& key, const String& text, int font);
  IndexMarker(const IndexMarker& other) = default;
  IndexMarker(std::istream& in, IndexMarker& where);
  IndexMarker(int* fd, IndexMarker& where);
  IndexMarker& operator=(const IndexMarker& other) = default;

  // Always empty: the entry is no part of the paragraph's text.
  String text() const override { return String(""); }
  void text(const String& text) override { PlainText::text(text); }
  const String& indexText() const { return rawText(); }
  String indexName() const { return String(indexId_); }
  String sortKey() const { return key_.length() > 0 ? key_ : rawText(); }
  TextElement* duplicate() const override { return new IndexMarker(*this); }

  // By sort key; both markers must belong to the same index.
  int compare(const Object& other) const override;
  void printTo(std::ostream& out) const override;

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;
  // The entry as a line of the index section lists it.
  void printHTMLEntry(Ostream& out) const;
  void printLatexEntry(Ostream& out) const;
  void printRTFEntry(Ostream& out) const;
  void resetCopy() override;

 private:
  // The HTML anchor name: the escaped entry text with its blanks turned into underscores.
  String anchor() const;

  Symbol indexId_;
  String key_;
};

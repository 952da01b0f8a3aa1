// PlainText: a run of text in one font type.
#pragma once

#include <iosfwd>

#include "docgen/textelem.h"

extern Class class_PlainText;

class PlainText : public TextElement {
  QOR_CLASS_MEMBERS(PlainText)
 public:
  PlainText();
  PlainText(const String& text, int font);
  PlainText(const PlainText& other) = default;
  PlainText(std::istream& in, PlainText& where);
  PlainText(int* fd, PlainText& where);
  PlainText& operator=(const PlainText& other) = default;

  void text(const String& text) override { text_ = text; }
  String text() const override { return text_; }
  TextElement* duplicate() const override { return new PlainText(*this); }

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;
  void resetCopy() override;

 protected:
  // The given text escaped and set in this element's font, as each format writes a run of text;
  // nothing for an empty text.
  void writeHTMLRun(std::ostream& os, const String& raw) const;
  void writeLatexRun(std::ostream& os, const String& raw) const;
  // The same with the escaping a LaTeX argument needs beyond running text's.
  void writeLatexRun(std::ostream& os, const String& raw, void (*writeEscaped)(std::ostream&, const String&)) const;
  void writeRTFRun(std::ostream& os, const String& raw) const;
  // The stored text itself, for the writers of the derived elements.
  const String& rawText() const { return text_; }

 private:
  String text_;
};

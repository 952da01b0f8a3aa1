// InlineImage: a reference to a picture file, with the text that stands for it.
#pragma once

#include "docgen/textelem.h"

// Carries a picture's file name and its substitute text as one text element. Reading or setting
// the element's text reaches the substitute alone, so code that treats elements by their text
// leaves the file name as it is.
extern Class class_InlineImage;

class InlineImage : public TextElement {
  QOR_CLASS_MEMBERS(InlineImage)
 public:
  InlineImage();
  InlineImage(const String& source, const String& alt);
  InlineImage(const InlineImage& other) = default;
  InlineImage(std::istream& in, InlineImage& where);
  InlineImage(int* fd, InlineImage& where);
  InlineImage& operator=(const InlineImage& other) = default;

  // The alternative text.
  String text() const override { return alt_; }
  void text(const String& text) override { alt_ = text; }
  const String& source() const { return source_; }
  const String& alt() const { return alt_; }
  TextElement* duplicate() const override { return new InlineImage(*this); }

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;
  void resetCopy() override;

 private:
  String source_;
  // May be empty: plain text and LaTeX then write nothing, while HTML and RTF still refer to the
  // picture.
  String alt_;
};

// TextElement: the base of every inline element: its font type, its preformatted flag, and the
// escaping that makes raw text safe in each output format.
#pragma once

#include <iosfwd>

#include "docgen/structxt.h"

extern Class class_TextElement;

class TextElement : public StructuredText {
  QOR_CLASS_MEMBERS(TextElement)
 public:
  enum FontType { Plain = 0, Emphasis = 1, Strong = 2, Code = 3 };

  // The class creator: refused, elements are only made by their constructors.
  TextElement();
  explicit TextElement(int font);
  TextElement(const TextElement& other) = default;
  TextElement(std::istream& in, TextElement& where);
  TextElement(int* fd, TextElement& where);
  TextElement& operator=(const TextElement& other) = default;

  virtual void text(const String& text);
  virtual String text() const;
  // A copy of the element without a parent; titles copied into an outline use it.
  virtual TextElement* duplicate() const;

  int font() const { return font_; }
  void setFont(int font) { font_ = font; }
  int preformatted() const { return preformatted_; }
  void setPreformatted(int preformatted) { preformatted_ = preformatted; }

  // The escapers change the text in place, in ordered passes: a later pass never touches what an
  // earlier one wrote.
  static void htmlEscape(String& text);
  static void latexEscape(String& text);
  // The characters only, for verbatim text: what LaTeX cannot read is replaced or dropped, as
  // latexEscape does first.
  static void latexCharacters(String& text);
  // Preformatted text keeps its line breaks and blanks; other text has its blanks collapsed.
  void rtfEscape(String& text) const;
  // The variants of the index entries and of file paths: no line-break passes, white space
  // stripped from both ends.
  static void rtfEscapeIndexEntry(String& text);
  static void rtfEscapePath(String& text);
  // indent before the first line and after every line feed but a final one.
  static String indentLines(const String& text, const String& indent);

  // The writers' forms: the same text as the operations above, written to the stream. Text that
  // needs no escaping, the common case, is written as it is, without a copy.
  static void writeHtmlEscaped(std::ostream& os, const String& text);
  static void writeLatexEscaped(std::ostream& os, const String& text);
  void writeRtfEscaped(std::ostream& os, const String& text) const;
  static void writeIndented(std::ostream& os, const String& text, const String& indent);

 private:
  int font_;
  int preformatted_;
};

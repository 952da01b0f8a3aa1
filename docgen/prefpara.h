// PreformattedPara: a paragraph whose elements keep their line breaks and blanks, set as a
// fixed-pitch block.
#pragma once

#include "docgen/textpara.h"

extern Class class_PreformattedPara;

class PreformattedPara : public TextParagraph {
  QOR_CLASS_MEMBERS(PreformattedPara)
 public:
  PreformattedPara();
  // Takes the elements over and marks each preformatted.
  explicit PreformattedPara(const Collection& elements);
  PreformattedPara(PreformattedPara& other) = default;
  PreformattedPara(std::istream& in, PreformattedPara& where);
  PreformattedPara(int* fd, PreformattedPara& where);
  PreformattedPara& operator=(PreformattedPara& other) = default;

  // Marks the element preformatted.
  TextElement* add(TextElement* element) override;

  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;
};

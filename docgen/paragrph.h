// Paragraph: the common base of text paragraphs and lists, so that sections and list items hold
// either kind.
#pragma once

#include "docgen/structxt.h"

extern Class class_Paragraph;

class Paragraph : public TextStructure {
  QOR_CLASS_MEMBERS(Paragraph)
 public:
  Paragraph() = default;
  Paragraph(const Paragraph& other) = default;
  Paragraph(std::istream& in, Paragraph& where);
  Paragraph(int* fd, Paragraph& where);
  Paragraph& operator=(const Paragraph& other) = default;
};

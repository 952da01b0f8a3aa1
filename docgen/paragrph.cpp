// Paragraph: registration and the refused readers.
#include "docgen/paragrph.h"

QOR_DEFINE_CLASS(Paragraph, TextStructure, 1, QOR_READERS(Paragraph), nullptr)

Paragraph::Paragraph(std::istream& in, Paragraph& where) : TextStructure(in, where) {}
Paragraph::Paragraph(int* fd, Paragraph& where) : TextStructure(fd, where) {}

// PreformattedPara: the block markup of each format around elements that keep their layout.
#include "docgen/prefpara.h"

#include <ostream>

#include "docgen/textelem.h"

QOR_DEFINE_CLASS(PreformattedPara, TextParagraph, 1, QOR_READERS(PreformattedPara), nullptr)

PreformattedPara::PreformattedPara() : TextParagraph(Justified, 0) {}

PreformattedPara::PreformattedPara(const Collection& elements) : TextParagraph(elements, Justified, 0) {
  for (unsigned i = 0; i < this->elements().size(); ++i) element(i)->setPreformatted(1);
}

PreformattedPara::PreformattedPara(std::istream& in, PreformattedPara& where) : TextParagraph(in, where) {}
PreformattedPara::PreformattedPara(int* fd, PreformattedPara& where) : TextParagraph(fd, where) {}

TextElement* PreformattedPara::add(TextElement* element) {
  TextParagraph::add(element);
  element->setPreformatted(1);
  return element;
}

void PreformattedPara::printHTML(Ostream& out) const {
  std::ostream& os = out.stream();
  os << "<PRE>";
  endLine(os);
  for (unsigned i = 0; i < elements().size(); ++i) element(i)->printHTML(out);
  os << "</PRE>";
  endLine(os);
}

void PreformattedPara::printLatex(Ostream& out) const {
  std::ostream& os = out.stream();
  os << "\\begin{verbatim}";
  endLine(os);
  // Verbatim text takes no escaping and no font change.
  for (unsigned i = 0; i < elements().size(); ++i) put(os, element(i)->text());
  os << "\\end{verbatim}";
  endLine(os);
}

void PreformattedPara::printRTF(Ostream& out, int inlined) const {
  std::ostream& os = out.stream();
  if (!inlined) os << "\\pard\\plain \\qj\\fs20 {";
  for (unsigned i = 0; i < elements().size(); ++i) element(i)->printRTF(out, 0);
  if (!inlined) {
    os << "}";
    endLine(os);
  }
}

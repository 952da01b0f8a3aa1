// PreformattedPara: the block markup of each format around elements that keep their layout.
#include "docgen/prefpara.h"

#include <cstring>
#include <ostream>
#include <string>

#include "docgen/textelem.h"

QOR_DEFINE_CLASS(PreformattedPara, TextParagraph, 1, QOR_READERS(PreformattedPara), nullptr)

namespace {

constexpr const char kVerbatimEnd[] = "\\end{verbatim}";

// Text that would close a verbatim block early is set line by line in the typewriter face
// instead, escaped as running text: blanks kept as fixed spaces, every line break kept.
void writeTypewriterLines(std::ostream& os, const String& text) {
  os << "\\begin{flushleft}\\tt";
  const char* line = text.chars();
  const char* const end = line + text.length();
  while (line < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    if (lineEnd == nullptr) lineEnd = end;
    String escaped(std::string(line, lineEnd).c_str());
    TextElement::latexEscape(escaped);
    escaped.replaceAll(String(" "), String("~"));
    escaped.replaceAll(String("\t"), String("~"));
    os << (line == text.chars() ? "\n" : "\\\\\n") << "\\mbox{}";
    os.write(escaped.chars(), escaped.length());
    line = lineEnd + 1;
  }
  os << "\n\\end{flushleft}\n";
}

}  // namespace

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
  String text;
  for (unsigned i = 0; i < elements().size(); ++i) text += element(i)->text();
  TextElement::latexCharacters(text);
  if (text.indexOf(String(kVerbatimEnd)) >= 0) return writeTypewriterLines(os, text);
  os << "\\begin{verbatim}";
  endLine(os);
  // Verbatim text takes no escaping and no font change.
  put(os, text);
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

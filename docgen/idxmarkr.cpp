// IndexMarker: anchors and index commands in the running text, and the entry lines of an index.
#include "docgen/idxmarkr.h"

#include <cstring>
#include <new>
#include <ostream>

#include "zun/error.h"

QOR_DEFINE_CLASS(IndexMarker, PlainText, 1, QOR_READERS(IndexMarker), nullptr)

namespace {
// The class index, which LaTeX's and the word processor's own index machinery print.
bool isClassIndex(const Symbol& id) { return id == "classes"; }

// An entry of LaTeX's index file goes through makeindex, which reads ", !, @ and | as its own
// syntax (split levels, sort keys, page formats) unless quoted.
void writeIndexEntryEscaped(std::ostream& os, const String& text) {
  String escaped(text);
  TextElement::latexEscape(escaped);
  const char* const chars = escaped.chars();
  for (unsigned i = 0; i < escaped.length(); ++i) {
    if (std::strchr("\"!@|", chars[i]) != nullptr) os << '"';
    os << chars[i];
  }
}
}  // namespace

IndexMarker::IndexMarker() : PlainText() {}
IndexMarker::IndexMarker(const String& indexId, const String& text, int font)
    : PlainText(text, font), indexId_(indexId) {}
IndexMarker::IndexMarker(const String& indexId, const String& key, const String& text, int font)
    : PlainText(text, font), indexId_(indexId), key_(key) {}
IndexMarker::IndexMarker(std::istream& in, IndexMarker& where) : PlainText(in, where) {}
IndexMarker::IndexMarker(int* fd, IndexMarker& where) : PlainText(fd, where) {}

int IndexMarker::compare(const Object& other) const {
  if (!other.isKindOf(class_IndexMarker)) {
    QOR_ASSERT(0);
    return 0;
  }
  const IndexMarker& marker = static_cast<const IndexMarker&>(other);
  QOR_ASSERT(indexId_ == marker.indexId_);
  return sortKey().compare(marker.sortKey());
}

void IndexMarker::printTo(std::ostream& out) const {
  out << "Index Marker " << '\n' << rawText() << "; " << indexId_.chars() << "; " << key_ << '\n';
}

String IndexMarker::anchor() const {
  String name(rawText());
  htmlEscape(name);
  name.replaceAll(String(" "), String("_"));
  return name;
}

void IndexMarker::printASCII(Ostream&, const String&) const {}

void IndexMarker::printHTML(Ostream& out) const {
  if (rawText().length() == 0 || indexName().indexOf(String("HTML")) < 0) return;
  out.stream() << "<A NAME=\"" << anchor() << "\"></A>";
}

void IndexMarker::printLatex(Ostream& out) const {
  if (rawText().length() == 0 || !isClassIndex(indexId_)) return;
  std::ostream& os = out.stream();
  os << "\\index{";
  writeLatexRun(os, rawText(), &writeIndexEntryEscaped);
  os << "}";
}

void IndexMarker::printRTF(Ostream& out, int) const {
  if (rawText().length() == 0 || !isClassIndex(indexId_)) return;
  std::ostream& os = out.stream();
  os << "{\\b0\\v {\\xe ";
  writeRTFRun(os, rawText());
  os << "}}";
}

void IndexMarker::printHTMLEntry(Ostream& out) const {
  if (rawText().length() == 0) return;
  std::ostream& os = out.stream();
  os << "<A HREF=\"#" << anchor() << "\">";
  writeHTMLRun(os, rawText());
  os << "</A>";
}

void IndexMarker::printLatexEntry(Ostream& out) const {
  if (rawText().length() == 0) return;
  std::ostream& os = out.stream();
  writeLatexRun(os, rawText());
  if (isClassIndex(indexId_)) return;
  os << ", ";
  writeLatexEscaped(os, nameAtLevel(1));
}

void IndexMarker::printRTFEntry(Ostream& out) const { writeRTFRun(out.stream(), rawText()); }

// Made anew in place, the index name and the sort key are registered live and the key's
// characters are the copy's own.
void IndexMarker::resetCopy() {
  PlainText::resetCopy();
  const Symbol indexId(indexId_);
  const String key(key_);
  new (&indexId_) Symbol(indexId);
  new (&key_) String(key);
}

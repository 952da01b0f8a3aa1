// HyperLink: an anchor around the text in HTML, the bare text elsewhere.
#include "docgen/hyperlnk.h"

#include <new>
#include <ostream>

#include "zun/error.h"

QOR_DEFINE_CLASS(HyperLink, PlainText, 1, QOR_READERS(HyperLink), nullptr)

HyperLink::HyperLink() : PlainText() {}
HyperLink::HyperLink(const String& text, const String& url, int font) : PlainText(text, font), url_(url) {}
HyperLink::HyperLink(std::istream& in, HyperLink& where) : PlainText(in, where) {}
HyperLink::HyperLink(int* fd, HyperLink& where) : PlainText(fd, where) {}

int HyperLink::compare(const Object& other) const {
  if (!other.isKindOf(class_HyperLink)) {
    QOR_ASSERT(0);
    return 0;
  }
  return rawText().compare(static_cast<const HyperLink&>(other).rawText());
}

void HyperLink::printHTML(Ostream& out) const {
  if (rawText().length() == 0) return;
  std::ostream& os = out.stream();
  os << "<A HREF=\"";
  writeHtmlEscaped(os, url_);
  os << "\">";
  writeHTMLRun(os, rawText());
  os << "</A>";
}

// Made anew in place, the target is registered live and its characters are the copy's own.
void HyperLink::resetCopy() {
  PlainText::resetCopy();
  const String url(url_);
  new (&url_) String(url);
}

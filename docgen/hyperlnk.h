// HyperLink: text with a link target, which only HTML shows.
#pragma once

#include "docgen/plaintxt.h"

extern Class class_HyperLink;

class HyperLink : public PlainText {
  QOR_CLASS_MEMBERS(HyperLink)
 public:
  HyperLink();
  HyperLink(const String& text, const String& url, int font);
  HyperLink(const HyperLink& other) = default;
  HyperLink(std::istream& in, HyperLink& where);
  HyperLink(int* fd, HyperLink& where);
  HyperLink& operator=(const HyperLink& other) = default;

  const String& url() const { return url_; }
  TextElement* duplicate() const override { return new HyperLink(*this); }
  // By text; other must be a hyperlink.
  int compare(const Object& other) const override;
  void printHTML(Ostream& out) const override;
  void resetCopy() override;

 private:
  String url_;
};

// Contents: a section that makes the word processor build a table of contents or an index when it
// updates the RTF document's fields. The other formats do not write it.
#pragma once

#include "docgen/section.h"

extern Class class_Contents;

class Contents : public Section {
  QOR_CLASS_MEMBERS(Contents)
 public:
  enum Type { IndexField = 0, TableOfContents = 1 };

  // Any type but the two is refused when printed.
  explicit Contents(int type = TableOfContents, const String& title = String(""));
  // A new, empty section of the same type: the title is not copied.
  Contents(const Contents& source);
  Contents(std::istream& in, Contents& where);
  Contents(int* fd, Contents& where);
  // Only the type is taken.
  Contents& operator=(const Contents& source);

  int type() const { return type_; }

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 protected:
  int ownsRtfSection() const override { return 1; }

 private:
  int type_;
};

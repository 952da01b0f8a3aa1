// WeakSection: an unnumbered section with a run-in heading; it stays at its parent's level.
#pragma once

#include "docgen/section.h"

extern Class class_WeakSection;

class WeakSection : public Section {
  QOR_CLASS_MEMBERS(WeakSection)
 public:
  explicit WeakSection(const String& title = String(""), int font = 0);
  WeakSection(WeakSection& source) = default;
  WeakSection(std::istream& in, WeakSection& where);
  WeakSection(int* fd, WeakSection& where);
  WeakSection& operator=(WeakSection& source) = default;

  int sectionLevel() const override;

  // The heading only when the title has text; the indent handed in is passed on unchanged.
  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 private:
  // A weak section is written only inside another section; answers whether it has a heading.
  bool hasHeading() const;
};

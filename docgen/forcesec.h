// ForcedSection: a section whose level is fixed when it is made, whatever its place.
#pragma once

#include "docgen/section.h"

extern Class class_ForcedSection;

class ForcedSection : public Section {
  QOR_CLASS_MEMBERS(ForcedSection)
 public:
  explicit ForcedSection(const String& title = String(""), int font = 0, int level = 0);
  ForcedSection(const String& title, const String& name, int font, int level);
  // Takes the source's contents over, as the moving copy of a section does, at level 0.
  explicit ForcedSection(Section& source);
  ForcedSection(ForcedSection& source) = default;
  ForcedSection(std::istream& in, ForcedSection& where);
  ForcedSection(int* fd, ForcedSection& where);
  ForcedSection& operator=(ForcedSection& source) = default;

  int sectionLevel() const override { return forcedLevel_; }

 private:
  int forcedLevel_;
};

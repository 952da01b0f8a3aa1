// ForcedSection: construction with its fixed level.
#include "docgen/forcesec.h"

// Passes the contents on to Section's constructors and stores beside them the level that
// sectionLevel() answers with. The caller picks that level in the two title constructors; taking
// over a section or reading one starts at 0.
QOR_DEFINE_CLASS(ForcedSection, Section, 1, QOR_READERS(ForcedSection), nullptr)

ForcedSection::ForcedSection(const String& title, int font, int level) : Section(title, font), forcedLevel_(level) {}
ForcedSection::ForcedSection(const String& title, const String& name, int font, int level)
    : Section(title, name, font), forcedLevel_(level) {}
ForcedSection::ForcedSection(Section& source) : Section(source), forcedLevel_(0) {}
ForcedSection::ForcedSection(std::istream& in, ForcedSection& where) : Section(in, where), forcedLevel_(0) {}
ForcedSection::ForcedSection(int* fd, ForcedSection& where) : Section(fd, where), forcedLevel_(0) {}

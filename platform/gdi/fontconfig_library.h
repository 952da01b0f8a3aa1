// fontconfig, loaded at the first face that no earlier run found: a start whose faces all stand
// where they were found neither maps the library nor reads its configuration.
#pragma once

#include <fontconfig/fontconfig.h>

namespace platform {

// The calls a face lookup makes, resolved from the shared library when first asked for.
struct FontconfigLibrary {
  decltype(&FcPatternCreate) patternCreate;
  decltype(&FcPatternAddString) patternAddString;
  decltype(&FcPatternAddInteger) patternAddInteger;
  decltype(&FcConfigSubstitute) configSubstitute;
  decltype(&FcDefaultSubstitute) defaultSubstitute;
  decltype(&FcFontMatch) fontMatch;
  decltype(&FcPatternGetString) patternGetString;
  decltype(&FcPatternGetInteger) patternGetInteger;
  decltype(&FcPatternDestroy) patternDestroy;
  decltype(&FcFini) fini;

  // The library, or null (with a line on stderr) where it cannot be loaded whole.
  static const FontconfigLibrary* load();
};

}  // namespace platform

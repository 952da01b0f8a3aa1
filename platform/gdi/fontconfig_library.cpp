// Resolving fontconfig's calls from its shared library, once per process.
#include "platform/gdi/fontconfig_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace platform {

namespace {
template <typename Call>
bool resolve(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

bool loadInto(FontconfigLibrary& fc) {
  // Kept for the rest of the process: the faces it found are used for as long.
  void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  return resolve(library, "FcPatternCreate", fc.patternCreate) &&
         resolve(library, "FcPatternAddString", fc.patternAddString) &&
         resolve(library, "FcPatternAddInteger", fc.patternAddInteger) &&
         resolve(library, "FcConfigSubstitute", fc.configSubstitute) &&
         resolve(library, "FcDefaultSubstitute", fc.defaultSubstitute) &&
         resolve(library, "FcFontMatch", fc.fontMatch) &&
         resolve(library, "FcPatternGetString", fc.patternGetString) &&
         resolve(library, "FcPatternGetInteger", fc.patternGetInteger) &&
         resolve(library, "FcPatternDestroy", fc.patternDestroy) && resolve(library, "FcFini", fc.fini);
}
}  // namespace

const FontconfigLibrary* FontconfigLibrary::load() {
  static FontconfigLibrary library{};
  static const bool loaded = [] {
    const bool whole = loadInto(library);
    if (!whole) std::fprintf(stderr, "platform: fontconfig cannot be loaded (install libfontconfig1)\n");
    return whole;
  }();
  return loaded ? &library : nullptr;
}

}  // namespace platform

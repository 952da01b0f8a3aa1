// Face lookup through fontconfig and the per-size instance cache.
#include "platform/gdi/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>

#include "platform/gdi/fontconfig_library.h"
#include "platform/gdi/font_mapping.h"

namespace platform {

// Turns a LOGFONTA into a sized font in stages, each remembered: the request is mapped to a family
// and style, the style to a file and face index, the file to an open face, and the face to one
// instance per size. instanceFor walks these stages, and locate fills the file stage, from the
// list on disk while it still holds and from fontconfig otherwise. Whatever fontconfig newly finds
// goes back into that list for the next run.
FontEngine& FontEngine::instance() {
  static FontEngine engine;
  return engine;
}

// cachePath_ is declared before faceFiles_ and so is initialised first, which the second
// initialiser relies on. An empty path skips stamping the configuration as well as reading the
// list.
FontEngine::FontEngine()
    : cachePath_(FaceFileCache::defaultPath()),
      faceFiles_(cachePath_.empty() ? FaceFileCache()
                                    : FaceFileCache::read(cachePath_, FaceFileCache::configurationStamp())) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) std::fprintf(stderr, "platform: FreeType cannot start\n");
  library_ = library;
}

FontEngine::~FontEngine() {
  // Instances own sizes of the faces, and faces belong to the library, so they go in that order:
  // FT_Done_FreeType frees any face still open, and releasing one afterwards would free it twice.
  instances_.clear();
  faces_.clear();
  if (library_) FT_Done_FreeType(library_);
  // Hands back fontconfig's configuration and caches, which would otherwise outlive the process's
  // last reference and read as leaks.
  if (const FontconfigLibrary* fc = askedFontconfig_ ? FontconfigLibrary::load() : nullptr) fc->fini();
}

namespace {
// A family without a light face answers its regular one.
int fontconfigWeight(const FaceRequest& face) {
  if (face.bold) return FC_WEIGHT_BOLD;
  return face.light ? FC_WEIGHT_LIGHT : FC_WEIGHT_REGULAR;
}
}  // namespace

FontEngine::Location FontEngine::locate(const char* family, int weight, bool italic) {
  if (std::optional<FaceFile> kept = faceFiles_.find(family, weight, italic)) return {{kept->path, kept->index}, true};
  std::pair<std::string, int> found = askFontconfig(family, weight, italic);
  // A family that was not found is never stored, so the next run asks again. A failed write is
  // ignored, since it costs only that same question.
  if (!found.first.empty() && !cachePath_.empty() && faceFiles_.keep(family, weight, italic, {found.first, found.second}))
    faceFiles_.write(cachePath_);
  return {found, false};
}

std::pair<std::string, int> FontEngine::askFontconfig(const char* family, int weight, bool italic) {
  const FontconfigLibrary* fc = FontconfigLibrary::load();
  if (!fc) return {"", 0};
  askedFontconfig_ = true;
  FcPattern* pattern = fc->patternCreate();
  fc->patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  fc->patternAddInteger(pattern, FC_WEIGHT, weight);
  fc->patternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  fc->patternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  // fontconfig expects both substitutions before a match: the configuration's rules first, then
  // defaults for whatever is still unset.
  fc->configSubstitute(nullptr, pattern, FcMatchPattern);
  fc->defaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc->fontMatch(nullptr, pattern, &result);
  std::pair<std::string, int> found{"", 0};
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  int index = 0;
  // fontconfig always answers something; only the mapped family itself keeps metrics stable.
  if (match && fc->patternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(matchedFamily), family) == 0 &&
      fc->patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    fc->patternGetInteger(match, FC_INDEX, 0, &index);
    // The strings belong to the match, so the path is copied before the pattern is destroyed.
    found = {reinterpret_cast<const char*>(file), index};
  }
  if (match) fc->patternDestroy(match);
  fc->patternDestroy(pattern);
  return found;
}

const FontInstance* FontEngine::instanceFor(const LOGFONTA& font) {
  if (!library_) return nullptr;
  const FaceRequest face = mapFace(font);
  const int weight = fontconfigWeight(face);
  // Built from the mapped family, so different face names that map to one family share an
  // instance. Underline and strike-out count because the instance's metrics report them.
  const Key key{face.family, weight, face.italic, long(font.lfHeight), long(font.lfWidth),
                font.lfUnderline != 0, font.lfStrikeOut != 0};
  auto it = instances_.find(key);
  // May be a stored null: a face that failed to open is neither tried nor reported again for this
  // key.
  if (it != instances_.end()) return it->second.get();
  const auto style = std::make_tuple(std::string(face.family), weight, face.italic);
  auto place = located_.find(style);
  if (place == located_.end()) place = located_.emplace(style, locate(face.family, weight, face.italic)).first;
  const auto& [file, index] = place->second.file;
  if (file.empty()) {
    std::fprintf(stderr, "platform: no font file for \"%s\" (install fonts-dejavu-core and fonts-liberation2)\n", face.family);
    return nullptr;
  }
  std::shared_ptr<FontFace>& shared = faces_[place->second.file];
  if (!shared) shared = FontFace::open(library_, file.c_str(), index);
  if (!shared && place->second.kept) {
    // A kept file FreeType cannot read (damaged within its stamp) would cost every later start its
    // text: the whole list is doubtful, so fontconfig answers again.
    faceFiles_ = FaceFileCache(FaceFileCache::configurationStamp());
    faceFiles_.write(cachePath_);
    // This ends the life of file and index, which refer into the erased entry. The repeated call
    // finds an empty list, so its location comes from fontconfig with kept false, and it cannot
    // come back here a second time.
    located_.erase(place);
    return instanceFor(font);
  }
  std::unique_ptr<FontInstance> instance = shared ? FontInstance::open(shared, font) : nullptr;
  if (!instance) std::fprintf(stderr, "platform: FreeType cannot open %s\n", file.c_str());
  return (instances_[key] = std::move(instance)).get();
}

}  // namespace platform

// FreeType and fontconfig: finds the font file for a request and keeps one instance per size.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/gdi/face_file_cache.h"
#include "platform/gdi/font_instance.h"
#include "platform/win32/gdi.h"

namespace platform {

class FontEngine {
 public:
  static FontEngine& instance();
  ~FontEngine();

  // The instance for a LOGFONTA, shared by every font object asking the same; null (with a line
  // on stderr) when fontconfig has no face of the mapped family for it.
  const FontInstance* instanceFor(const LOGFONTA& font);

 private:
  FontEngine();
  // Where a family and style was found: its file and face index, or an empty path.
  struct Location {
    std::pair<std::string, int> file;
    bool kept = false;  // from the list an earlier run kept
  };
  // Where an earlier run found it, while that still holds, else where fontconfig finds it now.
  Location locate(const char* family, int weight, bool italic);
  std::pair<std::string, int> askFontconfig(const char* family, int weight, bool italic);

  FT_LibraryRec_* library_ = nullptr;
  // (file, face index) to the face every size of it shares.
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces_;
  const std::string cachePath_;
  FaceFileCache faceFiles_;
  // fontconfig loads its configuration at the first question, and is handed back only then.
  bool askedFontconfig_ = false;
  // (family, fontconfig weight, italic, height, width, underline, strike-out) to instance.
  using Key = std::tuple<std::string, int, bool, long, long, bool, bool>;
  std::map<Key, std::unique_ptr<FontInstance>> instances_;
  // (family, fontconfig weight, italic) to what locate found: a family at another size asks
  // fontconfig nothing more.
  std::map<std::tuple<std::string, int, bool>, Location> located_;
};

}  // namespace platform

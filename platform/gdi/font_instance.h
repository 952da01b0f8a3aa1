// One face at one size: its text metrics, advances and a cache of rendered glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/gdi.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace platform {

// Metrics come from the font file's own tables, scaled and rounded without hinting, so they
// depend only on the file and the request: the cell height (tmHeight) is the Windows ascent plus
// descent, tmAveCharWidth the file's average width, and each advance is rounded on its own, so a
// string's extent is exactly the sum of its characters' advances.
class FontInstance {
 public:
  struct Glyph {
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, 0..255
  };

  // Null when FreeType cannot open the file.
  static std::unique_ptr<FontInstance> open(FT_LibraryRec_* library, const char* file, int index,
                                            const LOGFONTA& request);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  const TEXTMETRICA& metrics() const { return metrics_; }
  // Advance of one Windows-1252 byte in pixels.
  int advance(unsigned char c) const { return advances_[c]; }
  int textWidth(const char* text, int count) const;
  // The rendered glyph of one byte, made on first use.
  const Glyph& glyph(unsigned char c) const;

 private:
  explicit FontInstance(FT_FaceRec_* face) : face_(face) {}
  void measure(const LOGFONTA& request);

  FT_FaceRec_* face_;
  TEXTMETRICA metrics_{};
  std::array<int, 256> advances_{};
  mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

}  // namespace platform

// One face at one size: its text metrics, advances and a cache of rendered glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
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
  // Advance of one character (a code point) in pixels.
  int advance(uint32_t codePoint) const;
  // Width of system text: the sum of its characters' advances.
  int textWidth(std::string_view text) const;
  int textWidth(const char* text, int count) const { return textWidth(std::string_view(text, size_t(count))); }
  // The rendered glyph of one character, made on first use.
  const Glyph& glyph(uint32_t codePoint) const;

 private:
  explicit FontInstance(FT_FaceRec_* face) : face_(face) {}
  void measure(const LOGFONTA& request);

  FT_FaceRec_* face_;
  TEXTMETRICA metrics_{};
  double hScale_ = 1;
  // Latin-1 is measured when the face opens; other characters as they come.
  std::array<int, 256> latin1Advances_{};
  mutable std::unordered_map<uint32_t, int> otherAdvances_;
  mutable std::unordered_map<uint32_t, std::unique_ptr<Glyph>> glyphs_;
};

}  // namespace platform

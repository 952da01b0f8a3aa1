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
struct FT_SizeRec_;

namespace platform {

// One opened font file, shared by its instances at every size: FreeType reads the file, and its
// hinter studies the whole face, once.
class FontFace {
 public:
  // Null when FreeType cannot open the file.
  static std::shared_ptr<FontFace> open(FT_LibraryRec_* library, const char* file, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_FaceRec_* face() const { return face_; }
  // A character's advance in font units.
  long advanceUnits(uint32_t codePoint) const;

 private:
  explicit FontFace(FT_FaceRec_* face);

  FT_FaceRec_* face_;
  // Latin-1 advances, -1 until first asked: a start draws some dozens of characters of a face,
  // and measuring all 256 of each face it opens cost it more than its first window's text.
  mutable std::array<long, 256> latin1Units_;
};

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

  // Null when FreeType cannot make a size of the face.
  static std::unique_ptr<FontInstance> open(std::shared_ptr<FontFace> face, const LOGFONTA& request);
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
  FontInstance(std::shared_ptr<FontFace> face, FT_SizeRec_* size) : face_(std::move(face)), size_(size) {}
  void measure(const LOGFONTA& request);

  std::shared_ptr<FontFace> face_;
  FT_SizeRec_* size_;  // this instance's scale of the shared face
  TEXTMETRICA metrics_{};
  double hScale_ = 1;
  // Latin-1 in a table, -1 until first asked; other characters as they come.
  mutable std::array<int, 256> latin1Advances_;
  mutable std::unordered_map<uint32_t, int> otherAdvances_;
  mutable std::unordered_map<uint32_t, std::unique_ptr<Glyph>> glyphs_;
};

}  // namespace platform

// Font metrics from the file's tables, and glyphs rendered by FreeType on demand.
#include "platform/gdi/font_instance.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

#include "platform/gdi/system_text.h"

namespace platform {

namespace {
// What a request of lfHeight 0 gets: the cell height of the system font.
constexpr int kDefaultCellHeight = 16;

// Rounds to the nearest pixel, halves away from zero: 1139 units at 16 pixels per em of 2048 units
// give 8.9, so 9.
int roundScaled(long units, double scale) { return int(std::lround(double(units) * scale)); }

// In the font's own units, independent of the active size, so one answer serves all sizes of the
// face. A character the face lacks has index 0 and gets the advance of the missing-glyph box.
long unitsOf(FT_Face face, uint32_t codePoint) {
  FT_Fixed advance = 0;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance);
  return long(advance);
}
}  // namespace

std::shared_ptr<FontFace> FontFace::open(FT_LibraryRec_* library, const char* file, int index) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, index, &face) != 0) return nullptr;
  return std::shared_ptr<FontFace>(new FontFace(face));
}

FontFace::FontFace(FT_FaceRec_* face) : face_(face) { latin1Units_.fill(-1); }

FontFace::~FontFace() { FT_Done_Face(face_); }

// Latin-1 advances are read from the file once per face and shared by its sizes; -1 marks one not
// yet read. Others are read on each call, and FontInstance::advance keeps their scaled widths.
long FontFace::advanceUnits(uint32_t codePoint) const {
  if (codePoint >= 256) return unitsOf(face_, codePoint);
  long& units = latin1Units_[codePoint];
  if (units < 0) units = unitsOf(face_, codePoint);
  return units;
}

std::unique_ptr<FontInstance> FontInstance::open(std::shared_ptr<FontFace> face, const LOGFONTA& request) {
  FT_Size size = nullptr;
  if (FT_New_Size(face->face(), &size) != 0) return nullptr;
  // Each instance has a size object of its own on the shared face, so sizes do not overwrite each
  // other's scaling.
  std::unique_ptr<FontInstance> instance(new FontInstance(std::move(face), size));
  instance->measure(request);
  return instance;
}

// The body runs before the members are released, so the face is still alive here; a face that is
// closed takes its sizes with it.
FontInstance::~FontInstance() { FT_Done_Size(size_); }

void FontInstance::measure(const LOGFONTA& request) {
  FT_Face face = face_->face();
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double upem = face->units_per_EM;
  // Without an OS/2 table the face's general ascender and descender serve; the latter is normally
  // negative, hence the sign change.
  const long winAscent = os2 ? long(os2->usWinAscent) : long(face->ascender);
  const long winDescent = os2 ? long(os2->usWinDescent) : long(-face->descender);
  const long avgUnits = os2 && os2->xAvgCharWidth > 0 ? long(os2->xAvgCharWidth) : long(face->max_advance_width / 2);

  // A negative height asks for the em, a positive one for the cell (ascent + descent).
  const int cell = request.lfHeight > 0 ? int(request.lfHeight) : kDefaultCellHeight;
  // With an ascent of 1854 and a descent of 434 in an em of 2048, height 16 gives 16 * 2048 / 2288
  // = 14.3 pixels per em, while height -16 gives 16 and a cell of 14 + 3 = 17.
  const double ppem = request.lfHeight < 0 ? double(-request.lfHeight) : cell * upem / double(winAscent + winDescent);
  const double scale = ppem / upem;
  // A requested width stretches the face so that its average character width comes out as asked.
  const double hScale = request.lfWidth > 0 ? double(request.lfWidth) / double(avgUnits) : scale;

  TEXTMETRICA& m = metrics_;
  m.tmAscent = roundScaled(winAscent, scale);
  // For a requested cell the descent is the remainder, so the height comes out exactly as asked:
  // parts of 12.5 and 3.5 would round to 13 and 4, making 17 out of 16.
  m.tmDescent = request.lfHeight > 0 ? cell - m.tmAscent : roundScaled(winDescent, scale);
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = m.tmHeight - int(std::lround(ppem));
  if (m.tmInternalLeading < 0) m.tmInternalLeading = 0;
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const long lineUnits = hhea ? long(hhea->Ascender - hhea->Descender + hhea->Line_Gap) : 0;
  // What the font's own line spacing adds beyond the cell; without the table, or with tighter
  // spacing, it is 0.
  m.tmExternalLeading = std::max(0, roundScaled(lineUnits - winAscent - winDescent, scale));
  m.tmAveCharWidth = std::max(1, roundScaled(avgUnits, hScale));
  m.tmMaxCharWidth = std::max(1, roundScaled(face->max_advance_width, hScale));
  // Weight and slant describe the face that was found, not the request, whereas underline and
  // strike-out below come from the request.
  m.tmWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  m.tmDigitizedAspectX = 96;
  m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFF;
  m.tmDefaultChar = 0x1F;
  m.tmBreakChar = 0x20;
  m.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
  m.tmUnderlined = request.lfUnderline ? 1 : 0;
  m.tmStruckOut = request.lfStrikeOut ? 1 : 0;
  // The documented quirk: TMPF_FIXED_PITCH set means a variable-pitch font.
  m.tmPitchAndFamily = BYTE((FT_IS_FIXED_WIDTH(face) ? FF_MODERN : TMPF_FIXED_PITCH | FF_SWISS) | TMPF_VECTOR |
                            TMPF_TRUETYPE);
  m.tmCharSet = ANSI_CHARSET;

  hScale_ = hScale;
  latin1Advances_.fill(-1);
  // FT_Set_Char_Size changes the face's active size, so without this it would rescale another
  // instance.
  FT_Activate_Size(size_);
  // At 72 dpi a point is a pixel, so pixel sizes pass directly as 26.6 fixed point. A width of 10
  // with an average of 1000 units makes hScale 0.01, or 20.48 pixels per em across, passed as
  // 1311.
  FT_Set_Char_Size(face, FT_F26Dot6(std::lround(hScale * upem * 64)), FT_F26Dot6(std::lround(ppem * 64)), 72, 72);
}

int FontInstance::advance(uint32_t codePoint) const {
  if (codePoint < 256) {
    int& width = latin1Advances_[codePoint];
    if (width < 0) width = roundScaled(face_->advanceUnits(codePoint), hScale_);
    return width;
  }
  const auto found = otherAdvances_.find(codePoint);
  if (found != otherAdvances_.end()) return found->second;
  const int width = roundScaled(face_->advanceUnits(codePoint), hScale_);
  otherAdvances_.emplace(codePoint, width);
  return width;
}

// Sums advances already rounded to whole pixels, without kerning, so a text's width equals the sum
// of its characters' advance results.
int FontInstance::textWidth(std::string_view text) const {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const TextChar c = charAt(text, i);
    width += advance(c.codePoint);
    i += size_t(c.length);
  }
  return width;
}

// The slot is filled before loading, so a glyph that fails to load stays blank and is not tried
// again. Glyphs sit behind pointers, so a returned reference survives later additions to the map.
const FontInstance::Glyph& FontInstance::glyph(uint32_t codePoint) const {
  std::unique_ptr<Glyph>& slot = glyphs_[codePoint];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  FT_Face face = face_->face();
  // The face's other sizes share it: this one is made the face's own for the load.
  FT_Activate_Size(size_);
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return *slot;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // Only 8-bit coverage is copied below; a bitmap in another format, such as one bit per pixel,
  // leaves the glyph blank.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return *slot;
  Glyph& g = *slot;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.width = int(bitmap.width);
  g.height = int(bitmap.rows);
  g.coverage.resize(size_t(g.width) * size_t(g.height));
  // The face's glyph slot is overwritten by the next load, so the pixels are copied, dropping any
  // row padding: with width 5 and pitch 8, row 2 is read from offset 16 and stored at 10.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = bitmap.buffer[y * bitmap.pitch + x];
  return g;
}

}  // namespace platform

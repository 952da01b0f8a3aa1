// The GDI font and text calls: font creation, metrics, extents, TextOutA and GrayStringA.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/shape_mask.h"
#include "platform/gdi/system_text.h"
#include "platform/gdi/text_painter.h"
#include "platform/win32/user.h"

using namespace platform;

namespace {
const FontInstance* fontOf(HDC dc) {
  const DeviceContext* context = findDC(dc);
  return context ? context->fontInstance() : nullptr;
}

// The clip of a DC cut to a device rectangle.
RECT clipWithin(const DeviceContext& dc, const RECT& r) {
  return RECT{std::max(dc.clip.left, r.left), std::max(dc.clip.top, r.top), std::min(dc.clip.right, r.right),
              std::min(dc.clip.bottom, r.bottom)};
}

// The top-left of a text cell from the reference point and the DC's alignment.
POINT cellOrigin(const DeviceContext& dc, const FontInstance& font, POINT reference, int width) {
  const TEXTMETRICA& m = font.metrics();
  const UINT align = dc.textAlign;
  POINT at = reference;
  if ((align & TA_CENTER) == TA_CENTER) at.x -= width / 2;
  else if (align & TA_RIGHT) at.x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE) at.y -= m.tmAscent;
  else if (align & TA_BOTTOM) at.y -= m.tmHeight;
  return at;
}
}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto object = std::make_unique<FontObject>(*font);
  object->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  if (!object->instance()) return nullptr;
  return static_cast<HFONT>(GdiObjects::instance().add(std::move(object)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA f{height, width, escapement, orientation, weight, BYTE(italic), BYTE(underline), BYTE(strikeOut),
             BYTE(charSet), BYTE(outPrecision), BYTE(clipPrecision), BYTE(quality), BYTE(pitchAndFamily), {}};
  if (face) std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&f);
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  const FontInstance* font = fontOf(dc);
  if (!font || !metrics) return FALSE;
  *metrics = font->metrics();
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  const FontInstance* font = fontOf(dc);
  if (!font || !size || count < 0 || (count > 0 && !text)) return FALSE;
  *size = SIZE{font->textWidth(text, count), font->metrics().tmHeight};
  return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int tabCount, const INT* tabStops) {
  const FontInstance* font = fontOf(dc);
  if (!font || count < 0 || (count > 0 && !text)) return 0;
  const TabStops tabs{tabStops ? tabCount : 0, tabStops, 0};
  return DWORD(MAKELONG(runWidth(*font, text, count, 0, &tabs), font->metrics().tmHeight));
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  DeviceContext* context = findDC(dc);
  const FontInstance* font = fontOf(dc);
  if (!context || !font || count < 0 || (count > 0 && !text)) return FALSE;
  const bool useCurrent = context->textAlign & TA_UPDATECP;
  const POINT reference = useCurrent ? context->position : POINT{x, y};
  const int width = font->textWidth(text, count);
  const POINT at = cellOrigin(*context, *font, context->toDevice(reference.x, reference.y), width);
  paintRun(*context, *font, at, TextRun{std::string(text, size_t(count)), {}}, context->clip, nullptr);
  if (useCurrent) context->position.x += (context->textAlign & TA_CENTER) == TA_RIGHT ? -width : width;
  return TRUE;
}

namespace {
// The text's shape, taken where glyphs cover at least half a pixel.
void markTextShape(ShapeMask& mask, const FontInstance& font, const char* text, int count, POINT at) {
  int penX = at.x;
  const int baseline = at.y + font.metrics().tmAscent;
  const std::string_view run(text, size_t(count));
  for (size_t i = 0; i < run.size();) {
    const TextChar c = charAt(run, i);
    i += size_t(c.length);
    const FontInstance::Glyph& g = font.glyph(c.codePoint);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.coverage[size_t(gy) * size_t(g.width) + size_t(gx)] >= 128) {
          const int px = penX + g.left + gx;
          mask.fillBrush(baseline - g.top + gy, px, px + 1);
        }
    penX += font.advance(c.codePoint);
  }
}

// The shape an output function draws: it draws on a white scratch bitmap of the box's size, with
// the DC's font and black text; pixels it made at least half dark belong to the shape, as glyph
// pixels at least half covered do. FALSE when the function answers FALSE.
BOOL markDrawnShape(ShapeMask& mask, HDC dc, GRAYSTRINGPROC output, LPARAM data, int count, int width, int height,
                    POINT at) {
  HDC scratch = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(scratch, bitmap);
  HGDIOBJ oldFont = SelectObject(scratch, findDC(dc)->font);
  const RECT all{0, 0, width, height};
  FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(scratch, RGB(0, 0, 0));
  SetBkMode(scratch, TRANSPARENT);
  const BOOL drawn = output(scratch, data, count);
  if (drawn)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (GetRValue(GetPixel(scratch, x, y)) < 128) mask.fillBrush(at.y + y, at.x + x, at.x + x + 1);
  SelectObject(scratch, oldFont);
  SelectObject(scratch, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(scratch);
  return drawn;
}
}  // namespace

// The shape of the text, or of what the output function draws, painted with the brush (without
// one, the brush of window text).
BOOL GrayStringA(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                 int height) {
  const DeviceContext* context = findDC(dc);
  const FontInstance* font = fontOf(dc);
  if (!brush) brush = GetSysColorBrush(COLOR_WINDOWTEXT);
  if (!context || !font || !findBrush(brush)) return FALSE;
  // Without an output function the data is the text itself; with one, the sizes cannot be
  // measured from it and must be given.
  const char* text = output ? nullptr : reinterpret_cast<const char*>(data);
  if (output ? (width <= 0 || height <= 0) : !text) return FALSE;
  if (text && count <= 0) count = int(std::strlen(text));
  if (width == 0) width = font->textWidth(text, count);
  if (height == 0) height = font->metrics().tmHeight;
  const POINT at = context->toDevice(x, y);
  ShapeMask mask;
  const RECT box = clipWithin(*context, RECT{at.x, at.y, at.x + width, at.y + height});
  if (box.left >= box.right || box.top >= box.bottom) return TRUE;
  mask.reset(box);
  if (output) {
    if (!markDrawnShape(mask, dc, output, data, count, width, height, at)) return FALSE;
  } else {
    markTextShape(mask, *font, text, count, at);
  }
  Ink ink = context->brushInk(brush);
  ink.rop2 = R2_COPYPEN;
  context->painter().paint(mask, Ink::none(), ink);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  const FontObject* system = findFont(GdiObjects::instance().stock(SYSTEM_FONT));
  const FontInstance* font = system ? system->instance() : nullptr;
  if (!font) return 0;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int horizontal = (font->textWidth(letters, 52) / 26 + 1) / 2;
  return MAKELONG(horizontal, font->metrics().tmHeight);
}

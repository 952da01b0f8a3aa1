// DrawArea: the window, the drawing passes on the off-screen bitmap, the context and font caches
// of a pass, and the drawing primitives.
#include "kelvarin/drawarea.h"
#include "kelvarin/drawstr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kelvarin/cppgc.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun/translcoord.h"

namespace {

void startDrawAreas(Class* cls) {
  cls->setTerminator([](Class*) { DrawArea::releaseEventData(); });
}

constexpr int kInitialPoints = 100;
constexpr int kInitialSize = 103;
constexpr int kMinimumBitmapSide = 100;
constexpr int kFullCircle = 23040;
constexpr int kHalfCircle = 11520;
// Below this extent an arc whose ends meet on one pixel is empty: the native call would draw the
// whole ellipse.
constexpr int kSmallestArc = 90;
constexpr double kPi = 3.14159265359;

// The raster operation of each X function code, which is how a context names it.
constexpr int kRop2OfFunction[16] = {R2_BLACK,       R2_MASKPEN,     R2_MASKPENNOT, R2_COPYPEN,
                                     R2_MASKNOTPEN,  R2_NOP,         R2_XORPEN,     R2_MERGEPEN,
                                     R2_NOTMERGEPEN, R2_NOTXORPEN,   R2_NOT,        R2_MERGEPENNOT,
                                     R2_NOTCOPYPEN,  R2_MERGENOTPEN, R2_NOTMASKPEN, R2_WHITE};

int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// Device coordinates stay within 2^28 pixels of the origin: beyond every surface, and with room
// for the few pixels the primitives add, so that hostile world values overflow nothing. Rounded
// as the mapping rounds: half up, toward zero below zero.
constexpr double kDeviceLimit = 1 << 28;
int devicePixel(double v) {
  if (!(v > -kDeviceLimit)) return static_cast<int>(-kDeviceLimit);  // NaN too
  if (v > kDeviceLimit) return static_cast<int>(kDeviceLimit);
  return static_cast<int>(v + 0.5);
}

// The colours of a context: its own record, or, for one no longer registered, the names resolved
// now into a record that lives for this one use.
CppGCColors& colorsOf(CppGC* gc, CppGCColors& scratch) {
  if (CppGCColors* colors = gc->colors()) return *colors;
  scratch.foregroundRgb = CppGC::resolveColor(gc->foreground());
  scratch.backgroundRgb = CppGC::resolveColor(gc->background());
  return scratch;
}

COLORREF paletteColour(int& slot, COLORREF rgb, HDC dc) {
  if (slot < 0) slot = CppGC::paletteIndex(rgb, dc);
  return PALETTEINDEX(slot);
}

// Selects object into dc. The first object a pass replaces is the DC's own and is remembered;
// later ones are the pass's and are deleted.
template <typename Handle>
void replaceObject(HDC dc, Handle& current, HGDIOBJ& dcOwn, Handle object) {
  HGDIOBJ old = SelectObject(dc, object);
  if (!current)
    dcOwn = old;
  else
    DeleteObject(old);
  current = object;
}

}  // namespace

QOR_DEFINE_CLASS(DrawArea, CppPrimitive, 1, QOR_READERS(DrawArea), startDrawAreas)

DrawArea::DrawArea(CppWidget* parent, const char* name, int managed)
    : CppPrimitive(parent, name, managed),
      wdc_(new DrawContextRecord),
      mapping_(new TranslCoord),
      points_(new POINT[kInitialPoints + 2]),
      pointCapacity_(kInitialPoints) {
  setTraversalOn(1);
  createWindow("QorWindow", name, static_cast<int>(WS_CHILD | WS_VISIBLE), 0, 0, kInitialSize, kInitialSize);
}

// Refused before anything is made: the object is never completed, so its destructor never runs.
DrawArea::DrawArea() : CppPrimitive(nullptr, "DrawArea", 1), wdc_(nullptr), mapping_(nullptr), points_(nullptr) {
  illegalMethod("creator");
}

DrawArea::~DrawArea() {
  delete[] points_;
  delete mapping_;
  DrawContextRecord& w = *wdc_;
  // A pass left open by an error gives its objects back before the DC goes.
  if (w.hdc) restoreDcObjects();
  if (w.memoryDc) {
    SelectPalette(w.memoryDc, w.memoryOldPalette, FALSE);
    SelectObject(w.memoryDc, w.memoryOldBitmap);
    DeleteObject(w.memoryBitmap);
    DeleteDC(w.memoryDc);
  }
  for (const CachedFont& kept : w.fonts) DeleteObject(kept.font);
  delete wdc_;
}

void DrawArea::updateMapping() {
  int x = 0, y = 0, w = 0, h = 0;
  widgetRect(x, y, w, h);
  mapping_->absolute(FloatRect(0, 0, w - 2, h - 2));
}

void DrawArea::invalidate() { InvalidateRect(getHWnd(), nullptr, FALSE); }

void DrawArea::realizePalette() {
  HDC dc = GetDC(getHWnd());
  HPALETTE old = SelectPalette(dc, CppGC::getPalette(), FALSE);
  RealizePalette(dc);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(getHWnd(), dc);
}

// ---- passes ----

void DrawArea::ensureMemoryDc() {
  DrawContextRecord& w = *wdc_;
  if (w.memoryDc) return;
  RECT client{};
  GetClientRect(getHWnd(), &client);
  HDC windowDc = GetDC(getHWnd());
  w.memoryDc = CreateCompatibleDC(windowDc);
  QOR_ASSERT_TEXT(w.memoryDc != nullptr, "wdc->memoryDc != 0");
  w.memoryBitmap = CreateCompatibleBitmap(windowDc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
  ReleaseDC(getHWnd(), windowDc);
  QOR_ASSERT_TEXT(w.memoryBitmap != nullptr, "newBitmap != 0");
  w.memoryOldBitmap = SelectObject(w.memoryDc, w.memoryBitmap);
  w.memoryOldPalette = SelectPalette(w.memoryDc, CppGC::getPalette(), FALSE);
  RealizePalette(w.memoryDc);
}

int DrawArea::beginDraw(HDC hdc, int erase) {
  DrawContextRecord& w = *wdc_;
  QOR_ASSERT_TEXT(w.hdc == nullptr, "wdc->hdc == 0");
  QOR_ASSERT_TEXT(w.hdcDefaultPal == nullptr, "wdc->hdcDefaultPal == 0");
  if (hdc) {
    w.hdcDefaultPal = SelectPalette(hdc, CppGC::getPalette(), FALSE);
    RealizePalette(hdc);
    startPass(hdc);
  } else {
    ensureMemoryDc();
    startPass(w.memoryDc);
  }
  if (!hdc || erase)
    eraseBackground(w.hdc);
  else
    CppGC::setBackgroundColor("white");
  return 1;
}

void DrawArea::endDraw(int) {
  DrawContextRecord& w = *wdc_;
  if (!w.hdc) return;
  if (w.hdc == w.memoryDc) {
    // The bitmap holds the whole window, so it goes to the window's own origin, wherever the
    // window sits in its parent.
    RECT client{};
    GetClientRect(getHWnd(), &client);
    HDC windowDc = GetDC(getHWnd());
    HPALETTE old = SelectPalette(windowDc, CppGC::getPalette(), FALSE);
    RealizePalette(windowDc);
    BitBlt(windowDc, 0, 0, client.right, client.bottom, w.memoryDc, 0, 0, SRCCOPY);
    SelectPalette(windowDc, old, FALSE);
    ReleaseDC(getHWnd(), windowDc);
  } else {
    CppGC::setBackgroundColor("background");
  }
  restoreDcObjects();
  if (w.hdcDefaultPal) {
    SelectPalette(w.hdc, w.hdcDefaultPal, FALSE);
    w.hdcDefaultPal = nullptr;
  }
  w.hdc = nullptr;
  clearSelections();
}

void DrawArea::startPass(HDC dc) {
  DrawContextRecord& w = *wdc_;
  w.hdc = dc;
  w.hPen = nullptr;
  w.hBrush = nullptr;
  w.hFont = nullptr;
  clearSelections();
}

void DrawArea::restoreDcObjects() {
  DrawContextRecord& w = *wdc_;
  if (w.hPen) {
    HGDIOBJ old = SelectObject(w.hdc, w.oldPen);
    QOR_ASSERT_TEXT(old == w.hPen, "old == wdc->hPen");
    DeleteObject(w.hPen);
    w.hPen = nullptr;
  }
  if (w.hBrush) {
    HGDIOBJ old = SelectObject(w.hdc, w.oldBrush);
    QOR_ASSERT_TEXT(old == w.hBrush, "old == wdc->hBrush");
    DeleteObject(w.hBrush);
    w.hBrush = nullptr;
  }
  if (w.hFont) {
    // The font stays with the area for the next pass.
    HGDIOBJ old = SelectObject(w.hdc, w.oldFont);
    QOR_ASSERT_TEXT(old == w.hFont, "old == wdc->hFont");
    w.hFont = nullptr;
  }
}

void DrawArea::clearSelections() {
  DrawContextRecord& w = *wdc_;
  currentContext_ = nullptr;
  w.penRgb = 0;
  w.currentColor = 0;
  w.fontSelected = false;
  w.fontHeight = 0;
  w.fontWidth = 0;
  w.fontName.clear();
}

void DrawArea::eraseBackground(HDC dc) {
  CallWindowProcA(replacedProcedure(), getHWnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
}

void DrawArea::handleResize() {
  DrawContextRecord& w = *wdc_;
  if (w.memoryDc) {
    RECT client{};
    GetClientRect(getHWnd(), &client);
    HDC windowDc = GetDC(getHWnd());
    HBITMAP newBitmap = CreateCompatibleBitmap(windowDc, std::max<LONG>(kMinimumBitmapSide, client.right),
                                               std::max<LONG>(kMinimumBitmapSide, client.bottom));
    ReleaseDC(getHWnd(), windowDc);
    QOR_ASSERT_TEXT(newBitmap != nullptr, "newBitmap != 0");
    HGDIOBJ oldBitmap = SelectObject(w.memoryDc, newBitmap);
    QOR_ASSERT_TEXT(oldBitmap != nullptr, "oldBitmap != 0");
    DeleteObject(oldBitmap);
    w.memoryBitmap = newBitmap;
  }
  notifyCallbacks(DrawResize, nullptr);
}

// ---- contexts and fonts ----

void DrawArea::selectContext(CppGC* gc) {
  DrawContextRecord& w = *wdc_;
  QOR_ASSERT_TEXT(w.hdc != nullptr, "wdc->hdc != 0");
  if (gc != currentContext_) {
    SetROP2(w.hdc, kRop2OfFunction[gc->function() & 15]);
    SetBkMode(w.hdc, gc->lineStyle() == 2 ? OPAQUE : TRANSPARENT);
    makePenAndBrush(gc);
    currentContext_ = gc;
    return;
  }
  const CppGCColors* colors = gc->colors();
  if (!colors || colors->foregroundRgb != w.penRgb) makePenAndBrush(gc);
}

void DrawArea::makePenAndBrush(CppGC* gc) {
  DrawContextRecord& w = *wdc_;
  CppGCColors scratch;
  CppGCColors& colors = colorsOf(gc, scratch);
  const COLORREF foreground = paletteColour(colors.foregroundIndex, colors.foregroundRgb, w.hdc);
  const COLORREF background = paletteColour(colors.backgroundIndex, colors.backgroundRgb, w.hdc);
  replaceObject(w.hdc, w.hPen, w.oldPen, CreatePen(gc->lineStyle() == 0 ? PS_SOLID : PS_DASH, gc->lineWidth(), foreground));
  replaceObject(w.hdc, w.hBrush, w.oldBrush,
                gc->fillStyle() == 2 ? CreateHatchBrush(HS_DIAGCROSS, foreground) : CreateSolidBrush(foreground));
  SetTextColor(w.hdc, foreground);
  SetBkColor(w.hdc, background);
  w.currentColor = foreground;
  w.penRgb = colors.foregroundRgb;
}

void DrawArea::selectFont(int width, int height, const std::string& fontName) {
  QOR_ASSERT_TEXT(wdc_ != nullptr, "wdc != 0");
  DrawContextRecord& w = *wdc_;
  const int fontWidth = width <= 1 ? 1 : static_cast<int>(0.8 * width);
  if (w.fontSelected && w.fontHeight == height && w.fontWidth == fontWidth && w.fontName == fontName) return;
  HFONT font = cachedFont(height, fontWidth, fontName);
  if (!font) return;
  HGDIOBJ old = SelectObject(w.hdc, font);
  if (!w.hFont) w.oldFont = old;
  w.hFont = font;
  w.fontSelected = true;
  w.fontHeight = height;
  w.fontWidth = fontWidth;
  w.fontName = fontName;
}

HFONT DrawArea::cachedFont(int height, int width, const std::string& face) {
  // A view shows texts in a handful of sizes; a page printed from it in as many.
  constexpr size_t kKeptFonts = 16;
  DrawContextRecord& w = *wdc_;
  ++w.fontUses;
  for (CachedFont& kept : w.fonts)
    if (kept.height == height && kept.width == width && kept.face == face) {
      kept.lastUse = w.fontUses;
      return kept.font;
    }
  const int fontHeight = height != 0 ? height : -MulDiv(width, 16384, 7232);
  auto create = [&](const char* name, DWORD pitch) {
    return CreateFontA(fontHeight, width, 0, 0, FW_LIGHT, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 15,
                       PROOF_QUALITY, pitch, name);
  };
  HFONT font;
  if (face.empty() || face == kFixedFontType) {
    const bool fixed = !face.empty();
    const DWORD pitch = fixed ? FIXED_PITCH : VARIABLE_PITCH | FF_SWISS;
    font = create(fixed ? "Courier New" : "Arial", pitch);
    if (!font) font = create("", pitch);
  } else {
    font = create(face.c_str(), DEFAULT_PITCH);
  }
  if (!font) return nullptr;
  CachedFont made{height, width, face, font, w.fontUses};
  if (w.fonts.size() < kKeptFonts) {
    w.fonts.push_back(std::move(made));
    return font;
  }
  // The font selected now stays: the DC holds it.
  auto oldest = w.fonts.end();
  for (auto it = w.fonts.begin(); it != w.fonts.end(); ++it)
    if (it->font != w.hFont && (oldest == w.fonts.end() || it->lastUse < oldest->lastUse)) oldest = it;
  DeleteObject(oldest->font);
  *oldest = std::move(made);
  return font;
}

// ---- geometry ----

int DrawArea::deviceX(double x) const { return devicePixel(static_cast<double>(mapping_->ax()) * x + mapping_->bx()); }
int DrawArea::deviceY(double y) const { return devicePixel(static_cast<double>(mapping_->ay()) * y + mapping_->by()); }
int DrawArea::deviceDX(double d) const { return devicePixel(static_cast<double>(mapping_->ax()) * d); }
int DrawArea::deviceDY(double d) const { return devicePixel(static_cast<double>(mapping_->ay()) * d); }

DrawArea::DeviceRect DrawArea::deviceRect(double x, double y, double width, double height) const {
  DeviceRect r{deviceX(x), deviceY(y), deviceX(x + width), deviceY(y + height)};
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool DrawArea::arcGeometry(double x, double y, double width, double height, int start, int extent,
                           ArcGeometry& arc) const {
  if (extent == 0) return false;
  if (width < 0) {
    start = start >= 0 ? kHalfCircle - start : -start - kHalfCircle;
    extent = -extent;
  }
  arc.rect = deviceRect(x, y, width, height);
  ++arc.rect.right;
  ++arc.rect.bottom;
  if (height < 0) {
    start = -start;
    extent = -extent;
  }
  const DeviceRect& r = arc.rect;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  const int magnitude = std::abs(extent);
  if (magnitude >= kFullCircle) {
    arc.start = arc.end = POINT{static_cast<LONG>(cx + rx), static_cast<LONG>(cy)};
    return true;
  }
  const int from = extent < 0 ? start + extent : start;
  auto pointAt = [&](int angle) {
    const double theta = angle * kPi / 64 / 180;
    return POINT{roundHalfAway(cx + rx * std::cos(theta)), roundHalfAway(cy - ry * std::sin(theta))};
  };
  arc.start = pointAt(from);
  arc.end = pointAt(from + magnitude);
  return !(magnitude < kSmallestArc && arc.start.x == arc.end.x && arc.start.y == arc.end.y);
}

bool DrawArea::textLayout(const String& text, double x, double y, double width, double height,
                          TextLayout& layout) const {
  const int n = static_cast<int>(DrawString::characterCount(text));
  if (n == 0) return false;
  layout.anchorX = deviceX(width < 0 ? x + width : x);
  layout.anchorY = deviceY(height < 0 ? y : y + height);
  // Rounded once from the world, not as the rounded edge plus half the rounded width, which put a
  // centred label up to a pixel left of its box's middle.
  layout.middleX = deviceX(x + width / 2);
  layout.charWidth = std::abs(deviceDX(width / n));
  layout.boxHeight = std::abs(deviceDY(height));
  layout.boxWidth = std::abs(deviceDX(width));
  if (width != 0) {
    layout.charWidth = std::max(1, layout.charWidth);
    layout.boxWidth = std::max(1, layout.boxWidth);
  }
  if (height != 0) layout.boxHeight = std::max(1, layout.boxHeight);
  return layout.charWidth != 0;
}

// ---- primitives ----

void DrawArea::drawLine(CppGC** gc, double x, double y, double dx, double dy) {
  selectContext(*gc);
  HDC dc = wdc_->hdc;
  const int x1 = deviceX(x), y1 = deviceY(y);
  const int x2 = deviceX(x + dx), y2 = deviceY(y + dy);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // A thin line leaves out its end pixel; a one-pixel segment adds it through the raster
  // operation, so that exclusive-or feedback drawn twice leaves nothing behind. Wide pens end
  // in round caps that already cover it.
  if ((*gc)->lineWidth() <= 1) LineTo(dc, x2 + 1, y2);
}

void DrawArea::drawRect(CppGC** gc, double x, double y, double width, double height, int filled) {
  selectContext(*gc);
  HDC dc = wdc_->hdc;
  const DeviceRect r = deviceRect(x, y, width, height);
  if (filled) {
    CppGC* context = *gc;
    if (context->lineStyle() == 0 && context->lineWidth() <= 1 && context->fillStyle() != 2) {
      // A thin solid outline in the brush's own colour and raster operation sets the same pixels
      // as the brush alone over the outline's rectangle, which fills without tracing a border.
      HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
      Rectangle(dc, r.left, r.top, r.right + 2, r.bottom + 2);
      SelectObject(dc, pen);
      return;
    }
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    return;
  }
  const POINT outline[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  Polyline(dc, outline, 5);
}

void DrawArea::drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
                       int filled) {
  ArcGeometry arc{};
  if (!arcGeometry(x, y, width, height, start, extent, arc)) return;
  selectContext(*gc);
  const DeviceRect& r = arc.rect;
  if (filled)
    Pie(wdc_->hdc, r.left, r.top, r.right, r.bottom, arc.start.x, arc.start.y, arc.end.x, arc.end.y);
  else
    Arc(wdc_->hdc, r.left, r.top, r.right, r.bottom, arc.start.x, arc.start.y, arc.end.x, arc.end.y);
}

void DrawArea::drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height,
                            int start, int extent) {
  ArcGeometry arc{};
  if (!arcGeometry(x, y, width, height, start, extent, arc)) return;
  DeviceRect& r = arc.rect;
  const int tx = std::min(std::abs(deviceDX(thickness)), static_cast<int>(r.right - r.left));
  const int ty = std::min(std::abs(deviceDY(thickness)), static_cast<int>(r.bottom - r.top));
  const int d = std::min(tx, ty);
  r.left += d / 2;
  r.top += d / 2;
  r.right -= d / 2;
  r.bottom -= d / 2;
  // The object keeps the context of the pen width the ring needs.
  if ((*gc)->lineWidth() != d) *gc = (*gc)->setLineWidth(d);
  selectContext(*gc);
  HDC dc = wdc_->hdc;
  Arc(dc, r.left, r.top, r.right, r.bottom, arc.start.x, arc.start.y, arc.end.x, arc.end.y);
  // A ring thicker one way than the other: more arcs, each inset by at most a pen width on the
  // thicker sides, fill in the difference.
  for (int rest = std::abs(tx - ty); rest > 0 && d > 0;) {
    const int step = std::min(d, rest);
    if (tx > ty) {
      r.left += step;
      r.right -= step;
    } else {
      r.top += step;
      r.bottom -= step;
    }
    rest -= step;
    Arc(dc, r.left, r.top, r.right, r.bottom, arc.start.x, arc.start.y, arc.end.x, arc.end.y);
  }
}

void DrawArea::drawLine(CppGC** gc, double x, double y, const OrderedCltn& points, int mode) {
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  selectContext(*gc);
  if (pointCapacity_ < n) {
    delete[] points_;
    points_ = nullptr;
    pointCapacity_ = 2 * n;
    points_ = new POINT[static_cast<size_t>(pointCapacity_) + 2];
  }
  const POINT origin{deviceX(x), deviceY(y)};
  points_[0] = origin;
  points_[n + 1] = origin;
  double wx = x, wy = y;
  bool moves = false;
  for (int i = 0; i < n; ++i) {
    const FloatPoint* step = QOR_CAST(FloatPoint, points[i]);
    moves = moves || step->x() != 0 || step->y() != 0;
    wx += step->x();
    wy += step->y();
    points_[i + 1] = POINT{deviceX(wx), deviceY(wy)};
  }
  // An open list of one point repeated, as a DXF drawing keeps a mark, would lose its only pixel
  // with the list's last: it shows the dot of a line of no length, once, so that exclusive-or
  // feedback drawn twice still leaves nothing behind.
  if (mode == 0 && !moves) {
    DrawArea::drawLine(gc, x, y, 0.0, 0.0);
    return;
  }
  HDC dc = wdc_->hdc;
  if (mode == 0)
    Polyline(dc, points_, n + 1);
  else if (mode == 1)
    Polyline(dc, points_, n + 2);
  else
    Polygon(dc, points_, n + 2);
}

void DrawArea::drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                          double height, int image, int alignment) {
  TextLayout layout{};
  if (!textLayout(text, x, y, width, height, layout)) return;
  selectContext(*gc);
  selectFont(layout.charWidth, 0, font.chars());
  drawText(*gc, text, layout, image, alignment);
}

void DrawArea::drawText(CppGC* gc, const String& text, const TextLayout& layout, int image, int alignment) {
  HDC dc = wdc_->hdc;
  const int n = static_cast<int>(text.length());
  UINT align = TA_LEFT;
  int x = layout.anchorX;
  switch ((alignment >> 4) & 0xF) {
    case 1: align = TA_CENTER; x = layout.middleX; break;
    case 2: align = TA_RIGHT; x += layout.boxWidth; break;
    default: break;
  }
  int y = layout.anchorY;
  switch (alignment & 0xF) {
    case 1: {
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      align |= TA_TOP;
      y -= (layout.boxHeight + metrics.tmHeight) / 2;
      break;
    }
    case 2: align |= TA_TOP; y -= layout.boxHeight; break;
    case 3: align |= TA_BOTTOM; break;
    default: align |= TA_BASELINE; break;
  }
  SetTextAlign(dc, align);
  if (image) {
    if (printing_) {
      // Opaque text on paper is on white, whatever the screen's background.
      const COLORREF old = SetBkColor(dc, RGB(255, 255, 255));
      TextOutA(dc, x, y, text.chars(), n);
      SetBkColor(dc, old);
      return;
    }
    if (GetBkMode(dc) == TRANSPARENT) {
      SetBkMode(dc, OPAQUE);
      TextOutA(dc, x, y, text.chars(), n);
      SetBkMode(dc, TRANSPARENT);
      return;
    }
  }
  if (gc->fillStyle() == 2) {
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    GrayStringA(dc, wdc_->hBrush, nullptr, reinterpret_cast<LPARAM>(text.chars()), n, layout.anchorX,
                layout.anchorY - layout.boxHeight, 0, 0);
    return;
  }
  TextOutA(dc, x, y, text.chars(), n);
}

FloatPoint DrawArea::textExtent(CppGC**, const String& text, const String& font, double width, double height) {
  TextLayout layout{};
  if (!textLayout(text, 0, 0, width, height, layout)) return FloatPoint(0.0, height);
  DrawContextRecord& w = *wdc_;
  const bool measuring = w.hdc == nullptr;
  if (measuring) {
    // Outside a pass the off-screen DC is opened for the measurement alone.
    ensureMemoryDc();
    startPass(w.memoryDc);
  }
  // A text's extent depends on its font alone: a pen and brush made for it would cost a page
  // printed from a view some 4 % of its instructions and draw nothing.
  selectFont(layout.charWidth, 0, font.chars());
  SIZE size{};
  GetTextExtentPointA(w.hdc, text.chars(), static_cast<int>(text.length()), &size);
  if (measuring) {
    restoreDcObjects();
    w.hdc = nullptr;
    clearSelections();
  }
  return FloatPoint(mapping_->worldDXOf(size.cx), mapping_->worldDYOf(size.cy));
}

int DrawArea::beginAreaDraw(const RECT&) { return 0; }
void DrawArea::eraseIcon(class DrawIcon*, Drawer*) {}
void DrawArea::erase(CppGC**, class DrawIcon*, Drawer*) {}
void DrawArea::drawIcon(class DrawIcon*, Drawer*) {}

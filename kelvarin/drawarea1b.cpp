// DrawArea1Buffer: passes on the window's own DC (whole, or clipped to one area), single-object
// drawing and erasing, and exclusive-or text through a bitmap.
#include "kelvarin/drawarea1b.h"

#include "kelvarin/cppgc.h"
#include "kelvarin/drawicon.h"
#include "zun/error.h"
#include "zun/str.h"

QOR_DEFINE_CLASS(DrawArea1Buffer, DrawArea, 1, QOR_READERS(DrawArea1Buffer), nullptr)

namespace {

constexpr int kExclusiveOr = 6;
constexpr UINT kTextLine = DT_SINGLELINE | DT_NOPREFIX;

// The pixels a DC draws on: a window's client area, or a memory or printer DC's surface.
RECT deviceBounds(HDC dc) {
  RECT bounds{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  if (HWND window = WindowFromDC(dc)) GetClientRect(window, &bounds);
  return bounds;
}

}  // namespace

DrawArea1Buffer::DrawArea1Buffer(CppWidget* parent, const char* name, int managed) : DrawArea(parent, name, managed) {}

DrawArea1Buffer::DrawArea1Buffer() { illegalMethod("creator"); }

DrawArea1Buffer::~DrawArea1Buffer() {
  // A pass left open by an error gives the window its DC back.
  if (wdc().hdc && WindowFromDC(wdc().hdc) == getHWnd()) endDraw(1);
}

void DrawArea1Buffer::handleResize() {}

int DrawArea1Buffer::beginDraw(HDC hdc, int erase) {
  DrawContextRecord& w = wdc();
  if (hdc)
    QOR_ASSERT_TEXT(w.hdc == nullptr, "wdc->hdc == 0");
  else if (w.hdc)
    return 0;
  HDC dc = hdc ? hdc : GetDC(getHWnd());
  w.hdcDefaultPal = SelectPalette(dc, CppGC::getPalette(), FALSE);
  RealizePalette(dc);
  startPass(dc);
  // The DC starts as the default context would leave it; the pen RGB of 0 makes a pen at the
  // first primitive unless the default foreground is black, which the DC's own pen draws.
  setCurrentContext(CppGC::defaultContext());
  w.hBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  w.oldBrush = SelectObject(dc, w.hBrush);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  if (erase) eraseBackground(dc);
  if (hdc) CppGC::setBackgroundColor("white");
  return 1;
}

void DrawArea1Buffer::endDraw(int release) {
  DrawContextRecord& w = wdc();
  QOR_ASSERT_TEXT(w.hdc != nullptr, "wdc->hdc != 0");
  restoreDcObjects();
  SelectPalette(w.hdc, w.hdcDefaultPal, FALSE);
  w.hdcDefaultPal = nullptr;
  CppGC::setBackgroundColor("background");
  if (release) ReleaseDC(getHWnd(), w.hdc);
  w.hdc = nullptr;
  clearSelections();
}

int DrawArea1Buffer::beginAreaDraw(const RECT& area) {
  QOR_ASSERT_TEXT(wdc().hdc == nullptr, "wdc->hdc == 0");
  if (!getHWnd()) return 0;
  RECT client{};
  GetClientRect(getHWnd(), &client);
  RECT visible{};
  if (!IntersectRect(&visible, &area, &client)) return 0;
  beginDraw(nullptr, 0);
  // Clipped first, so that the erase and every object drawn stop at the area's edge.
  IntersectClipRect(wdc().hdc, visible.left, visible.top, visible.right, visible.bottom);
  eraseBackground(wdc().hdc);
  return 1;
}

template <typename Draw>
void DrawArea1Buffer::inPass(Draw draw) {
  if (!getHWnd()) return;
  const int opened = beginDraw(nullptr, 0);
  try {
    draw();
  } catch (...) {
    if (opened) endDraw(1);
    throw;
  }
  if (opened) endDraw(1);
}

void DrawArea1Buffer::drawIcon(class DrawIcon* icon, Drawer* drawer) {
  inPass([&] { icon->draw(drawer); });
}

void DrawArea1Buffer::eraseIcon(class DrawIcon* icon, Drawer* drawer) {
  inPass([&] { icon->erase(drawer); });
}

void DrawArea1Buffer::erase(CppGC** gc, class DrawIcon* icon, Drawer* drawer) {
  // The object may replace its context while drawing; the colours go back to the one changed.
  CppGC* changed = *gc;
  COLORREF savedRgb = 0;
  int savedIndex = -1;
  changed->useBackgroundAsForeground(savedRgb, savedIndex);
  try {
    icon->draw(drawer);
  } catch (...) {
    changed->restoreForeground(savedRgb, savedIndex);
    throw;
  }
  changed->restoreForeground(savedRgb, savedIndex);
}

void DrawArea1Buffer::drawString(CppGC** gc, const String& text, const String& font, double x, double y,
                                 double width, double height, int image, int alignment) {
  if ((*gc)->function() != kExclusiveOr) {
    DrawArea::drawString(gc, text, font, x, y, width, height, image, alignment);
    return;
  }
  TextLayout layout{};
  if (!textLayout(text, x, y, width, height, layout)) return;
  selectContext(*gc);
  selectFont(layout.charWidth, 0, font.chars());
  drawExclusiveOrText(text, layout, image, alignment);
}

// The text is drawn into a bitmap on black and inverted onto the window: black leaves the window
// as it is, so the same text drawn again restores it. It lands where plain text would.
void DrawArea1Buffer::drawExclusiveOrText(const String& text, const TextLayout& layout, int image, int alignment) {
  HDC windowDc = wdc().hdc;
  QOR_ASSERT_TEXT(windowDc != nullptr, "widHdc != 0");
  const int n = static_cast<int>(text.length());
  QOR_ASSERT_TEXT(n > 0, "sz > 0");
  HDC hdc = CreateCompatibleDC(windowDc);
  QOR_ASSERT_TEXT(hdc != nullptr, "hdc != 0");
  HGDIOBJ hfontOld = SelectObject(hdc, wdc().hFont);
  QOR_ASSERT_TEXT(hfontOld != nullptr, "hfontOld != 0");
  HPALETTE oldPalette = SelectPalette(hdc, CppGC::getPalette(), FALSE);
  RealizePalette(hdc);

  RECT box{0, 0, 0, 0};
  DrawTextA(hdc, text.chars(), n, &box, kTextLine | DT_CALCRECT);
  TEXTMETRICA metrics{};
  GetTextMetricsA(hdc, &metrics);
  int left = layout.anchorX;
  switch ((alignment >> 4) & 0xF) {
    case 1: left = layout.middleX - box.right / 2; break;
    case 2: left += layout.boxWidth - box.right; break;
    default: break;
  }
  int top = layout.anchorY;
  switch (alignment & 0xF) {
    case 1: top -= (layout.boxHeight + metrics.tmHeight) / 2; break;
    case 2: top -= layout.boxHeight; break;
    case 3: top -= metrics.tmHeight; break;
    default: top -= metrics.tmAscent; break;
  }
  // Only the part of the text that lands on the device gets a bitmap, however large the text.
  const RECT placed{left, top, left + box.right, top + box.bottom};
  const RECT bounds = deviceBounds(windowDc);
  RECT visible{};
  if (IntersectRect(&visible, &placed, &bounds)) {
    HBITMAP hbmBitmap = CreateCompatibleBitmap(windowDc, visible.right - visible.left, visible.bottom - visible.top);
    QOR_ASSERT_TEXT(hbmBitmap != nullptr, "hbmBitmap != 0");
    HGDIOBJ hbmOldBitmap = SelectObject(hdc, hbmBitmap);
    QOR_ASSERT_TEXT(hbmOldBitmap != nullptr, "hbmOldBitmap != 0");
    SetTextColor(hdc, GetTextColor(windowDc));
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, image ? GetBkColor(windowDc) : RGB(0, 0, 0));
    RECT shifted = box;
    OffsetRect(&shifted, left - visible.left, top - visible.top);
    DrawTextA(hdc, text.chars(), n, &shifted, kTextLine);
    BitBlt(windowDc, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top, hdc, 0, 0,
           SRCINVERT);
    HGDIOBJ hgdiobj = SelectObject(hdc, hbmOldBitmap);
    QOR_ASSERT_TEXT(hgdiobj == hbmBitmap, "hgdiobj == hbmBitmap");
    QOR_ASSERT_TEXT(DeleteObject(hbmBitmap), "ret");
  }
  HGDIOBJ hgdiobj = SelectObject(hdc, hfontOld);
  QOR_ASSERT_TEXT(hgdiobj != nullptr, "hgdiobj != 0");
  HPALETTE palette = SelectPalette(hdc, oldPalette, FALSE);
  QOR_ASSERT_TEXT(palette == CppGC::getPalette(), "hgdiobj == CppGC::getPalette()");
  QOR_ASSERT_TEXT(DeleteDC(hdc), "ret");
}

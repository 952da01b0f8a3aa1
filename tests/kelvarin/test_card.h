// A test card drawn through graphics contexts: every primitive, pen, brush, hatch, raster
// operation and text alignment, in colours realised in the contexts' palette.
#pragma once

#include <cstring>

#include "kelvarin/cppgc.h"
#include "platform/win32.h"

namespace card {

constexpr int kWidth = 336;
constexpr int kHeight = 216;

// The raster operation of each X function, which is how a context names it.
inline int rop2Of(int function) {
  static const int kModes[16] = {R2_BLACK,       R2_MASKPEN,   R2_MASKPENNOT,  R2_COPYPEN,
                                 R2_MASKNOTPEN,  R2_NOP,       R2_XORPEN,      R2_MERGEPEN,
                                 R2_NOTMERGEPEN, R2_NOTXORPEN, R2_NOT,         R2_MERGEPENNOT,
                                 R2_NOTCOPYPEN,  R2_MERGENOTPEN, R2_NOTMASKPEN, R2_WHITE};
  return kModes[function & 15];
}

// What a context draws with, selected into a DC while it lives: a pen of its line width and
// style, a solid or (fill style 2) cross-hatched brush, its raster operation, and its two colours
// as palette slots. Double dashes fill their gaps with the background colour.
class ContextTools {
 public:
  ContextTools(HDC dc, CppGC* gc) : dc_(dc) {
    CppGCColors* colors = gc->colors();
    if (colors->foregroundIndex < 0) colors->foregroundIndex = CppGC::paletteIndex(colors->foregroundRgb, dc);
    if (colors->backgroundIndex < 0) colors->backgroundIndex = CppGC::paletteIndex(colors->backgroundRgb, dc);
    const COLORREF foreground = PALETTEINDEX(colors->foregroundIndex);
    const COLORREF background = PALETTEINDEX(colors->backgroundIndex);
    pen_ = CreatePen(gc->lineStyle() == 0 ? PS_SOLID : PS_DASH, gc->lineWidth(), foreground);
    brush_ = gc->fillStyle() == 2 ? CreateHatchBrush(HS_DIAGCROSS, foreground) : CreateSolidBrush(foreground);
    oldPen_ = SelectObject(dc, pen_);
    oldBrush_ = SelectObject(dc, brush_);
    SetROP2(dc, rop2Of(gc->function()));
    SetTextColor(dc, foreground);
    SetBkColor(dc, background);
    SetBkMode(dc, gc->lineStyle() == 2 ? OPAQUE : TRANSPARENT);
  }
  ~ContextTools() {
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  ContextTools(const ContextTools&) = delete;
  ContextTools& operator=(const ContextTools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

inline CppGC* context() { return CppGC::defaultContext(); }

inline void drawCard(HDC dc) {
  SelectPalette(dc, CppGC::getPalette(), FALSE);
  RealizePalette(dc);
  {
    ContextTools paper(dc, context()->setForeground(Symbol("white")));
    Rectangle(dc, 0, 0, kWidth, kHeight);
  }
  // Pens: widths 0 to 4 in each line style.
  const char* const penColours[] = {"black", "red", "darkGreen"};
  for (int style = 0; style < 3; ++style)
    for (int width = 0; width < 5; ++width) {
      CppGC* gc = context()->setForeground(Symbol(penColours[style]))->setBackground(Symbol("yellow"));
      ContextTools tools(dc, gc->setLineStyle(style)->setLineWidth(width));
      const int y = 8 + style * 30 + width * 5;
      MoveToEx(dc, 8, y, nullptr);
      LineTo(dc, 100, y + 3);
    }
  // Primitives, outlined in one colour and filled solid or hatched in another.
  for (int fill = 0; fill < 2; ++fill) {
    CppGC* gc = context()->setForeground(Symbol(fill ? "midnightBlue" : "orange"))->setLineWidth(1)->setFillStyle(fill * 2);
    ContextTools tools(dc, gc);
    const int y = 8 + fill * 44;
    Rectangle(dc, 110, y, 150, y + 36);
    Ellipse(dc, 156, y, 196, y + 36);
    Pie(dc, 202, y, 242, y + 36, 242, y, 202, y);
    Arc(dc, 248, y, 288, y + 36, 288, y + 18, 248, y + 18);
    const POINT triangle[] = {{294, y + 36}, {314, y}, {330, y + 36}};
    Polygon(dc, triangle, 3);
  }
  {
    ContextTools tools(dc, context()->setForeground(Symbol("magenta"))->setLineWidth(2));
    const POINT zigzag[] = {{110, 100}, {130, 90}, {150, 100}, {170, 90}, {190, 100}};
    Polyline(dc, zigzag, 5);
  }
  // The sixteen raster operations over two stripes of colour.
  {
    ContextTools stripes(dc, context()->setForeground(Symbol("lightBlue")));
    Rectangle(dc, 8, 110, 328, 120);
  }
  {
    ContextTools stripes(dc, context()->setForeground(Symbol("brown")));
    Rectangle(dc, 8, 120, 328, 130);
  }
  for (int function = 0; function < 16; ++function) {
    ContextTools tools(dc, context()->setForeground(Symbol("grey50"))->setFunction(function));
    Rectangle(dc, 8 + function * 20, 106, 24 + function * 20, 134);
  }
  // Erasing by redrawing: a shape drawn twice with exclusive or leaves the card as it was.
  for (int pass = 0; pass < 2; ++pass) {
    ContextTools tools(dc, context()->setForeground(Symbol("cyan"))->setFunction(6));
    Ellipse(dc, 200, 88, 240, 104);
  }
  // Text in each horizontal and vertical alignment around a marked point.
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const UINT horizontal[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
  const UINT vertical[] = {TA_BASELINE, TA_TOP, TA_BOTTOM};
  const int rowY[] = {152, 160, 208};
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v) {
      const int x = 60 + h * 110, y = rowY[v];
      {
        // Opaque text (double dashes) on the middle row.
        CppGC* gc = context()->setForeground(Symbol("black"))->setBackground(Symbol("grey90"));
        ContextTools tools(dc, gc->setLineStyle(v == 1 ? 2 : 0));
        SetTextAlign(dc, horizontal[h] | vertical[v]);
        TextOutA(dc, x, y, "Gq Text", 7);
      }
      CppGC* red = context()->setForeground(Symbol("red"));
      ContextTools mark(dc, red);
      SetPixel(dc, x, y, PALETTEINDEX(red->colors()->foregroundIndex));
    }
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace card

// DefWindowProcA's WM_NCPAINT: frame, caption with its title and buttons, menu bar, client edge
// and scroll bars, drawn through the window's DC in the system colours.
#include "platform/paint/paint.h"
#include "platform/win32/gdi.h"
#include "platform/window/hooks.h"
#include "platform/window/nonclient.h"

namespace platform {
namespace {

// Paints the parts of a window outside its client area, from the rectangles nonClientLayout
// computes. defaultNonClientPaint works from the frame inwards through one window DC, whose origin
// is the window's outer corner, and hands the menu bar and scroll bars to hooks where these are
// set. An empty rectangle means the part is absent, so the helpers and branches test width or
// height before drawing.
void fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// One pixel wide: the top and left sides in one colour, the bottom and right sides in another.
void edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  // The later strips win the shared corners: in a 10 by 10 box, pixels (9,0) and (0,9) take the
  // bottom-right colour.
  fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// A negative `by` grows the rectangle, which the client edge uses.
RECT inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

enum class Glyph { Close, Minimize, Maximize };

void captionButton(HDC dc, const RECT& box, Glyph glyph) {
  // An empty box stands for a button the window does not have.
  if (box.right <= box.left) return;
  fill(dc, box, COLOR_BTNFACE);
  edge(dc, box, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  edge(dc, inset(box, 1), COLOR_BTNFACE, COLOR_BTNSHADOW);
  const HPEN pen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ old = SelectObject(dc, pen);
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  switch (glyph) {
    case Glyph::Close:
      // Two strokes one pixel apart make the cross thicker. LineTo leaves out its end point, so
      // with the centre at (10,10) the first falling stroke covers (6,7) to (12,13) and the rising
      // one (6,13) to (12,7).
      for (int d = 0; d < 2; ++d) {
        line(dc, cx - 4 + d, cy - 3, cx + 3 + d, cy + 4);
        line(dc, cx - 4 + d, cy + 3, cx + 3 + d, cy - 4);
      }
      break;
    case Glyph::Minimize:
      fill(dc, RECT{cx - 4, cy + 2, cx + 2, cy + 4}, COLOR_BTNTEXT);
      break;
    case Glyph::Maximize: {
      const RECT frame{cx - 5, cy - 4, cx + 4, cy + 4};
      FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNTEXT));
      // A second row under the top side gives the little window its title bar.
      fill(dc, RECT{frame.left, frame.top + 1, frame.right, frame.top + 2}, COLOR_BTNTEXT);
      break;
    }
  }
  // The pen must leave the DC before it is deleted, since GDI does not delete a selected pen
  // properly.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paintFrame(HDC dc, const Window& w, int frame) {
  const RECT outer{0, 0, w.width(), w.height()};
  if (frame == 1) {
    FrameRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
    return;
  }
  const int band = (w.style & WS_THICKFRAME) ? (w.captionActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                              : COLOR_BTNFACE;
  // Rings 0 and 1 belong to the two edges drawn below, so a frame of 4 fills rings 2 and 3, and a
  // frame of 2 has no band.
  for (int i = 2; i < frame; ++i) {
    const RECT ring = inset(outer, i);
    FrameRect(dc, &ring, GetSysColorBrush(band));
  }
  edge(dc, outer, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  edge(dc, inset(outer, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

void paintCaption(HDC dc, const Window& w, const NonClientLayout& l) {
  fill(dc, l.caption, w.captionActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  RECT text = l.caption;
  // The title starts two pixels after the system menu box, or after the caption's left side
  // without one.
  text.left = (l.systemMenuBox.right > l.systemMenuBox.left ? l.systemMenuBox.right : l.caption.left) + 2;
  // Ends the title two pixels before the leftmost button present: with buttons at 150, 166 and 182
  // the first sets the limit to 148 and the others no longer change it.
  for (const RECT& box : {l.minimizeBox, l.maximizeBox, l.closeBox})
    if (box.right > box.left && box.left < text.right) text.right = box.left - 2;
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // Keeps the caption colour visible behind the letters.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(w.captionActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, oldFont);
  captionButton(dc, l.minimizeBox, Glyph::Minimize);
  captionButton(dc, l.maximizeBox, Glyph::Maximize);
  captionButton(dc, l.closeBox, Glyph::Close);
}

}  // namespace

void defaultNonClientPaint(HWND window) {
  Window* w = findWindow(window);
  if (!w) return;
  const NonClientLayout l = nonClientLayout(*w);
  const int edgeWidth = (w->exStyle & WS_EX_CLIENTEDGE) ? 2 : (w->exStyle & WS_EX_STATICEDGE) ? 1 : 0;
  // Leaves before a DC is taken, so the single ReleaseDC at the end matches every GetWindowDC.
  if (l.frame == 0 && l.caption.right <= l.caption.left && edgeWidth == 0 && !(w->style & (WS_VSCROLL | WS_HSCROLL)))
    return;
  const HDC dc = GetWindowDC(window);
  if (l.frame > 0) paintFrame(dc, *w, l.frame);
  if (l.caption.right > l.caption.left) paintCaption(dc, *w, l);
  if (l.menuBar.right > l.menuBar.left) {
    if (windowHooks().paintMenuBar)
      windowHooks().paintMenuBar(window, w->menu, dc, l.menuBar);
    else
      fill(dc, l.menuBar, COLOR_MENU);
  }
  if (edgeWidth > 0) {
    // The edge encloses the client area together with its scroll bars: a client ending at 300 with
    // a vertical bar ending at 316 and an edge of 2 gives an outer right side of 318.
    RECT outer = w->client;
    if (l.verticalScroll.right > l.verticalScroll.left) outer.right = l.verticalScroll.right;
    if (l.horizontalScroll.bottom > l.horizontalScroll.top) outer.bottom = l.horizontalScroll.bottom;
    outer = inset(outer, -edgeWidth);
    edge(dc, outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edgeWidth == 2) edge(dc, inset(outer, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (w->style & (WS_VSCROLL | WS_HSCROLL)) {
    if (windowHooks().paintScrollBars) {
      windowHooks().paintScrollBars(window, dc, l.verticalScroll, l.horizontalScroll);
    } else {
      if (l.verticalScroll.right > l.verticalScroll.left) fill(dc, l.verticalScroll, COLOR_SCROLLBAR);
      if (l.horizontalScroll.bottom > l.horizontalScroll.top) fill(dc, l.horizontalScroll, COLOR_SCROLLBAR);
    }
    // The corner between the two bars is filled here even when a hook paints the bars.
    if (l.sizeBox.right > l.sizeBox.left) fill(dc, l.sizeBox, COLOR_BTNFACE);
  }
  ReleaseDC(window, dc);
}

}  // namespace platform

// Menu text, check marks, arrows and separators drawn with the GDI calls.
#include "platform/menu/menu_paint.h"

#include "platform/win32/gdi.h"
#include "platform/win32/user.h"

namespace platform {
namespace {

// Turns menu items into pixel widths and paints them. The measuring functions and the painters
// select the same stock font, so the text fits the rectangles computed from those widths. The bar
// is laid out afresh at each paint, while a popup is painted from a layout its caller measured
// earlier. The painters put back the font they replaced, but leave the DC's text colour and
// background mode changed.
constexpr int kBarPadding = 8;

// The label's width as drawn: "&" marks are not shown.
int labelWidth(HDC dc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT sizes the rectangle to the text and draws nothing. Without DT_NOPREFIX the "&"
  // marks add no width, just as when the label is painted.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

int textWidth(HDC dc, const std::string& text) {
  SIZE s{0, 0};
  // Every character counts here, "&" included, which matches the DT_NOPREFIX drawing of
  // accelerators.
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s.cx;
}

// A memory DC with the menu font selected, deleted when it goes. Measuring draws nothing, so it
// needs no surface: a screen DC would make the screen-sized desktop surface on the first window.
class MenuFontDC {
 public:
  // Fields are initialized in declaration order, so dc_ has to stay declared before old_: the font
  // is selected into the finished DC.
  MenuFontDC() : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT))) {}
  ~MenuFontDC() {
    // The former font goes back before the DC is deleted; the stock font needs no deletion.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  // A copy would delete the same DC twice.
  MenuFontDC(const MenuFontDC&) = delete;
  MenuFontDC& operator=(const MenuFontDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

int textColourOf(const MenuItem& item, bool highlighted) {
  // Grayed wins over highlighted, so a lit grayed item keeps its gray text on the highlight
  // background.
  if (item.flags & MF_GRAYED) return COLOR_GRAYTEXT;
  return highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

void drawCheck(HDC dc, const RECT& item, COLORREF colour) {
  const int cx = item.left + kCheckColumn / 2, cy = (item.top + item.bottom) / 2;
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  // Two passes one pixel apart thicken the tick. In a row at left 0 from 0 to 20, the first pass
  // goes from (5, 9) over (8, 12) towards (14, 6).
  for (int dy = 0; dy < 2; ++dy) {
    MoveToEx(dc, cx - 4, cy - 1 + dy, nullptr);
    LineTo(dc, cx - 1, cy + 2 + dy);
    LineTo(dc, cx + 5, cy - 4 + dy);
  }
  // A pen must not be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawArrow(HDC dc, const RECT& item, COLORREF colour) {
  // Centres a triangle four pixels wide in the arrow column: a right edge of 172 gives x = 161 and
  // the tip at 165.
  const int x = item.right - kArrowColumn / 2 - 2, cy = (item.top + item.bottom) / 2;
  const POINT points[] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
  const HBRUSH brush = CreateSolidBrush(colour);
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace

std::vector<int> barItemWidths(const Menu& menu) {
  MenuFontDC font;
  std::vector<int> widths;
  for (const MenuItem& item : menu.items) widths.push_back(labelWidth(font.dc(), labelOf(item.text)) + 2 * kBarPadding);
  return widths;
}

PopupLayout measurePopup(const Menu& menu) {
  MenuFontDC font;
  std::vector<PopupItemSize> sizes;
  for (const MenuItem& item : menu.items) {
    PopupItemSize s;
    s.separator = item.isSeparator();
    if (!s.separator) {
      s.labelWidth = labelWidth(font.dc(), labelOf(item.text));
      s.acceleratorWidth = textWidth(font.dc(), acceleratorOf(item.text));
    }
    // Separators are pushed too, with zero widths, so that sizes and menu items keep the same
    // indices.
    sizes.push_back(s);
  }
  return layoutPopup(sizes, GetSystemMetrics(SM_CYMENU));
}

void paintBar(HDC dc, const Menu& menu, const RECT& bar) {
  fill(dc, bar, COLOR_MENU);
  const std::vector<RECT> items = layoutBar(barItemWidths(menu), bar.right - bar.left, GetSystemMetrics(SM_CYMENU));
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const bool lit = static_cast<int>(i) == menu.highlighted;
    RECT r = items[i];
    // layoutBar counts from 0, 0; this moves the item to the bar's place in the DC.
    OffsetRect(&r, bar.left, bar.top);
    // Lines only go downwards, so once one item passes the bottom of the bar, all later ones do
    // too.
    if (r.bottom > bar.bottom) break;
    if (lit) fill(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(textColourOf(item, lit)));
    const std::string label = labelOf(item.text);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, oldFont);
}

void paintPopup(HDC dc, const Menu& menu, const PopupLayout& layout, int highlighted) {
  fill(dc, RECT{0, 0, layout.width, layout.height}, COLOR_MENU);
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  // The layout comes from the caller, so its item count is not taken to match the menu's.
  for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const RECT& r = layout.items[i];
    if (item.isSeparator()) {
      // A dark row above a light one makes a groove: a separator from 40 to 48 has its middle at
      // 44 and fills rows 43 and 44.
      const int mid = (r.top + r.bottom) / 2;
      fill(dc, RECT{r.left + 1, mid - 1, r.right - 1, mid}, COLOR_BTNSHADOW);
      fill(dc, RECT{r.left + 1, mid, r.right - 1, mid + 1}, COLOR_BTNHIGHLIGHT);
      continue;
    }
    const bool lit = static_cast<int>(i) == highlighted;
    if (lit) fill(dc, r, COLOR_HIGHLIGHT);
    const COLORREF colour = GetSysColor(textColourOf(item, lit));
    SetTextColor(dc, colour);
    const std::string label = labelOf(item.text), accelerator = acceleratorOf(item.text);
    RECT text{layout.labelLeft, r.top, layout.acceleratorLeft, r.bottom};
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accelerator.empty()) {
      // Accelerators are right-aligned and stop short of the arrow column.
      RECT right{layout.acceleratorLeft, r.top, r.right - kArrowColumn, r.bottom};
      DrawTextA(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &right,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if (item.flags & MF_CHECKED) drawCheck(dc, r, colour);
    if (item.isPopup()) drawArrow(dc, r, colour);
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform

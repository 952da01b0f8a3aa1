// The look of the "button" control: 3-D push buttons (a thicker frame for the default one), check
// box and radio marks, group-box frames, grayed text when disabled and the focus rectangle.
#include <algorithm>
#include <string>

#include "platform/controls/button_control.h"
#include "platform/controls/control_common.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/text_layout.h"

namespace platform::controls {
namespace {

// Paints a button from its style, text and ButtonState. paintButton reads the style and text,
// selects the font, lets buttonKind choose one painter and then puts the old font back. Each
// painter first asks the parent for colours, which may set the DC's text colour, so the gray of a
// disabled control has to be set after that. drawLabel answers the area its text covers, around
// which paintCheck puts the focus rectangle. windowText gives its buffer one extra char for the
// NUL that GetWindowTextA writes, then trims to the length copied.
std::string windowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
  const int got = GetWindowTextA(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(std::max(0, got)));
  return text;
}

// Draws the label in `area`, centred vertically; answers the rectangle the text covers.
RECT drawLabel(HDC dc, const std::string& text, const RECT& area, UINT horizontal, DWORD style) {
  RECT measured = area;
  UINT format = horizontal;
  if (style & BS_MULTILINE) {
    format |= DT_WORDBREAK;
    // DT_VCENTER works for single lines only, so wrapped text is measured first and centred by
    // hand: 26 pixels of text in an area from 10 to 50 start at 10 + (40 - 26) / 2 = 17.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    RECT placed{area.left, area.top + (area.bottom - area.top - height) / 2, area.right, 0};
    placed.bottom = placed.top + height;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &placed, format);
    measured = RECT{measured.left, placed.top, measured.right, placed.bottom};
  } else {
    format |= DT_SINGLELINE | DT_VCENTER;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    RECT placed = area;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &placed, format);
    const int width = measured.right - measured.left, height = measured.bottom - measured.top;
    // Works out where DrawTextA put the text: 40 pixels centred in an area from 0 to 100 cover 30
    // to 70.
    int left = area.left;
    if (horizontal & DT_CENTER) left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    measured = RECT{left, top, left + width, top + height};
  }
  return measured;
}

void paintPush(HWND window, HDC dc, const ButtonState& s, const std::string& text, DWORD style) {
  // Asked as on the platform, but push buttons always keep the system colours.
  askParentColours(window, dc, WM_CTLCOLORBTN);
  RECT r;
  GetClientRect(window, &r);
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The default button's frame takes one pixel, so the edge, face and label all move in by one.
    r = inset(r, 1);
  }
  // The 3-D edge is two pixels wide, hence the inset of 2 here and for the label.
  fillSysColour(dc, inset(r, 2), COLOR_BTNFACE);
  if (s.pushed)
    drawSunkenEdge(dc, r);
  else
    drawRaisedEdge(dc, r);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT textArea = inset(r, 2);
  // Only the label shifts with a press; the focus rectangle stays in place.
  if (s.pushed) OffsetRect(&textArea, 1, 1);
  drawLabel(dc, text, textArea, DT_CENTER, style);
  if (s.focused) drawFocusRect(dc, inset(r, 3));
}

void paintCheckMark(HDC dc, const RECT& box, const ButtonState& s, bool enabled) {
  drawSunkenEdge(dc, box);
  const RECT inside = inset(box, 2);
  // An indeterminate box gets the button face behind its mark, and a shadow-coloured mark below,
  // which sets it apart from a checked one.
  const bool dim = s.pushed || !enabled || s.check == BST_INDETERMINATE;
  fillSysColour(dc, inside, dim ? COLOR_BTNFACE : COLOR_WINDOW);
  if (s.check == BST_UNCHECKED) return;
  const int colour = s.check == BST_INDETERMINATE ? COLOR_BTNSHADOW : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  const int size = inside.right - inside.left;
  // Centres the 7 x 7 mark: a box of 13 leaves 9 inside its edge, so the mark starts (9 - 7) / 2 =
  // 1 pixel in.
  drawCheckMark(dc, inside.left + (size - 7) / 2, inside.top + (size - 7) / 2, GetSysColor(colour));
}

void paintRadioMark(HDC dc, const RECT& box, const ButtonState& s, bool enabled) {
  const HPEN pen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(s.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
  Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
  if (s.check != BST_UNCHECKED) {
    // For a box from 0 to 13 the centre is 6, and the dot's bounds run from 4 to 8.
    const int cx = (box.left + box.right - 1) / 2, cy = (box.top + box.bottom - 1) / 2;
    const HBRUSH dot = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    const HPEN dotPen = CreatePen(PS_SOLID, 0, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SelectObject(dc, dotPen);
    SelectObject(dc, dot);
    Ellipse(dc, cx - 2, cy - 2, cx + 2, cy + 2);
    // A pen must not be deleted while selected, so the outer pen goes back first. The brushes come
    // from GetSysColorBrush, belong to the system and are not deleted.
    SelectObject(dc, pen);
    DeleteObject(dotPen);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void paintCheck(HWND window, HDC dc, const ButtonState& s, const std::string& text, DWORD style) {
  const HBRUSH brush = askParentColours(window, dc, WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(window, &client);
  // The whole client area is filled here because WM_ERASEBKGND erases nothing.
  FillRect(dc, &client, brush);
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const CheckLayout layout = checkLayout(style, client);
  if (buttonKind(style) == ButtonKind::Radio)
    paintRadioMark(dc, layout.mark, s, enabled);
  else
    paintCheckMark(dc, layout.mark, s, enabled);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const RECT covered = drawLabel(dc, text, layout.text, DT_LEFT, style);
  // The rectangle sits one pixel outside the text, clipped to the client area; a button without
  // text shows none.
  if (s.focused && !text.empty()) drawFocusRect(dc, intersect(inset(covered, -1), client));
}

void paintGroupBox(HWND window, HDC dc, const std::string& text) {
  const HBRUSH brush = askParentColours(window, dc, WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(window, &client);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  RECT frame = client;
  // The top line runs through the middle of the caption: a text height of 16 puts it 8 pixels
  // down.
  frame.top += metrics.tmHeight / 2;
  drawEdge(dc, RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  // Offset by one pixel from the shadow rectangle, the highlight makes the frame look like an
  // etched groove. The area within it is left unpainted.
  drawEdge(dc, RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT);
  if (text.empty()) return;
  RECT label{client.left + metrics.tmAveCharWidth, client.top, client.right - metrics.tmAveCharWidth, client.top};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
  // Two pixels are added on each side of the caption. The fill has to come after the edges, to
  // break the top line, and before the text.
  const RECT gap{label.left - 2, label.top, std::min(label.right + 2, client.right), label.bottom};
  FillRect(dc, &gap, brush);
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_LEFT);
}

}  // namespace

// The floor of 8 leaves some room inside the two-pixel edges.
int checkMarkSize() { return std::max(8, GetSystemMetrics(SM_CXMENUCHECK)); }

CheckLayout checkLayout(DWORD style, const RECT& client) {
  const int size = checkMarkSize();
  // In a client area of 100 x 20 with a mark of 13, top is (20 - 13) / 2 = 3. The mark spans 0 to
  // 13 and the text starts at 17; with BS_LEFTTEXT the mark spans 87 to 100 and the text ends at
  // 83.
  const int top = client.top + (client.bottom - client.top - size) / 2;
  CheckLayout l;
  if (style & BS_LEFTTEXT) {
    l.mark = RECT{client.right - size, top, client.right, top + size};
    l.text = RECT{client.left, client.top, l.mark.left - 4, client.bottom};
  } else {
    l.mark = RECT{client.left, top, client.left + size, top + size};
    l.text = RECT{l.mark.right + 4, client.top, client.right, client.bottom};
  }
  return l;
}

void paintButton(HWND window, HDC dc, const ButtonState& s) {
  const DWORD style = styleOf(window);
  const std::string text = windowText(window);
  const HGDIOBJ oldFont = selectFont(dc, s.font);
  switch (buttonKind(style)) {
    case ButtonKind::Push: paintPush(window, dc, s, text, style); break;
    case ButtonKind::Check:
    case ButtonKind::Radio: paintCheck(window, dc, s, text, style); break;
    case ButtonKind::GroupBox: paintGroupBox(window, dc, text); break;
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform::controls

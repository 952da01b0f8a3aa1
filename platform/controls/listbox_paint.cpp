// The look of the "listbox" control: its items on the colours of WM_CTLCOLORLISTBOX, tabs expanded
// at the tab stops (LBS_USETABSTOPS), selected items in the highlight colours, and the focus
// rectangle around the caret item while the list has the focus.
#include <algorithm>

#include "platform/controls/control_common.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/listbox_state.h"

namespace platform::controls {

namespace {
// Item text starts this far in from the left edge.
constexpr int kTextIndent = 2;

HBRUSH listBackground(HWND window, HDC dc) { return askParentColours(window, dc, WM_CTLCOLORLISTBOX); }
}  // namespace

void paintList(HWND window, HDC dc, const RECT& update, const ListState& s) {
  RECT client;
  GetClientRect(window, &client);
  const HGDIOBJ oldFont = selectFont(dc, s.font.font);
  const HBRUSH background = listBackground(window, dc);
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const TabStops* tabs = (styleOf(window) & LBS_USETABSTOPS) ? &s.tabs : nullptr;
  SetBkMode(dc, TRANSPARENT);
  const int h = s.itemHeight;
  const int first = s.top + std::max(0, static_cast<int>(update.top) / h);
  int y = (first - s.top) * h;
  for (int i = first; i < s.count() && y < update.bottom; ++i, y += h) {
    const RECT row{0, y, client.right, y + h};
    const bool selected = isSelected(s, i);
    if (selected)
      fillSysColour(dc, row, COLOR_HIGHLIGHT);
    else
      FillRect(dc, &row, background);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    const std::string& item = s.items[static_cast<size_t>(i)].text;
    drawLineRun(dc, s.font, item.c_str(), 0, static_cast<int>(item.size()), kTextIndent - s.xOffset, y, tabs);
  }
  const RECT rest{0, std::max<LONG>(y, 0), client.right, client.bottom};
  if (!isEmptyRect(rest)) FillRect(dc, &rest, background);
  if (s.focused) {
    const int caretY = (s.caret - s.top) * h;
    drawFocusRect(dc, RECT{0, caretY, client.right, caretY + h});
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform::controls

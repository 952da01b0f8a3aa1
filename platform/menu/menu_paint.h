// Measuring and drawing menu bars and popup menus with the layer's GDI.
#pragma once

#include <vector>

#include "platform/menu/menu.h"
#include "platform/menu/menu_geometry.h"

namespace platform {

// Bar items: the label's width with padding on both sides.
std::vector<int> barItemWidths(const Menu& menu);
PopupLayout measurePopup(const Menu& menu);

// `bar` in the DC's coordinates; the highlighted item is the menu's own `highlighted`.
void paintBar(HDC dc, const Menu& menu, const RECT& bar);
void paintPopup(HDC dc, const Menu& menu, const PopupLayout& layout, int highlighted);

}  // namespace platform

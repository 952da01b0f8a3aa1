// Pure layout of menu bars and popups.
#include "platform/menu/menu_geometry.h"

#include <algorithm>

namespace platform {

// Works out rectangles and indices from plain numbers, without touching a window or device
// context. Rectangles are pushed in item order, separators included, so an index from the hit test
// is also an index into the menu. layoutBar wraps before placing an item, and only once x has
// moved: widths 60, 50 and 40 on a bar 100 wide give one item, then two on the next line.
std::vector<RECT> layoutBar(const std::vector<int>& itemWidths, int barWidth, int lineHeight) {
  std::vector<RECT> out;
  int x = 0, y = 0;
  for (int w : itemWidths) {
    if (x > 0 && x + w > barWidth) {
      x = 0;
      y += lineHeight;
    }
    out.push_back(RECT{x, y, x + w, y + lineHeight});
    x += w;
  }
  return out;
}

int barHeightOf(const std::vector<RECT>& items, int lineHeight) {
  int bottom = lineHeight;
  for (const RECT& r : items) bottom = std::max<int>(bottom, r.bottom);
  return bottom;
}

PopupLayout layoutPopup(const std::vector<PopupItemSize>& items, int itemHeight) {
  PopupLayout l;
  int label = 0, accelerator = 0;
  for (const PopupItemSize& s : items) {
    if (s.separator) continue;
    label = std::max(label, s.labelWidth);
    accelerator = std::max(accelerator, s.acceleratorWidth);
  }
  l.labelLeft = kCheckColumn;
  // The gap counts only when some item has an accelerator: labels up to 80 and accelerators up to
  // 40 put this at 18 + 80 + 16 = 114, and the width at 172.
  l.acceleratorLeft = kCheckColumn + label + (accelerator > 0 ? kAcceleratorGap : 0);
  l.width = l.acceleratorLeft + accelerator + kArrowColumn;
  int y = 0;
  for (const PopupItemSize& s : items) {
    const int h = s.separator ? kSeparatorHeight : itemHeight;
    l.items.push_back(RECT{0, y, l.width, y + h});
    y += h;
  }
  l.height = y;
  return l;
}

namespace {

// One axis of placePopup: from `start` with `size` on a screen of `extent`, flipped to end at
// `before` when it does not fit and that is allowed.
int placeAlong(int start, int size, bool canFlip, int before, int extent) {
  if (start + size <= extent) return std::max(0, start);
  // Size 150 from 700 does not fit an extent of 800; with `before` at 690 it starts at 540.
  if (canFlip && before - size >= 0) return before - size;
  // Something larger than the screen starts at 0, so its beginning stays visible.
  return std::max(0, extent - size);
}

}  // namespace

POINT placePopup(POINT at, int width, int height, const RECT& exclude, int screenWidth, int screenHeight) {
  return POINT{placeAlong(at.x, width, true, exclude.left, screenWidth),
               placeAlong(at.y, height, exclude.bottom > exclude.top, exclude.top, screenHeight)};
}

int itemAt(const std::vector<RECT>& items, POINT p) {
  for (size_t i = 0; i < items.size(); ++i) {
    const RECT& r = items[i];
    // Right and bottom edges are excluded, so a point on a shared edge belongs to one item.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

int nextSelectable(const std::vector<bool>& selectable, int from, int step) {
  const int n = static_cast<int>(selectable.size());
  if (n == 0) return -1;
  int i = from < 0 ? (step > 0 ? -1 : n) : from;
  for (int tries = 0; tries < n; ++tries) {
    // In C++ % keeps the sign, hence the second + n: from 0 with step -1 and n = 3 this gives 2.
    i = ((i + step) % n + n) % n;
    if (selectable[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

}  // namespace platform

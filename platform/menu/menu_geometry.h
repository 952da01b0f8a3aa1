// Where menu items lie: pure layout of the bar and of popups, and which item is at a point.
#pragma once

#include <vector>

#include "platform/win32/types.h"

namespace platform {

// Bar items from left to right, wrapping to a new line of `lineHeight` when an item would pass
// `barWidth` (an item wider than the bar gets a line of its own). Rectangles in bar coordinates.
std::vector<RECT> layoutBar(const std::vector<int>& itemWidths, int barWidth, int lineHeight);
// The bar's height for that layout: one line at least.
int barHeightOf(const std::vector<RECT>& items, int lineHeight);

struct PopupItemSize {
  bool separator = false;
  int labelWidth = 0;
  int acceleratorWidth = 0;
};

struct PopupLayout {
  int width = 0;   // the inside of the popup window (its border comes on top)
  int height = 0;
  std::vector<RECT> items;  // popup client coordinates
  int labelLeft = 0;        // after the check-mark column
  int acceleratorLeft = 0;  // where the accelerator column starts
};

// Items one below the other, `itemHeight` high (separators kSeparatorHeight), as wide as the
// widest label plus the widest accelerator, with a check-mark column on the left and room for a
// submenu arrow on the right.
constexpr int kSeparatorHeight = 8;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 18;
constexpr int kAcceleratorGap = 16;
PopupLayout layoutPopup(const std::vector<PopupItemSize>& items, int itemHeight);

// The outer top-left corner of a popup `width` x `height` meant to open at `at` (screen), kept clear
// of `exclude` (the title or item it opens from): where it does not fit on the screen after `at`, it
// goes before `exclude` (left of it, or above it when `exclude` has a height) if that fits, else it
// is moved just enough to lie on the screen.
POINT placePopup(POINT at, int width, int height, const RECT& exclude, int screenWidth, int screenHeight);

// The index of the rectangle that holds the point, or -1.
int itemAt(const std::vector<RECT>& items, POINT point);
// From `from`, the next index (step +1 or -1, wrapping) whose `selectable` is true; -1 when none is.
// `from` -1 starts before the first (or after the last for step -1).
int nextSelectable(const std::vector<bool>& selectable, int from, int step);

}  // namespace platform

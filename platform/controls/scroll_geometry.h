// The state of one scroll bar and where its parts lie: the arrow buttons at both ends, the shaft
// and the thumb. Pure functions over a bar's rectangle and state, which the tests call directly.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

enum class ScrollPart { None, LowArrow, LowPage, Thumb, HighPage, HighArrow };

struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = ESB_ENABLE_BOTH;
  // A thumb drag is under way: the thumb shows trackPos.
  bool dragging = false;
  // The part held down, and whether the pointer is over it (its pressed look).
  ScrollPart pressed = ScrollPart::None;
  bool pressedShown = false;
};

// The largest position: max - (page - 1) when there is a page.
int maxScrollPos(const ScrollState& s);
// Whether the range is larger than the page (for a page of 0: whether the range is not empty).
bool scrollNeeded(const ScrollState& s);
// SetScrollInfo's rules: the fields named by fMask are taken, then the page is limited to the range
// and the position to min..maxScrollPos. Answers whether anything changed.
bool applyScrollInfo(ScrollState& s, const SCROLLINFO& info);
void readScrollInfo(const ScrollState& s, SCROLLINFO& info);

struct ScrollLayout {
  bool vertical = false;
  RECT bar{};
  RECT lowArrow{};
  RECT highArrow{};
  RECT shaft{};
  bool hasThumb = false;
  RECT thumb{};
  int shaftStart = 0;  // along the bar's axis
  int shaftLength = 0;
  int thumbStart = 0;  // along the axis; where the position point lies when there is no thumb
  int thumbLength = 0;
};

// The arrow buttons are SM_CYVSCROLL long on a vertical bar and SM_CXVSCROLL on a horizontal one
// (half the bar each when it is shorter than two); the thumb is page / (range + 1) of the shaft, at
// least SM_CYVTHUMB (SM_CXHTHUMB) and exactly that without a page; absent when nothing needs
// scrolling, when both arrows are disabled or when the shaft is shorter than the smallest thumb.
ScrollLayout scrollLayout(const RECT& bar, bool vertical, const ScrollState& s);
ScrollPart scrollPartAt(const ScrollLayout& layout, POINT point);
// The position a thumb whose start lies `offset` pixels into the shaft stands for.
int positionForThumbOffset(const ScrollLayout& layout, const ScrollState& s, int offset);
// The scroll code of a press on a part (SB_LINEUP, SB_PAGEUP, ...); -1 for the thumb and nothing.
int scrollCodeOf(ScrollPart part);

}  // namespace platform::controls

// The list box's selection rules, scrolling and scroll bars.
#include <algorithm>

#include "platform/controls/control_common.h"
#include "platform/controls/listbox_state.h"

namespace platform::controls {

// Holds the arithmetic between pixels and rows, the selection primitives, and the one path by
// which the view moves. The primitives alter only the state and answer whether it changed. Single
// selection lives in `current`, multiple and extended selection in the items' `selected` flags,
// and isSelected picks between them by style. ensureVisible goes through scrollListTo, which
// clamps, stores, repaints and then has the scroll bars brought up to date.
int visibleItemCount(int clientHeight, int itemHeight) { return std::max(1, clientHeight / std::max(1, itemHeight)); }

int itemAtY(int top, int itemHeight, int count, int y) {
  // Needs its own test, because division rounds towards zero: y = -5 with rows of 16 would give 0
  // and so hit the top item.
  if (y < 0) return -1;
  const int index = top + y / std::max(1, itemHeight);
  return index < count ? index : -1;
}

int listClientWidth(const ListState& s) { return clientWidth(s.window); }

int visibleItems(const ListState& s) { return visibleItemCount(clientHeight(s.window), s.itemHeight); }

bool isSelected(const ListState& s, int index) {
  if (index < 0 || index >= s.count()) return false;
  if (isMultiSelect(styleOf(s.window))) return s.items[static_cast<size_t>(index)].selected;
  return s.current == index;
}

// The index is not checked against the list, so -1 clears the selection in either mode.
bool selectOnly(ListState& s, int index) {
  if (styleOf(s.window) & LBS_NOSEL) return false;
  if (!isMultiSelect(styleOf(s.window))) {
    if (s.current == index) return false;
    s.current = index;
    return true;
  }
  bool changed = false;
  for (int i = 0; i < s.count(); ++i) {
    ListItem& item = s.items[static_cast<size_t>(i)];
    if (item.selected != (i == index)) {
      item.selected = i == index;
      changed = true;
    }
  }
  return changed;
}

bool selectRange(ListState& s, int from, int to, bool keepOthers) {
  if (from > to) std::swap(from, to);
  bool changed = false;
  // Visits the items outside the range too, so that a shrinking range deselects what it leaves,
  // unless `keepOthers` is set.
  for (int i = 0; i < s.count(); ++i) {
    ListItem& item = s.items[static_cast<size_t>(i)];
    const bool inRange = i >= from && i <= to;
    const bool wanted = inRange || (keepOthers && item.selected);
    if (item.selected != wanted) {
      item.selected = wanted;
      changed = true;
    }
  }
  return changed;
}

bool toggleItem(ListState& s, int index) {
  if (index < 0 || index >= s.count()) return false;
  s.items[static_cast<size_t>(index)].selected = !s.items[static_cast<size_t>(index)].selected;
  return true;
}

void invalidateList(ListState& s) { InvalidateRect(s.window, nullptr, FALSE); }

namespace {

// The largest top that still fills the view: 20 items with 8 visible give 12, and a list that fits
// gives 0.
int maxTop(const ListState& s) { return std::max(0, s.count() - visibleItems(s)); }
int maxXOffset(const ListState& s) { return std::max(0, s.horizontalExtent - listClientWidth(s)); }

}  // namespace

bool scrollListTo(ListState& s, int top, int xOffset) {
  top = std::clamp(top, 0, maxTop(s));
  xOffset = std::clamp(xOffset, 0, maxXOffset(s));
  if (top == s.top && xOffset == s.xOffset) return false;
  s.top = top;
  s.xOffset = xOffset;
  invalidateList(s);
  // Comes after the new position is stored, since the bars are set from the state.
  updateListScrollBars(s);
  return true;
}

void ensureVisible(ListState& s, int index) {
  if (index < 0) return;
  int top = s.top;
  if (index < top) top = index;
  // Scrolls just far enough to make the item the last whole row: with 5 rows visible, item 20
  // gives top 16.
  if (index >= top + visibleItems(s)) top = index - visibleItems(s) + 1;
  scrollListTo(s, top, s.xOffset);
}

void updateListScrollBars(ListState& s) {
  // SetScrollInfo can show or hide a bar and so resize the client area, whose messages may lead
  // back here; `updatingBars` stops that nesting.
  if (s.updatingBars || (!s.hasVerticalBar && !s.hasHorizontalBar)) return;
  s.updatingBars = true;
  const HWND window = s.window;
  const UINT keep = (styleOf(window) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  // Showing one bar narrows the room of the other: a few rounds settle both.
  for (int round = 0; round < 3; ++round) {
    RECT before;
    GetClientRect(window, &before);
    ListState* state = listState(window);
    // The window's state went away during the calls, and the flag with it, so there is nothing to
    // reset.
    if (!state) return;
    if (state->hasVerticalBar) {
      // The range's end is inclusive, hence count - 1. With 20 items and a page of 8, the furthest
      // position is 19 - 8 + 1 = 12, the same as maxTop.
      SCROLLINFO v{sizeof(SCROLLINFO),
                   SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                   0,
                   std::max(0, state->count() - 1),
                   static_cast<UINT>(visibleItems(*state)),
                   state->top,
                   0};
      SetScrollInfo(window, SB_VERT, &v, TRUE);
    }
    if ((state = listState(window)) == nullptr) return;
    if (state->hasHorizontalBar) {
      const int width = listClientWidth(*state);
      SCROLLINFO h{sizeof(SCROLLINFO),
                   SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                   0,
                   std::max(0, state->horizontalExtent - 1),
                   static_cast<UINT>(std::max(0, width)),
                   state->xOffset,
                   0};
      SetScrollInfo(window, SB_HORZ, &h, TRUE);
    }
    RECT after;
    GetClientRect(window, &after);
    // An unchanged client area means that no bar came or went, so the page sizes just set still
    // hold.
    if (EqualRect(&before, &after)) break;
  }
  if (ListState* state = listState(window)) state->updatingBars = false;
}

}  // namespace platform::controls

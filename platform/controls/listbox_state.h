// The "listbox" control: a list of text items with tab stops, single, multiple or extended
// selection, a caret item, scrolling (and the window's scroll bars when styled), keys and type-ahead.
// LBN_SELCHANGE and LBN_DBLCLK report the user's doings only. Its parts: listbox_control (the
// procedure and the LB_* messages), listbox_input (mouse, keys, scrolling) and listbox_paint.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/scroll_bars.h"
#include "platform/controls/text_layout.h"

namespace platform::controls {

struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;  // multiple and extended selection only
};

struct ListState {
  HWND window = nullptr;
  std::vector<ListItem> items;
  int current = -1;  // single selection: the selected item, -1 for none
  int caret = 0;     // the item with the focus rectangle
  int anchor = 0;    // extended selection: where Shift selects from
  int top = 0;
  int xOffset = 0;
  int horizontalExtent = 0;
  int itemHeight = 1;
  FontMeasure font;
  TabStops tabs;
  bool focused = false;
  // The left button is held with the mouse captured; the selection it changed is reported at the
  // release.
  bool tracking = false;
  bool changedByMouse = false;
  bool autoScrolling = false;
  bool updatingBars = false;
  bool fittingHeight = false;
  bool hasVerticalBar = false;
  bool hasHorizontalBar = false;
  WindowScrollBars bars;

  int count() const { return static_cast<int>(items.size()); }
};

ListState* listState(HWND window);

bool isMultiSelect(DWORD style);
// Whole items the client area shows (at least 1).
int visibleItemCount(int clientHeight, int itemHeight);
// The item at client height y, counting from `top`; -1 above the first and below the last.
int itemAtY(int top, int itemHeight, int count, int y);

// Selection changes, each answering whether the selection changed; the caller repaints and reports.
bool selectOnly(ListState& s, int index);
bool selectRange(ListState& s, int from, int to, bool keepOthers);
bool toggleItem(ListState& s, int index);
bool isSelected(const ListState& s, int index);

// Scrolling and the scroll bars.
void ensureVisible(ListState& s, int index);
bool scrollListTo(ListState& s, int top, int xOffset);
void updateListScrollBars(ListState& s);
void invalidateList(ListState& s);
int listClientWidth(const ListState& s);
int visibleItems(const ListState& s);

// Input (listbox_input.cpp).
constexpr UINT_PTR kListScrollTimerId = 0xFFF3;
constexpr UINT kListScrollInterval = 100;
LRESULT listLButtonDown(HWND window, WPARAM keys, LPARAM point, bool doubleClick);
LRESULT listMouseMove(HWND window, LPARAM point);
LRESULT listLButtonUp(HWND window);
LRESULT listCaptureChanged(HWND window);
LRESULT listTimer(HWND window, WPARAM id);
LRESULT listKeyDown(HWND window, WPARAM key);
LRESULT listChar(HWND window, WPARAM character);
LRESULT listScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void endListTracking(HWND window);

// Paint (listbox_paint.cpp): every pixel, so the control erases nothing in WM_ERASEBKGND.
void paintList(HWND window, HDC dc, const RECT& update, const ListState& s);

}  // namespace platform::controls

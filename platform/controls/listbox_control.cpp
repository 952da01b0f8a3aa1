// The "listbox" control's procedure, its LB_* messages, selection and scrolling.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/controls/control_common.h"
#include "platform/controls/controls.h"
#include "platform/controls/listbox_state.h"
#include "platform/controls/scroll_tracking.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window_class.h"

namespace platform::controls {
namespace {

// Runs a list box window: keeps the items, answers the LB_* messages and routes painting,
// scrolling, mouse and keyboard to helpers. listBoxProc creates the state at WM_NCCREATE, looks it
// up for later messages and drops it at WM_NCDESTROY. A single-selection list keeps its selection
// in `current`, a multi-selection one in the items' `selected` flags, with `caret` and `anchor`
// beside them. Adding or removing items first corrects these indexes, then calls afterItemsChanged
// for the scroll bars, the position and the repaint.
StateTable<ListState>& states() {
  // Created on first use and not destroyed at exit, so code that runs late in shutdown can still
  // look states up.
  static auto* table = new StateTable<ListState>;
  return *table;
}

const ModuleReset statesReset(ResetStage::ModuleState, [] { states().clear(); });

DWORD listStyle(const ListState& s) { return styleOf(s.window); }

// Read as an int, so a WPARAM of -1 is negative and refused.
bool validIndex(const ListState& s, WPARAM index) {
  return static_cast<int>(index) >= 0 && static_cast<int>(index) < s.count();
}

LRESULT onNcCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  // The state has to exist before WM_CREATE arrives, which listBoxProc would otherwise pass to the
  // default procedure.
  ListState& s = states().create(window);
  s.window = window;
  registerWindowScrollBars(window, &s.bars);
  return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
}

LRESULT onCreate(ListState& s) {
  const DWORD style = listStyle(s);
  s.hasVerticalBar = (style & WS_VSCROLL) != 0;
  s.hasHorizontalBar = (style & WS_HSCROLL) != 0;
  s.font = FontMeasure::of(nullptr);
  s.itemHeight = s.font.lineHeight();
  updateListScrollBars(s);
  return 0;
}

LRESULT onNcDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
  // The scroll bars live inside the state, so their registration is withdrawn before the state
  // goes.
  withdrawWindowScrollBars(window);
  states().destroy(window);
  return DefWindowProcA(window, WM_NCDESTROY, wParam, lParam);
}

// Without LBS_NOINTEGRALHEIGHT the list keeps to a whole number of items.
void fitHeight(ListState& s) {
  // SetWindowPos below sends WM_SIZE, which comes back here through onSize; the flag stops that
  // inner call.
  if ((listStyle(s) & LBS_NOINTEGRALHEIGHT) || s.fittingHeight) return;
  RECT client, outer;
  GetClientRect(s.window, &client);
  // With items of 16 and a client 100 high, 4 pixels are left over and the window loses them,
  // leaving 96. A list no higher than one item is left alone, so it does not shrink to nothing.
  const int extra = client.bottom % s.itemHeight;
  if (extra == 0 || client.bottom <= s.itemHeight) return;
  GetWindowRect(s.window, &outer);
  s.fittingHeight = true;
  SetWindowPos(s.window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (ListState* again = listState(s.window)) again->fittingHeight = false;
}

LRESULT onSize(HWND window) {
  ListState* s = listState(window);
  if (!s) return 0;
  fitHeight(*s);
  // The resize in fitHeight runs other code, which may have destroyed the window.
  if ((s = listState(window)) == nullptr) return 0;
  updateListScrollBars(*s);
  scrollListTo(*s, s->top, s->xOffset);
  invalidateList(*s);
  return 0;
}

LRESULT onSetFont(ListState& s, WPARAM font, LPARAM redraw) {
  s.font = FontMeasure::of(reinterpret_cast<HFONT>(font));
  s.itemHeight = s.font.lineHeight();
  updateListScrollBars(s);
  if (LOWORD(redraw)) invalidateList(s);
  return 0;
}

void afterItemsChanged(ListState& s) {
  updateListScrollBars(s);
  scrollListTo(s, s.top, s.xOffset);
  invalidateList(s);
}

int sortedPosition(const ListState& s, const char* text) {
  // upper_bound finds the first item greater than the text, so an equal one goes after those
  // already there: "pear" into "apple", "Pear" gives 2. The search relies on the items already
  // being in this order.
  const auto it = std::upper_bound(s.items.begin(), s.items.end(), text, [](const char* t, const ListItem& item) {
    return strcasecmp(t, item.text.c_str()) < 0;
  });
  return static_cast<int>(it - s.items.begin());
}

LRESULT insertItem(ListState& s, int index, const char* text) {
  s.items.insert(s.items.begin() + index, ListItem{text ? text : "", 0, false});
  // The selection stays on its item: 2 becomes 3 when something goes in at 2. No selection is -1,
  // below any index, and so stays.
  if (s.current >= index) ++s.current;
  // The first item of an empty list leaves caret and anchor at 0, where they now point at it.
  if (s.caret >= index && s.count() > 1) ++s.caret;
  if (s.anchor >= index && s.count() > 1) ++s.anchor;
  afterItemsChanged(s);
  return index;
}

LRESULT onDeleteString(ListState& s, WPARAM index) {
  if (!validIndex(s, index)) return LB_ERR;
  const int i = static_cast<int>(index);
  s.items.erase(s.items.begin() + i);
  if (s.current == i)
    s.current = -1;
  else if (s.current > i)
    --s.current;
  if (s.caret > i) --s.caret;
  if (s.anchor > i) --s.anchor;
  // A caret on the deleted item keeps its index, now that of the next item. If it was the last of
  // 5, 4 becomes 3; an emptied list gives 0, not -1.
  s.caret = std::clamp(s.caret, 0, std::max(0, s.count() - 1));
  s.anchor = std::clamp(s.anchor, 0, std::max(0, s.count() - 1));
  afterItemsChanged(s);
  return s.count();
}

LRESULT onResetContent(ListState& s) {
  s.items.clear();
  s.current = -1;
  s.caret = s.anchor = 0;
  s.top = 0;
  afterItemsChanged(s);
  return 0;
}

LRESULT onSetCurSel(ListState& s, WPARAM index) {
  if (isMultiSelect(listStyle(s))) return LB_ERR;
  // -1 clears the selection and answers LB_ERR although nothing failed, as the Windows message
  // does.
  if (static_cast<int>(index) == -1) {
    if (s.current != -1) invalidateList(s);
    s.current = -1;
    return LB_ERR;
  }
  if (!validIndex(s, index)) return LB_ERR;
  s.current = s.caret = static_cast<int>(index);
  ensureVisible(s, s.current);
  invalidateList(s);
  return s.current;
}

LRESULT onGetCurSel(const ListState& s) {
  // In a multi-selection list the answer is the caret item, selected or not. The caret is 0 in an
  // empty list too, so the count is checked.
  if (isMultiSelect(listStyle(s))) return s.count() > 0 ? s.caret : LB_ERR;
  return s.current;
}

LRESULT onSetSel(ListState& s, WPARAM select, LPARAM index) {
  if (!isMultiSelect(listStyle(s))) return LB_ERR;
  // -1 means the whole list, and then caret and anchor stay put.
  if (static_cast<int>(index) == -1) {
    for (ListItem& item : s.items) item.selected = select != 0;
  } else {
    if (!validIndex(s, static_cast<WPARAM>(index))) return LB_ERR;
    s.items[static_cast<size_t>(index)].selected = select != 0;
    if (select) s.caret = s.anchor = static_cast<int>(index);
  }
  invalidateList(s);
  return LB_OKAY;
}

LRESULT onSelItemRange(ListState& s, int first, int last, bool select) {
  if (!isMultiSelect(listStyle(s))) return LB_ERR;
  if (first > last) std::swap(first, last);
  first = std::max(0, first);
  // Ends outside the list are cut off: 8 to 20 in a list of 10 changes 8 and 9. A range wholly
  // outside changes nothing and still answers LB_OKAY.
  last = std::min(last, s.count() - 1);
  for (int i = first; i <= last; ++i) s.items[static_cast<size_t>(i)].selected = select;
  invalidateList(s);
  return LB_OKAY;
}

LRESULT onGetSelCount(const ListState& s) {
  if (!isMultiSelect(listStyle(s))) return LB_ERR;
  return std::count_if(s.items.begin(), s.items.end(), [](const ListItem& item) { return item.selected; });
}

LRESULT onGetSelItems(const ListState& s, WPARAM capacity, LPARAM out) {
  if (!isMultiSelect(listStyle(s))) return LB_ERR;
  auto* indices = reinterpret_cast<INT*>(out);
  int n = 0;
  // Stops at the capacity and writes nothing to a null array, so the answer is the number written,
  // which can be below the number selected.
  for (int i = 0; i < s.count() && n < static_cast<int>(capacity) && indices; ++i)
    if (s.items[static_cast<size_t>(i)].selected) indices[n++] = i;
  return n;
}

LRESULT onGetText(const ListState& s, WPARAM index, LPARAM out) {
  if (!validIndex(s, index)) return LB_ERR;
  const std::string& text = s.items[index].text;
  // The message carries no buffer size: the caller must have room for the length from
  // LB_GETTEXTLEN plus the final zero. The answer leaves that zero out.
  if (char* buffer = reinterpret_cast<char*>(out)) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT onSetTopIndex(ListState& s, WPARAM index) {
  if (!validIndex(s, index) && !(index == 0 && s.count() == 0)) return LB_ERR;
  scrollListTo(s, static_cast<int>(index), s.xOffset);
  return LB_OKAY;
}

// LB_FINDSTRING (prefix) and LB_FINDSTRINGEXACT: from the item after `start`, round to it again,
// without regard to case.
LRESULT findString(const ListState& s, WPARAM start, LPARAM text, bool exact) {
  const char* wanted = reinterpret_cast<const char*>(text);
  if (!wanted || s.count() == 0) return LB_ERR;
  const size_t length = std::strlen(wanted);
  // A start of -1, or one past the list, searches from item 0. In a list of 5, start 3 gives the
  // order 4, 0, 1, 2, 3, so the start item is tried last.
  const int first =
      static_cast<int>(start) < 0 || static_cast<int>(start) >= s.count() ? 0 : static_cast<int>(start) + 1;
  for (int k = 0; k < s.count(); ++k) {
    const int i = (first + k) % s.count();
    const std::string& item = s.items[static_cast<size_t>(i)].text;
    const bool found = exact ? strcasecmp(item.c_str(), wanted) == 0 : strncasecmp(item.c_str(), wanted, length) == 0;
    if (found) return i;
  }
  return LB_ERR;
}

LRESULT onSelectString(ListState& s, WPARAM start, LPARAM text) {
  const LRESULT found = findString(s, start, text, false);
  if (found == LB_ERR) return LB_ERR;
  // Here only the caret moves; no item's selected flag changes.
  if (isMultiSelect(listStyle(s))) {
    s.caret = static_cast<int>(found);
    ensureVisible(s, s.caret);
    invalidateList(s);
    return found;
  }
  return onSetCurSel(s, static_cast<WPARAM>(found));
}

LRESULT onSetTabStops(ListState& s, WPARAM count, LPARAM stops) {
  if (!(listStyle(s) & LBS_USETABSTOPS)) return FALSE;
  // Dialog units are turned into pixels with the font set at this moment, so the stops belong
  // after WM_SETFONT.
  s.tabs = tabStopsFromDialogUnits(s.font, static_cast<int>(count), reinterpret_cast<const INT*>(stops));
  invalidateList(s);
  return TRUE;
}

LRESULT onSetHorizontalExtent(ListState& s, WPARAM extent) {
  s.horizontalExtent = std::max(0, static_cast<int>(extent));
  updateListScrollBars(s);
  scrollListTo(s, s.top, s.xOffset);
  return 0;
}

LRESULT onGetItemRect(const ListState& s, WPARAM index, LPARAM out) {
  auto* rect = reinterpret_cast<RECT*>(out);
  if (!rect || (!validIndex(s, index) && index != 0)) return LB_ERR;
  // Items above the view get a negative y: index 2 with top 5 and height 16 gives -48.
  const int y = (static_cast<int>(index) - s.top) * s.itemHeight;
  *rect = RECT{0, y, listClientWidth(s), y + s.itemHeight};
  return LB_OKAY;
}

LRESULT onSetCaretIndex(ListState& s, WPARAM index) {
  if (!validIndex(s, index)) return LB_ERR;
  s.caret = static_cast<int>(index);
  ensureVisible(s, s.caret);
  invalidateList(s);
  return LB_OKAY;
}

LRESULT onSetItemHeight(ListState& s, LPARAM height) {
  const int h = LOWORD(height);
  // Zero must not get in, since fitHeight and onItemFromPoint divide by the height. One height
  // serves the whole list, so the message's index is not used.
  if (h < 1 || h > 255) return LB_ERR;
  s.itemHeight = h;
  afterItemsChanged(s);
  return LB_OKAY;
}

LRESULT onItemFromPoint(const ListState& s, LPARAM point) {
  const POINT p = pointOf(point);
  RECT client;
  GetClientRect(s.window, &client);
  if (s.count() == 0) return MAKELRESULT(0, 1);
  // A point above the client means the item before the top one; plain division would turn -5 / 16
  // into 0. With top 3 the index is 2, held within the list.
  const int index = std::clamp(s.top + (p.y >= 0 ? p.y / s.itemHeight : -1), 0, s.count() - 1);
  // The high word is 1 outside the client or where itemAtY finds no item; the low word still names
  // the nearest one.
  const bool outside = !PtInRect(&client, p) || itemAtY(s.top, s.itemHeight, s.count(), p.y) < 0;
  return MAKELRESULT(static_cast<WORD>(index), outside ? 1 : 0);
}

LRESULT onListMessage(ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const int index = (listStyle(s) & LBS_SORT) ? sortedPosition(s, text ? text : "") : s.count();
      return insertItem(s, index, text);
    }
    case LB_INSERTSTRING: {
      int index = static_cast<int>(wParam);
      if (index == -1) index = s.count();
      if (index < 0 || index > s.count()) return LB_ERR;
      return insertItem(s, index, reinterpret_cast<const char*>(lParam));
    }
    case LB_DELETESTRING: return onDeleteString(s, wParam);
    case LB_RESETCONTENT: return onResetContent(s);
    case LB_SETCURSEL: return onSetCurSel(s, wParam);
    case LB_GETCURSEL: return onGetCurSel(s);
    case LB_GETSEL: return validIndex(s, wParam) ? (isSelected(s, static_cast<int>(wParam)) ? 1 : 0) : LB_ERR;
    case LB_SETSEL: return onSetSel(s, wParam, lParam);
    case LB_SELITEMRANGE: return onSelItemRange(s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
    case LB_SELITEMRANGEEX: {
      // The order of the ends carries the choice: 2 then 5 selects 2 to 5, 5 then 2 deselects
      // them.
      const int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
      return first <= last ? onSelItemRange(s, first, last, true) : onSelItemRange(s, last, first, false);
    }
    case LB_GETSELCOUNT: return onGetSelCount(s);
    case LB_GETSELITEMS: return onGetSelItems(s, wParam, lParam);
    case LB_GETTEXT: return onGetText(s, wParam, lParam);
    case LB_GETTEXTLEN: return validIndex(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT: return s.count();
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX: return onSetTopIndex(s, wParam);
    case LB_FINDSTRING: return findString(s, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return findString(s, wParam, lParam, true);
    case LB_SELECTSTRING: return onSelectString(s, wParam, lParam);
    case LB_SETTABSTOPS: return onSetTabStops(s, wParam, lParam);
    case LB_GETHORIZONTALEXTENT: return s.horizontalExtent;
    case LB_SETHORIZONTALEXTENT: return onSetHorizontalExtent(s, wParam);
    case LB_GETITEMRECT: return onGetItemRect(s, wParam, lParam);
    case LB_GETITEMDATA: return validIndex(s, wParam) ? s.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!validIndex(s, wParam)) return LB_ERR;
      s.items[wParam].data = lParam;
      return LB_OKAY;
    case LB_SETANCHORINDEX:
      if (!validIndex(s, wParam)) return LB_ERR;
      s.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETANCHORINDEX: return s.anchor;
    case LB_SETCARETINDEX: return onSetCaretIndex(s, wParam);
    case LB_GETCARETINDEX: return s.caret;
    case LB_GETITEMHEIGHT: return s.itemHeight;
    case LB_SETITEMHEIGHT: return onSetItemHeight(s, lParam);
    case LB_ITEMFROMPOINT: return onItemFromPoint(s, lParam);
    case LB_INITSTORAGE: s.items.reserve(s.items.size() + wParam); return static_cast<LRESULT>(s.items.capacity());
    default: return LB_ERR;
  }
}

// Relies on the LB_* codes lying in one block; codes within it that onListMessage does not know
// answer LB_ERR instead of reaching DefWindowProcA.
bool isListMessage(UINT message) { return message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT; }

LRESULT onFocus(HWND window, bool gained) {
  ListState* s = listState(window);
  if (!s) return 0;
  s->focused = gained;
  if (!gained) endListTracking(window);
  if ((s = listState(window)) == nullptr) return 0;
  invalidateList(*s);
  // Sent last, since the parent may destroy the list in answer and `s` would no longer be valid.
  if (listStyle(*s) & LBS_NOTIFY) notifyParent(window, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

LRESULT onPaint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  if (!dc) return 0;
  if (const ListState* s = listState(window)) paintList(window, dc, ps.rcPaint, *s);
  EndPaint(window, &ps);
  return 0;
}

}  // namespace

ListState* listState(HWND window) { return states().find(window); }

bool isMultiSelect(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

LRESULT CALLBACK listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled ahead of the lookup, since this message creates the state. A message before it, or
  // after WM_NCDESTROY, finds none and gets the default treatment.
  if (message == WM_NCCREATE) return onNcCreate(window, wParam, lParam);
  ListState* s = listState(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  if (isListMessage(message)) return onListMessage(*s, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return onCreate(*s);
    case WM_NCDESTROY: return onNcDestroy(window, wParam, lParam);
    case WM_SIZE: return onSize(window);
    case WM_SETFONT: return onSetFont(*s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font.font);
    case WM_PAINT: return onPaint(window);
    case WM_ERASEBKGND: return 1;  // the paint fills every pixel, background included
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return onNonClientPress(window, message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL: return listScroll(window, message, wParam, lParam);
    case WM_SETFOCUS: return onFocus(window, true);
    case WM_KILLFOCUS: return onFocus(window, false);
    case WM_ENABLE: invalidateList(*s); return 0;
    case WM_LBUTTONDOWN: return listLButtonDown(window, wParam, lParam, false);
    case WM_LBUTTONDBLCLK: return listLButtonDown(window, wParam, lParam, true);
    case WM_MOUSEMOVE: return listMouseMove(window, lParam);
    case WM_LBUTTONUP: return listLButtonUp(window);
    case WM_CAPTURECHANGED: return listCaptureChanged(window);
    case WM_TIMER:
      if (wParam == kListScrollTimerId) return listTimer(window, wParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYDOWN: return listKeyDown(window, wParam);
    case WM_CHAR: return listChar(window, wParam);
    // A dialog then leaves arrow keys and characters to the list, but keeps Tab and Enter for
    // itself.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

namespace {
// Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, and a double click would be two plain
// presses.
const SystemClassRegistration listBoxClass({"listbox", CS_DBLCLKS | CS_PARENTDC, listBoxProc, IDC_ARROW});
}  // namespace

}  // namespace platform::controls

// The list box's mouse (captured while held, scrolling while outside), keys, type-ahead and scroll
// messages. Selection changes the user makes are reported with LBN_SELCHANGE (LBS_NOTIFY): a key's
// at once, a press's at its release.
#include <algorithm>
#include <cctype>

#include "platform/controls/control_common.h"
#include "platform/controls/listbox_state.h"

namespace platform::controls {
namespace {

// Turns mouse, key, timer and scroll messages into changes of the ListState kept for the window.
// Presses, moving keys and typed characters go through chooseItem, drags and timer ticks through
// dragTo; both can change the selection, move the caret and scroll it into view. A press sets
// `tracking` and takes the capture, and moves and ticks act only while `tracking` holds. Mouse
// changes gather in `changedByMouse` until the release or the loss of capture. Handlers notify the
// parent as their last step, so no state pointer is used after the parent's code has run.
bool reportChange(HWND window) {
  if (styleOf(window) & LBS_NOTIFY) return notifyParent(window, LBN_SELCHANGE);
  return IsWindow(window) != FALSE;
}

// The user chooses `index` (with Shift and Ctrl as given); answers whether the selection changed.
bool chooseItem(ListState& s, int index, bool shift, bool ctrl, bool byMouse) {
  const DWORD style = styleOf(s.window);
  bool changed = false;
  if (style & LBS_NOSEL) {
    changed = false;
  } else if (style & LBS_EXTENDEDSEL) {
    // Shift leaves the anchor where it was, so repeated Shift choices pivot on it: with anchor 3,
    // choosing 6 selects 3 to 6, and then choosing 1 selects 1 to 3.
    if (shift) {
      changed = selectRange(s, s.anchor, index, ctrl);
    } else if (ctrl) {
      // Ctrl with a key moves only the caret and the anchor; the item itself is toggled by a click
      // or by Ctrl+Space.
      if (byMouse) changed = toggleItem(s, index);
      s.anchor = index;
    } else {
      changed = selectOnly(s, index);
      s.anchor = index;
    }
  } else if (style & LBS_MULTIPLESEL) {
    if (byMouse) changed = toggleItem(s, index);
  } else {
    changed = selectOnly(s, index);
  }
  s.caret = index;
  ensureVisible(s, index);
  invalidateList(s);
  return changed;
}

void setAutoScroll(ListState& s, bool on) {
  // SetTimer on a running id restarts its interval, so without this check steady mouse moves
  // outside the list would keep putting off the next tick.
  if (on == s.autoScrolling) return;
  s.autoScrolling = on;
  if (on)
    SetTimer(s.window, kListScrollTimerId, kListScrollInterval, nullptr);
  else
    KillTimer(s.window, kListScrollTimerId);
}

// While the button is held, the pointer drags the selection (single and extended selection).
void dragTo(ListState& s, int index) {
  const DWORD style = styleOf(s.window);
  bool changed = false;
  if (style & LBS_NOSEL) return;
  if (style & LBS_EXTENDEDSEL)
    changed = selectRange(s, s.anchor, index, false);
  else if (!(style & LBS_MULTIPLESEL))
    changed = selectOnly(s, index);
  s.caret = index;
  // Gathered with |= because a later move within the same drag may change nothing, and that must
  // not wipe out an earlier change still to be reported.
  s.changedByMouse |= changed;
  ensureVisible(s, index);
  invalidateList(s);
}

// One row less than the view, so a row of the old page stays in sight: 8 visible rows give a step
// of 7. The minimum of 1 keeps paging moving in a one-row list.
int pageStep(const ListState& s) { return std::max(1, visibleItems(s) - 1); }

// The position a thumb code stands for: the bar's own 32-bit tracking position when the message
// comes from it, else the 16 bits of wParam.
int thumbPosition(const ScrollState& bar, WPARAM wParam, LPARAM lParam) {
  // The message carries only the low 16 bits of the position. With `trackPos` 70000 the message
  // holds 4464; the low words agree, so the full 70000 is returned.
  if (lParam == 0 && static_cast<WORD>(bar.trackPos) == HIWORD(wParam)) return bar.trackPos;
  return HIWORD(wParam);
}

}  // namespace

void endListTracking(HWND window) {
  ListState* s = listState(window);
  if (!s || !s->tracking) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: listCaptureChanged then
  // finds no tracking and leaves the report to listLButtonUp.
  s->tracking = false;
  setAutoScroll(*s, false);
  if (GetCapture() == window) ReleaseCapture();
}

LRESULT listLButtonDown(HWND window, WPARAM keys, LPARAM point, bool doubleClick) {
  if (GetFocus() != window) SetFocus(window);
  // Fetched after SetFocus, since the focus messages run other code that may destroy the window.
  ListState* s = listState(window);
  if (!s || s->count() == 0) return 0;
  const POINT p = pointOf(point);
  const int over = itemAtY(s->top, s->itemHeight, s->count(), p.y);
  // A press below the last item takes the last one.
  const int index = over >= 0 ? over : s->count() - 1;
  s->changedByMouse = chooseItem(*s, index, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, true);
  s->tracking = true;
  SetCapture(window);
  // Sent at the press itself, and only for a press on a real item, not for one below the last that
  // was given the last item.
  if (doubleClick && over >= 0 && (styleOf(window) & LBS_NOTIFY)) notifyParent(window, LBN_DBLCLK);
  return 0;
}

LRESULT listMouseMove(HWND window, LPARAM point) {
  ListState* s = listState(window);
  if (!s || !s->tracking || GetCapture() != window || s->count() == 0) return 0;
  const POINT p = pointOf(point);
  const int height = clientHeight(window);
  // Outside the client area the timer takes over the drag, so the selection advances at a steady
  // pace even when the mouse rests.
  setAutoScroll(*s, p.y < 0 || p.y >= height);
  if (p.y < 0 || p.y >= height) return 0;
  const int over = itemAtY(s->top, s->itemHeight, s->count(), p.y);
  dragTo(*s, over >= 0 ? over : s->count() - 1);
  return 0;
}

LRESULT listLButtonUp(HWND window) {
  ListState* s = listState(window);
  if (!s || !s->tracking) return 0;
  endListTracking(window);
  // Releasing the capture sends messages, so the state is looked up again before it is read.
  if ((s = listState(window)) != nullptr && s->changedByMouse) {
    s->changedByMouse = false;
    reportChange(window);
  }
  return 0;
}

// Ends a drag whose capture was taken away before the release. listLButtonUp will then find no
// tracking, so the pending change is reported here.
LRESULT listCaptureChanged(HWND window) {
  ListState* s = listState(window);
  if (!s || !s->tracking) return 0;
  s->tracking = false;
  setAutoScroll(*s, false);
  if (s->changedByMouse) {
    s->changedByMouse = false;
    reportChange(window);
  }
  return 0;
}

LRESULT listTimer(HWND window, WPARAM) {
  ListState* s = listState(window);
  if (!s) return 0;
  if (!s->tracking || s->count() == 0) {
    setAutoScroll(*s, false);
    return 0;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  // Each tick aims at the row just outside the view, and ensureVisible then scrolls by one. With
  // top 10 and 5 rows visible, a pointer below gives item 15, and top becomes 11.
  if (p.y < 0)
    dragTo(*s, std::max(0, s->top - 1));
  else if (p.y >= clientHeight(window))
    dragTo(*s, std::min(s->count() - 1, s->top + visibleItems(*s)));
  else
    setAutoScroll(*s, false);
  return 0;
}

LRESULT listKeyDown(HWND window, WPARAM key) {
  ListState* s = listState(window);
  if (!s || s->count() == 0) return 0;
  const DWORD style = styleOf(window);
  const bool shift = shiftHeld(), ctrl = ctrlHeld();
  int target = s->caret;
  switch (key) {
    case VK_UP:
    case VK_LEFT: target = s->caret - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = s->caret + 1; break;
    case VK_PRIOR: target = s->caret - pageStep(*s); break;
    case VK_NEXT: target = s->caret + pageStep(*s); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = s->count() - 1; break;
    case VK_SPACE: {
      if (!isMultiSelect(style)) return 0;
      bool changed;
      // Space toggles in a multiple-selection list, or with Ctrl in an extended one; otherwise it
      // selects the caret item alone.
      if ((style & LBS_MULTIPLESEL) || ctrl) {
        changed = toggleItem(*s, s->caret);
        s->anchor = s->caret;
      } else {
        changed = selectOnly(*s, s->caret);
      }
      invalidateList(*s);
      if (changed) reportChange(window);
      return 0;
    }
    default: return 0;
  }
  // With nothing selected yet, the first arrow selects the caret item itself.
  const bool arrow = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
  if (!isMultiSelect(style) && s->current == -1 && arrow) target = s->caret;
  // The targets above may run past either end: caret 3 less a page of 7 gives -4, which becomes 0.
  // The early return for an empty list keeps the upper bound from falling below the lower.
  target = std::clamp(target, 0, s->count() - 1);
  if (chooseItem(*s, target, shift, ctrl, false)) reportChange(window);
  return 0;
}

LRESULT listChar(HWND window, WPARAM character) {
  ListState* s = listState(window);
  const unsigned char c = static_cast<unsigned char>(character);
  if (!s || s->count() == 0 || c < 0x20 || c == 0x7F) return 0;
  // Type-ahead: the next item, round from the caret, whose text starts with the character.
  for (int k = 1; k <= s->count(); ++k) {
    // Starting at k = 1 tries the caret item last, so repeating a letter walks through its
    // matches. With 5 items and the caret on 4, the order is 0, 1, 2, 3, 4.
    const int i = (s->caret + k) % s->count();
    const std::string& text = s->items[static_cast<size_t>(i)].text;
    if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(c)) {
      if (chooseItem(*s, i, false, false, false)) reportChange(window);
      return 0;
    }
  }
  return 0;
}

// Works out a wanted position without regard to its limits; scrollListTo clamps it, and does
// nothing if the view would not move.
LRESULT listScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState* s = listState(window);
  if (!s) return 0;
  const int code = LOWORD(wParam);
  if (message == WM_VSCROLL) {
    int top = s->top;
    switch (code) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= pageStep(*s); break;
      case SB_PAGEDOWN: top += pageStep(*s); break;
      case SB_TOP: top = 0; break;
      // Deliberately past the end: with 20 items and 8 visible, 20 is clamped to 12.
      case SB_BOTTOM: top = s->count(); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: top = thumbPosition(s->bars.vertical, wParam, lParam); break;
      default: return 0;
    }
    scrollListTo(*s, top, s->xOffset);
    return 0;
  }
  // At least one pixel, so that the line codes still move while the average character width is 0.
  const int step = std::max<int>(1, s->font.metrics.tmAveCharWidth);
  int offset = s->xOffset;
  switch (code) {
    case SB_LINELEFT: offset -= step; break;
    case SB_LINERIGHT: offset += step; break;
    case SB_PAGELEFT: offset -= listClientWidth(*s); break;
    case SB_PAGERIGHT: offset += listClientWidth(*s); break;
    case SB_LEFT: offset = 0; break;
    case SB_RIGHT: offset = s->horizontalExtent; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: offset = thumbPosition(s->bars.horizontal, wParam, lParam); break;
    default: return 0;
  }
  scrollListTo(*s, s->top, offset);
  return 0;
}

}  // namespace platform::controls

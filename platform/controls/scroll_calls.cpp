// SetScrollInfo and its relatives: the SBM_* messages for a "scrollbar" control, the states of the
// window bars for the controls that have them.
#include <cstdio>

#include "platform/controls/control_common.h"
#include "platform/controls/scroll_bars.h"

namespace platform::controls {
namespace {

// The window bar, or null after saying why on stderr: only the edit and list box controls have
// window bars in this layer.
ScrollState* windowBar(HWND window, int bar, const char* call) {
  // A dead handle is told apart from a live window without bars: it sets its own error code and
  // prints nothing.
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // SB_CTL is refused although scrollStateOf would answer it, because callers go on to treat the
  // bar as part of the window's frame and change its style bits.
  ScrollState* s = (bar == SB_VERT || bar == SB_HORZ) ? scrollStateOf(window, bar) : nullptr;
  if (!s) {
    std::fprintf(stderr,
                 "platform: %s(window 0x%x, bar %d): this layer keeps window scroll bars only for the edit and "
                 "list box controls\n",
                 call, handleValue(window), bar);
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  return s;
}

void redrawFrame(HWND window) {
  // A null rectangle would invalidate the whole client area; the empty one keeps the request to
  // the frame.
  const RECT none{0, 0, 0, 0};
  RedrawWindow(window, &none, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// Shows or hides one window bar by its style bit, and lays out the frame again.
bool setBarShown(HWND window, int bar, bool show) {
  const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  const DWORD style = styleOf(window);
  // SetScrollInfo comes here with each range or page it is given, so an unchanged style bit must
  // not cost a new frame layout.
  if (((style & bit) != 0) == show) return false;
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG_PTR>(static_cast<LONG>(show ? style | bit : style & ~bit)));
  // The style bit alone moves nothing: SWP_FRAMECHANGED makes the window work out its client area
  // again, giving up or regaining the bar's strip. This runs window code that may destroy the
  // window, so callers check again afterwards.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// SetScrollInfo, SetScrollPos and SetScrollRange all end here for window bars. The state changes
// first, then the bar's visibility, then the picture. The answer is the position after limiting:
// asking for 95 in 0 to 100 with a page of 10 gives 91.
int setWindowBarInfo(HWND window, int bar, const SCROLLINFO& info, bool redraw) {
  ScrollState* s = windowBar(window, bar, "SetScrollInfo");
  if (!s) return 0;
  bool changed = applyScrollInfo(*s, info);
  // A call that names only SIF_POS cannot change whether scrolling is needed, so it never shows or
  // hides the bar.
  if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
    const bool needed = scrollNeeded(*s);
    // With SIF_DISABLENOSCROLL a bar with nothing to scroll stays in view with both arrows
    // disabled instead of being hidden. For the range 0 to 9, a page of 10 disables it and a page
    // of 9 enables it.
    if (info.fMask & SIF_DISABLENOSCROLL) {
      const UINT arrows = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      changed |= arrows != s->disabledArrows;
      s->disabledArrows = arrows;
      setBarShown(window, bar, true);
    } else {
      setBarShown(window, bar, needed);
    }
  }
  if (changed && redraw && IsWindow(window)) redrawFrame(window);
  // Changing the frame may have run code that withdrew the bars, so the old pointer is not used
  // for the answer.
  s = scrollStateOf(window, bar);
  return s ? s->pos : 0;
}

}  // namespace
}  // namespace platform::controls

using namespace platform::controls;

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info) return 0;
  // A control keeps its state behind its own window procedure, so it is reached by message, which
  // also lets a subclass take part.
  if (bar == SB_CTL)
    return static_cast<int>(SendMessageA(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  return setWindowBarInfo(window, bar, *info, redraw != FALSE);
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL)
    return static_cast<BOOL>(SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  const ScrollState* s = windowBar(window, bar, "GetScrollInfo");
  // A mask that asks for none of the known fields counts as a failure and leaves info untouched.
  if (!s || !(info->fMask & SIF_ALL)) return FALSE;
  readScrollInfo(*s, *info);
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
  const ScrollState* s = windowBar(window, bar, "SetScrollPos");
  if (!s) return 0;
  // The old position is copied out first, because the call below overwrites it and may end the
  // state's life.
  const int old = s->pos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
  setWindowBarInfo(window, bar, info, redraw != FALSE);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0));
  const ScrollState* s = windowBar(window, bar, "GetScrollPos");
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  if (bar == SB_CTL) {
    // The message's answer of 0 can also mean that the position did not move, so only this test
    // can report a bad handle.
    if (!IsWindow(window)) return FALSE;
    SendMessageA(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    return TRUE;
  }
  // Checking here reports a failure under this call's name; setWindowBarInfo would name
  // SetScrollInfo.
  if (!windowBar(window, bar, "SetScrollRange")) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
  setWindowBarInfo(window, bar, info, redraw != FALSE);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
  if (bar == SB_CTL) {
    if (!IsWindow(window)) return FALSE;
    SendMessageA(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
    return TRUE;
  }
  const ScrollState* s = windowBar(window, bar, "GetScrollRange");
  if (!s) return FALSE;
  if (minimum) *minimum = s->min;
  if (maximum) *maximum = s->max;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window)) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  if (bar == SB_VERT || bar == SB_BOTH) setBarShown(window, SB_VERT, show != FALSE);
  // Showing the vertical bar may have run code that destroyed the window, hence the second test.
  // No bar state is needed here, only the style bits.
  if ((bar == SB_HORZ || bar == SB_BOTH) && IsWindow(window)) setBarShown(window, SB_HORZ, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(window, SBM_ENABLE_ARROWS, arrows, 0));
  bool changed = false;
  for (int which : {SB_VERT, SB_HORZ}) {
    if (bar != SB_BOTH && static_cast<int>(bar) != which) continue;
    ScrollState* s = windowBar(window, which, "EnableScrollBar");
    // SB_BOTH takes the vertical bar first, and the call ends at the first bar that has no state.
    if (!s) return FALSE;
    const UINT flags = arrows & ESB_DISABLE_BOTH;
    changed |= s->disabledArrows != flags;
    s->disabledArrows = flags;
  }
  if (changed) redrawFrame(window);
  // Setting the flags a bar already has answers FALSE and redraws nothing.
  return changed ? TRUE : FALSE;
}

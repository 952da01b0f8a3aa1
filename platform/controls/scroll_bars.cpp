// Reaching and drawing scroll bars: the control's one and the window bars of edits and lists.
#include "platform/controls/scroll_bars.h"

#include <unordered_map>

#include "platform/controls/control_common.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/scrollbar_control.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/hooks.h"
#include "platform/window/nonclient.h"

namespace platform::controls {
namespace {

// Not owned: the controls that hold the bars register and withdraw them.
std::unordered_map<HWND, WindowScrollBars*>& registry() {
  // The map is created on first use and never freed, so it still exists while other static objects
  // are constructed or destroyed. It holds bare pointers, so a control must withdraw its entry
  // before its bars go away.
  static auto* bars = new std::unordered_map<HWND, WindowScrollBars*>;
  return *bars;
}

// Clearing drops only the pointers; the bars themselves stay with the controls that own them.
const ModuleReset registryReset(ResetStage::ModuleState, [] { registry().clear(); });

WindowScrollBars* windowBarsOf(HWND window) {
  const auto it = registry().find(window);
  return it == registry().end() ? nullptr : it->second;
}

// Draws one arrow button in layers: face, border, then glyph. The box is empty when the bar is a
// single pixel long, because half of 1 rounds down to 0.
void paintArrow(HDC dc, const RECT& box, ArrowDirection direction, bool pressed, bool disabled) {
  if (isEmptyRect(box)) return;
  fillSysColour(dc, inset(box, 2), COLOR_BTNFACE);
  if (pressed) {
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    fillSysColour(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.top + 2}, COLOR_BTNFACE);
    fillSysColour(dc, RECT{box.left + 1, box.top + 1, box.left + 2, box.bottom - 1}, COLOR_BTNFACE);
  } else {
    drawRaisedEdge(dc, box);
  }
  RECT glyph = box;
  // A pressed button moves its glyph one pixel right and down, so that it seems to sink.
  if (pressed) OffsetRect(&glyph, 1, 1);
  drawArrowGlyph(dc, glyph, direction, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

}  // namespace

// A second registration for the same window replaces the first pointer, and withdrawing a window
// without an entry does nothing.
void registerWindowScrollBars(HWND window, WindowScrollBars* bars) { registry()[window] = bars; }

void withdrawWindowScrollBars(HWND window) { registry().erase(window); }

// The pointer lasts only as long as the control's state, so code that sends messages must look it
// up again afterwards. Values such as SB_BOTH are turned away before of(), which would answer the
// vertical bar for them.
ScrollState* scrollStateOf(HWND window, int bar) {
  if (bar == SB_CTL) return scrollBarControlState(window);
  if (bar != SB_VERT && bar != SB_HORZ) return nullptr;
  WindowScrollBars* bars = windowBarsOf(window);
  return bars ? &bars->of(bar) : nullptr;
}

bool isVerticalBar(HWND window, int bar) {
  // SB_CTL does not tell the direction, so the control's style does; SBS_HORZ is 0, and an unset
  // SBS_VERT bit therefore means horizontal.
  if (bar == SB_CTL) return (styleOf(window) & SBS_VERT) != 0;
  return bar == SB_VERT;
}

RECT barRect(HWND window, int bar) {
  if (bar == SB_CTL) {
    RECT client;
    GetClientRect(window, &client);
    return client;
  }
  const Window* w = findWindow(window);
  if (!w) return RECT{};
  // The frame layout is asked for on each call and not kept, so there is no stored rectangle to
  // refresh when the window changes.
  const NonClientLayout layout = nonClientLayout(*w);
  return bar == SB_VERT ? layout.verticalScroll : layout.horizontalScroll;
}

POINT barPointFromClient(HWND window, int bar, POINT client) {
  if (bar == SB_CTL) return client;
  const Window* w = findWindow(window);
  // The client area's origin is added: with client.left 2 and client.top 22, the client point (10,
  // 5) becomes (12, 27).
  return w ? POINT{client.x + w->client.left, client.y + w->client.top} : client;
}

ScrollLayout barLayout(HWND window, int bar) {
  const ScrollState* s = scrollStateOf(window, bar);
  // In an all-empty layout scrollPartAt finds no part and paintScrollBar draws nothing, so callers
  // need no test of their own.
  if (!s) return ScrollLayout{};
  return scrollLayout(barRect(window, bar), isVerticalBar(window, bar), *s);
}

void paintScrollBar(HDC dc, const ScrollLayout& l, const ScrollState& s, bool enabled, HBRUSH shaft) {
  if (isEmptyRect(l.bar)) return;
  const bool shown = s.pressedShown;
  // ESB_DISABLE_LTUP stands for the left and the up arrow alike, as ESB_DISABLE_RTDN does for
  // right and down, so one test serves both directions.
  paintArrow(dc, l.lowArrow, l.vertical ? ArrowDirection::Up : ArrowDirection::Left,
             shown && s.pressed == ScrollPart::LowArrow, !enabled || (s.disabledArrows & ESB_DISABLE_LTUP));
  paintArrow(dc, l.highArrow, l.vertical ? ArrowDirection::Down : ArrowDirection::Right,
             shown && s.pressed == ScrollPart::HighArrow, !enabled || (s.disabledArrows & ESB_DISABLE_RTDN));
  if (isEmptyRect(l.shaft)) return;
  FillRect(dc, &l.shaft, shaft);
  // Without a thumb its length is 0, so thumbEnd equals thumbStart and the two page areas meet at
  // the position point.
  const int thumbEnd = l.thumbStart + l.thumbLength;
  RECT held{};
  if (shown && s.pressed == ScrollPart::LowPage)
    held = l.vertical ? RECT{l.shaft.left, l.shaftStart, l.shaft.right, l.thumbStart}
                      : RECT{l.shaftStart, l.shaft.top, l.thumbStart, l.shaft.bottom};
  if (shown && s.pressed == ScrollPart::HighPage)
    held = l.vertical ? RECT{l.shaft.left, thumbEnd, l.shaft.right, l.shaft.bottom}
                      : RECT{thumbEnd, l.shaft.top, l.shaft.right, l.shaft.bottom};
  // Only the page area held down is darkened, from its end of the shaft to the thumb; held stays
  // an empty rectangle when neither is pressed.
  fillSysColour(dc, held, COLOR_3DDKSHADOW);
  if (l.hasThumb) {
    fillSysColour(dc, inset(l.thumb, 2), COLOR_BTNFACE);
    drawRaisedEdge(dc, l.thumb);
  }
}

void paintBarNow(HWND window, int bar) {
  const ScrollState* s = scrollStateOf(window, bar);
  if (!s || !IsWindowVisible(window)) return;
  if (bar == SB_CTL) {
    const HDC dc = GetDC(window);
    const HBRUSH shaft = askParentColours(window, dc, WM_CTLCOLORSCROLLBAR);
    // Asking the parent for its colours runs the parent's code, which may destroy the control, so
    // the state is looked up again before it is read.
    if ((s = scrollStateOf(window, bar)) != nullptr)
      paintScrollBar(dc, barLayout(window, bar), *s, IsWindowEnabled(window) != FALSE, shaft);
    ReleaseDC(window, dc);
    return;
  }
  // Window bars lie outside the client area. The window DC has its origin at the window's top left
  // corner, which matches their bar coordinates.
  const HDC dc = GetWindowDC(window);
  paintScrollBar(dc, barLayout(window, bar), *s, IsWindowEnabled(window) != FALSE, GetSysColorBrush(COLOR_SCROLLBAR));
  ReleaseDC(window, dc);
}

void sendScrollCode(HWND window, int bar, int code, int position) {
  const bool vertical = isVerticalBar(window, bar);
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  // The message has only 16 bits for the position: 70000 arrives as 4464. During a drag,
  // GetScrollInfo with SIF_TRACKPOS gives the full value.
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position));
  if (bar == SB_CTL) {
    // A control without a parent has nobody to notify, and the code is dropped.
    if (const HWND parent = GetParent(window)) SendMessageA(parent, message, wParam, reinterpret_cast<LPARAM>(window));
    return;
  }
  SendMessageA(window, message, wParam, 0);
}

}  // namespace platform::controls

namespace platform {

void paintScrollBarsOf(HWND window, HDC windowDC, const RECT& vertical, const RECT& horizontal) {
  using namespace controls;
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const HBRUSH shaft = GetSysColorBrush(COLOR_SCROLLBAR);
  for (const int bar : {SB_VERT, SB_HORZ}) {
    // The rectangles come from the caller, not from barRect, so the bars land where the frame
    // being painted has them. An empty one means that bar does not show.
    const RECT& area = bar == SB_VERT ? vertical : horizontal;
    if (isEmptyRect(area)) continue;
    // A window whose bars no control keeps shows their place only.
    if (const ScrollState* s = scrollStateOf(window, bar))
      paintScrollBar(windowDC, scrollLayout(area, bar == SB_VERT, *s), *s, enabled, shaft);
    else
      FillRect(windowDC, &area, shaft);
  }
}

}  // namespace platform

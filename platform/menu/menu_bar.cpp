// The window manager's menu-bar slots: the bar's height and painting, and its items on the screen.
#include "platform/menu/menu_bar.h"

#include "platform/menu/menu.h"
#include "platform/menu/menu_paint.h"
#include "platform/win32/gdi.h"
#include "platform/window/geometry.h"
#include "platform/window/hooks.h"
#include "platform/window/nonclient.h"

namespace platform {

// Measures, paints and locates the menu bar, using the same layoutBar call for the height and the
// screen rectangles so that both wrap alike at a given width. A handle that names no menu still
// gets one line of height, which painting fills with the plain menu colour.
int menuBarHeightOf(HWND, HMENU menu, int width) {
  const int line = GetSystemMetrics(SM_CYMENU);
  const Menu* m = findMenu(menu);
  if (!m) return line;
  return barHeightOf(layoutBar(barItemWidths(*m), width, line), line);
}

void paintMenuBarOf(HWND, HMENU menu, HDC windowDC, const RECT& bar) {
  if (const Menu* m = findMenu(menu)) {
    paintBar(windowDC, *m, bar);
  } else {
    FillRect(windowDC, &bar, GetSysColorBrush(COLOR_MENU));
  }
}

std::vector<RECT> barItemsOnScreen(HWND window) {
  const Window* w = findWindow(window);
  const Menu* m = w ? findMenu(GetMenu(window)) : nullptr;
  if (!m) return {};
  const RECT bar = nonClientLayout(*w).menuBar;
  const RECT outer = windowRectInScreen(*w);
  std::vector<RECT> items = layoutBar(barItemWidths(*m), bar.right - bar.left, GetSystemMetrics(SM_CYMENU));
  // Layout starts at the bar's own corner, and the bar is placed relative to the window, so both
  // offsets are added.
  for (RECT& r : items) r = offsetBy(r, outer.left + bar.left, outer.top + bar.top);
  return items;
}

void repaintBar(HWND window) {
  // A wParam of 1 stands for the whole frame; SendMessageA returns after the window has handled
  // it.
  if (IsWindowVisible(window)) SendMessageA(window, WM_NCPAINT, 1, 0);
}

}  // namespace platform

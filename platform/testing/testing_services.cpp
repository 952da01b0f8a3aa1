// The test-only API of menus, dropped files, launches and the services' object tables.
#include <stdexcept>

#include "platform/clipboard/global_memory.h"
#include "platform/menu/menu.h"
#include "platform/menu/menu_bar.h"
#include "platform/menu/menu_tracker.h"
#include "platform/menu/popup_window.h"
#include "platform/resources/icon.h"
#include "platform/shell/drag_drop.h"
#include "platform/runtime/launcher.h"
#include "platform/testing.h"
#include "platform/window/window.h"

namespace wintest {

// Lets tests script menus and other nested loops, drop files, and look at launches and live object
// counts. whenIdle hands its steps to the loop's idle handler, one for each time the work runs
// out, so a step can inject input while a modal loop is running. The menu functions search the
// open popups first and then fall back on the menu bar. The remaining functions mostly pass a call
// on to the platform layer and reshape its answer.
void whenIdle(std::vector<std::function<void()>> steps) {
  // Held by shared pointers, so that copies of the handler share one list and one position.
  auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto next = std::make_shared<size_t>(0);
  setIdleHandler([remaining, next] {
    if (*next >= remaining->size()) return false;
    // The step may install another idle handler, which replaces this one (and these captures).
    const std::function<void()> step = (*remaining)[(*next)++];
    step();
    return true;
  });
}

std::vector<HWND> openMenuWindows() { return platform::openMenuWindows(); }

namespace {

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

POINT menuItemPoint(HMENU menu, int position) {
  for (HWND popup : platform::openMenuWindows())
    if (platform::popupMenuOf(popup) == menu) {
      const RECT r = platform::popupItemOnScreen(popup, position);
      // An empty rectangle means the item does not show in this popup; the search goes on and may
      // end in the exception.
      if (r.right > r.left) return centre(r);
    }
  for (HWND window : platform::allWindows()) {
    if (GetMenu(window) != menu || !IsWindowVisible(window)) continue;
    const std::vector<RECT> items = platform::barItemsOnScreen(window);
    if (position >= 0 && static_cast<size_t>(position) < items.size()) return centre(items[static_cast<size_t>(position)]);
  }
  throw std::logic_error("menuItemPoint: the menu item does not show on a menu bar or in an open popup");
}

int highlightedMenuItem(HMENU menu) {
  for (HWND popup : platform::openMenuWindows())
    if (platform::popupMenuOf(popup) == menu) return platform::popupHighlight(popup);
  const platform::Menu* m = platform::findMenu(menu);
  // A menu that is neither in an open popup nor a bar has no highlight to report.
  return m && m->bar ? m->highlighted : -1;
}

bool dropFiles(HWND window, int x, int y, const std::vector<std::string>& paths) {
  POINT point = screenPoint(window, x, y);
  // Climbs only from child windows, because GetParent of an owned top level would answer its
  // owner.
  for (HWND w = window; w; w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
    if (!(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) continue;
    // The point stays in screen coordinates during the climb and is converted once, for the window
    // that accepts the files.
    ScreenToClient(w, &point);
    platform::postDroppedFiles(w, point, paths);
    return true;
  }
  return false;
}

void startLaunches(bool start) { platform::setLaunchesStart(start); }

std::vector<Launch> takeLaunches() {
  std::vector<Launch> out;
  for (const platform::LaunchRecord& r : platform::takeLaunchRecords()) out.push_back(Launch{r.call, r.arguments, r.pid});
  return out;
}

int liveMenuCount() { return platform::liveMenuCount(); }
int liveGlobalBlockCount() { return platform::liveGlobalBlocks(); }
int liveDropCount() { return platform::liveDrops(); }
int liveIconCount() { return platform::liveIconCount(); }

}  // namespace wintest

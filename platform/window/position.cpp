// SetWindowPos and the z-order: placing, sizing, showing and hiding a window in one call.
#include "platform/window/position.h"

#include <algorithm>

#include "platform/gdi/colour.h"
#include "platform/input/focus.h"
#include "platform/paint/paint.h"
#include "platform/present/presenter.h"
#include "platform/window/geometry.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

// The top levels whose owner chain reaches `owner`, in z-order.
std::vector<HWND> ownedTransitively(HWND owner) {
  std::vector<HWND> out;
  for (HWND h : topLevelOrder()) {
    // The walk climbs from each top level through its owners and stops at the first match, so a
    // window is listed once however long its chain is.
    for (Window* w = findWindow(h); w && w->owner; w = findWindow(w->owner)) {
      if (w->owner == owner) {
        out.push_back(h);
        break;
      }
    }
  }
  return out;
}

void placeInZOrder(HWND handle, HWND insertAfter) {
  Window* w = findWindow(handle);
  std::vector<HWND>& siblings = siblingsOf(*w);
  // The topmost values are handled like HWND_TOP: there is no separate band of topmost windows.
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    raiseToTop(handle);
    return;
  }
  if (insertAfter == handle) return;
  const auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
  // Checked before anything is erased, so an unknown sibling leaves the order as it was.
  if (insertAfter != HWND_BOTTOM && after == siblings.end()) return;
  // Erasing shifts the elements and may invalidate `after`, so the insertion below searches again.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  if (insertAfter == HWND_BOTTOM)
    siblings.push_back(handle);
  else
    siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, handle);
}

// The client area gained by a resize that keeps the client's origin: the strips right of and
// below the old client area (client coordinates).
void invalidateExposedStrips(HWND handle, int oldWidth, int oldHeight) {
  Window* w = findWindow(handle);
  const int width = w->client.right - w->client.left, height = w->client.bottom - w->client.top;
  // Growing from 100x80 to 120x90 gives the strips {100,0,120,90} and {0,80,120,90}. They overlap
  // in the new corner; shrinking gives none.
  if (width > oldWidth) {
    const RECT strip{oldWidth, 0, width, height};
    invalidateWindow(handle, &strip, true, false, true);
  }
  if (height > oldHeight) {
    const RECT strip{0, oldHeight, width, height};
    invalidateWindow(handle, &strip, true, false, true);
  }
}

}  // namespace

// Direct owners only: if A owns B and B owns C, the list for A holds B but not C.
std::vector<HWND> ownedWindows(HWND owner) {
  std::vector<HWND> out;
  for (HWND h : topLevelOrder())
    if (Window* w = findWindow(h); w && w->owner == owner) out.push_back(h);
  return out;
}

void raiseToTop(HWND handle) {
  Window* w = findWindow(handle);
  if (!w) return;
  std::vector<HWND>& siblings = siblingsOf(*w);
  std::vector<HWND> group;
  // The front of the list is the top of the z-order, so the window goes in after the windows it
  // owns. With A owning B and B owning C, raising A in D, C, B, A gives C, B, A, D; raising B
  // leaves A in its place.
  if (!w->isChild()) group = ownedTransitively(handle);
  group.push_back(handle);
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [&](HWND h) { return std::find(group.begin(), group.end(), h) != group.end(); }),
                 siblings.end());
  siblings.insert(siblings.begin(), group.begin(), group.end());
}

void resizeSurface(Window& window) {
  if (!window.surface) return;
  Surface& old = *window.surface;
  // SetWindowPos calls again once WS_VISIBLE is set, which is when a window without pixels gets
  // past this test.
  if (old.pixels.empty() && !(window.style & WS_VISIBLE)) return;
  const int width = std::max(0, window.width()), height = std::max(0, window.height());
  if (old.width == width && old.height == height) return;
  Surface fresh(width, height, pixelOf(GetSysColor(COLOR_WINDOW)));
  // Row by row: a window's first sizing copies a whole surface.
  const int kept = std::min(width, old.width);
  for (int y = 0; y < std::min(height, old.height) && kept > 0; ++y)
    std::copy_n(&old.at(0, y), kept, &fresh.at(0, y));
  // Device contexts hold the Surface object: keep its address, replace its pixels.
  old = std::move(fresh);
}

}  // namespace platform

using namespace platform;

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = findWindow(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  // Values the caller told us to ignore are replaced by the current ones, so the
  // WM_WINDOWPOSCHANGING handler sees a complete position.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->width();
    pos.cy = w->height();
  }
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The handler may edit pos, flags included, so the code below reads pos and not the arguments.
    // It may also destroy the window, hence the new lookup.
    SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if ((w = findWindow(window)) == nullptr) return FALSE;
  }
  const bool show = (pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
  const bool hide = (pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
  // Taken before the rectangle and style change, because the parent's area has to be repainted
  // according to the old state.
  const bool wasVisible = isReallyVisible(window);
  const RECT oldRect = w->rect;
  const RECT oldClient = w->client;
  const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = pos.cx != oldRect.right - oldRect.left || pos.cy != oldRect.bottom - oldRect.top;

  // The new rectangle must be stored first: the surface size and WM_NCCALCSIZE both start from it.
  w->rect = newRect;
  if (sized) resizeSurface(*w);
  if (sized || (pos.flags & SWP_FRAMECHANGED)) {
    recomputeClientRect(window);
    if ((w = findWindow(window)) == nullptr) return FALSE;
  }
  if (!(pos.flags & SWP_NOZORDER)) placeInZOrder(window, pos.hwndInsertAfter);
  if (show) {
    w->style |= WS_VISIBLE;
    resizeSurface(*w);
  }
  if (hide) w->style &= ~static_cast<DWORD>(WS_VISIBLE);

  const int oldClientWidth = oldClient.right - oldClient.left, oldClientHeight = oldClient.bottom - oldClient.top;
  const int clientWidth = w->client.right - w->client.left, clientHeight = w->client.bottom - w->client.top;
  const bool clientSized = clientWidth != oldClientWidth || clientHeight != oldClientHeight;
  // Moved compares positions in the parent's coordinates, shifted compares them within the window.
  // A window going from 10 to 30 with a client left of 4 has moved from 14 to 34 but not shifted.
  const bool clientMoved = w->client.left + newRect.left != oldClient.left + oldRect.left ||
                           w->client.top + newRect.top != oldClient.top + oldRect.top;
  const bool clientShifted = w->client.left != oldClient.left || w->client.top != oldClient.top;

  if (!(pos.flags & SWP_NOREDRAW)) {
    const bool nowVisible = isReallyVisible(window);
    HWND parent = w->isChild() ? w->parent : nullptr;
    if (parent && wasVisible && (hide || moved || sized)) invalidateParentArea(window, oldRect);
    if (nowVisible) {
      const UINT classStyle = w->windowClass->style;
      // A moved child needs a full redraw because it is drawn in its top level's surface, whereas
      // a top level takes its pixels along. A shifted client origin leaves the old pixels in the
      // wrong place in either case.
      const bool redrawAll = show || (parent && moved) || clientShifted ||
                             ((classStyle & CS_HREDRAW) && clientWidth != oldClientWidth) ||
                             ((classStyle & CS_VREDRAW) && clientHeight != oldClientHeight);
      if (redrawAll)
        invalidateSubtree(window);
      else if (sized || (pos.flags & SWP_FRAMECHANGED)) {
        invalidateFrame(window);
        invalidateExposedStrips(window, oldClientWidth, oldClientHeight);
      }
    }
    // The parent is erased before the window itself, and the window is looked up again in between
    // in case it has gone.
    if (parent) eraseNow(parent);
    if (findWindow(window)) eraseNow(window);
  }
  if (hide) onWindowHidden(window);
  // From here on a destroyed window still answers TRUE, since the placement has been carried out.
  if ((w = findWindow(window)) == nullptr) return TRUE;

  // Built from the window as it is now, since the calls above may have changed it, while the flags
  // describe what this call changed.
  WINDOWPOS done{window, pos.hwndInsertAfter, w->rect.left, w->rect.top, w->width(), w->height(), pos.flags};
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!sized) done.flags |= SWP_NOSIZE;
  if (!clientSized) done.flags |= kSwpNoClientSize;
  if (!clientMoved) done.flags |= kSwpNoClientMove;
  SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));

  if ((w = findWindow(window)) == nullptr) return TRUE;
  if (!w->isChild()) {
    // Activation comes after WM_WINDOWPOSCHANGED and can itself destroy the window, so the
    // presenter is told only if it still exists.
    if (!(pos.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
      activateWindow(window, WA_ACTIVE);
    if (findWindow(window)) presenter().windowChanged(window);
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// SWP_NOACTIVATE is not passed, so a visible, enabled top level is activated as well as raised.
BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

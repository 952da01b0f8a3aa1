// CreateWindowExA and DestroyWindow, and the queries of the window tree.
#include <algorithm>

#include "platform/input/focus.h"
#include "platform/message/queue.h"
#include "platform/message/timers.h"
#include "platform/paint/paint.h"
#include "platform/present/presenter.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/geometry.h"
#include "platform/window/hooks.h"
#include "platform/window/position.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

struct Creation {
  // How many top levels took the default position (they cascade).
  int cascade = 0;
};

Creation& creation() {
  static Creation c;
  return c;
}

// The platform's rule: a caption, a thick frame or a modal frame implies a raised window edge.
DWORD impliedExStyle(DWORD style, DWORD exStyle) {
  if ((style & WS_DLGFRAME) || (style & WS_THICKFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    exStyle |= WS_EX_WINDOWEDGE;
  return exStyle;
}

// The nearest window with a menu bar on the way back from a window through the windows each came
// from: a window opened from a menu-less one (a panel shown by a diagram) comes from the first.
// Made before the window that names it, so the way back ends; a bound guards handles reused.
const Window* menuWindowFrom(HWND from) {
  const Window* a = findWindow(from);
  for (int step = 0; a && !a->menu && step < 16; ++step) a = findWindow(a->cameFrom);
  return a && a->menu ? a : nullptr;
}

// A window placed by default starts below the menu bar of the window it comes from (its owner,
// else the active window) where the cascade would cover that bar: without a window manager the
// user could not move it away to reach the menus.
RECT belowMenuBarOf(HWND from, RECT rect) {
  const Window* a = menuWindowFrom(from);
  if (!a || a->isChild() || !(a->style & WS_VISIBLE) || a->minimized) return rect;
  const int barBottom = a->rect.top + a->client.top;
  if (rect.left >= a->rect.right || rect.right <= a->rect.left || rect.top >= barBottom || rect.bottom <= a->rect.top)
    return rect;
  return offsetBy(rect, 0, barBottom - rect.top);
}

// CW_USEDEFAULT places an overlapped window on a cascade and sizes it to three quarters of the
// screen; for popups and children it means 0, as documented.
RECT initialRect(DWORD style, HWND from, int x, int y, int width, int height) {
  const bool overlapped = !(style & (WS_POPUP | WS_CHILD));
  const bool cascaded = overlapped && x == CW_USEDEFAULT;
  if (x == CW_USEDEFAULT) {
    if (overlapped) {
      const int offset = 24 * (creation().cascade++ % 8);
      x = 24 + offset;
      y = 24 + offset;
    } else {
      x = y = 0;
    }
  }
  if (width == CW_USEDEFAULT) {
    if (overlapped) {
      width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
      height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    } else {
      width = height = 0;
    }
  }
  const RECT rect{x, y, x + std::max(0, width), y + std::max(0, height)};
  return cascaded ? belowMenuBarOf(from, rect) : rect;
}

void freeWindow(HWND handle) {
  killTimersOf(handle);
  dropPostedMessagesOf(handle);
  releaseDCsOf(handle);
  forgetWindow(handle);
  if (windowHooks().windowFreed) windowHooks().windowFreed(handle);
  const bool topLevel = !findWindow(handle)->isChild();
  removeWindow(handle);
  if (topLevel) presenter().windowDestroyed(handle);
}

}  // namespace

void resetPlacement() { creation() = Creation{}; }

const ModuleReset placementReset(ResetStage::ModuleState, resetPlacement);

}  // namespace platform

using namespace platform;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  std::shared_ptr<WindowClass> windowClass = findWindowClass(className);
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child ? !findWindow(parent) : (parent && !findWindow(parent))) {
    SetLastError(child ? ERROR_TLW_WITH_WSCHILD : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // An overlapped window always has a caption and clips its siblings.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  const bool visible = (style & WS_VISIBLE) != 0;

  auto w = std::make_unique<Window>();
  w->windowClass = windowClass;
  w->procedure = windowClass->procedure;
  w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
  w->exStyle = impliedExStyle(style, exStyle);
  if (!child) w->cameFrom = parent ? topLevelOf(parent) : GetActiveWindow();
  w->rect = initialRect(style, w->cameFrom, x, y, width, height);
  w->normalRect = w->rect;
  w->instance = instance;
  w->extraBytes.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = topLevelOf(parent);
    w->menu = menu;
    // Its pixels come when it is first shown.
    w->surface = std::make_unique<Surface>();
  }
  w->client = standardClientRect(*w);
  const HWND handle = addWindow(std::move(w));
  // New children go to the bottom of their siblings (so creation order is the z-order from the
  // top); new top levels to the top.
  if (child) {
    findWindow(parent)->children.push_back(handle);
  } else {
    topLevelOrder().insert(topLevelOrder().begin(), handle);
    presenter().windowCreated(handle);
  }

  CREATESTRUCTA create{param,        instance,          menu, parent, height, width, y, x, static_cast<LONG>(style),
                       windowName,   className,         exStyle};
  if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    // Refused before it was created: it only hears WM_NCDESTROY.
    if (findWindow(handle)) SendMessageA(handle, WM_NCDESTROY, 0, 0);
    if (findWindow(handle)) freeWindow(handle);
    return nullptr;
  }
  if (!findWindow(handle)) return nullptr;
  recomputeClientRect(handle);
  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  Window* created = findWindow(handle);
  if (!created) return nullptr;
  const RECT client = created->client;
  SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  if ((created = findWindow(handle)) != nullptr)
    SendMessageA(handle, WM_MOVE, 0,
                 MAKELPARAM(created->rect.left + created->client.left, created->rect.top + created->client.top));
  if (visible && findWindow(handle)) ShowWindow(handle, SW_SHOW);
  return findWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
  Window* w = findWindow(window);
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->destroying = true;
  for (HWND owned : ownedWindows(window)) DestroyWindow(owned);

  if (IsWindowVisible(window))
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND capture = GetCapture(); capture && isSelfOrAncestor(window, capture)) ReleaseCapture();

  for (HWND h : subtreeParentsFirst(window)) {
    if (Window* d = findWindow(h)) {
      d->destroying = true;
      SendMessageA(h, WM_DESTROY, 0, 0);
    }
  }
  // Handlers may have destroyed parts of the tree already; take it afresh.
  std::vector<HWND> subtree = subtreeParentsFirst(window);
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    if (findWindow(*it)) SendMessageA(*it, WM_NCDESTROY, 0, 0);
  subtree = subtreeParentsFirst(window);
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    if (findWindow(*it)) freeWindow(*it);
  return TRUE;
}

BOOL IsWindow(HWND window) { return findWindow(window) != nullptr; }

BOOL IsChild(HWND parent, HWND window) {
  Window* w = findWindow(window);
  return w && w->isChild() && isSelfOrAncestor(parent, w->parent);
}

HWND GetParent(HWND window) {
  Window* w = findWindow(window);
  if (!w) return nullptr;
  if (w->isChild()) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND childWindow, HWND newParent) {
  Window* w = findWindow(childWindow);
  if (!w || !w->isChild() || !findWindow(newParent) || isSelfOrAncestor(childWindow, newParent)) return nullptr;
  const HWND old = w->parent;
  const bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(childWindow, SW_HIDE);
  if ((w = findWindow(childWindow)) == nullptr || !findWindow(newParent)) return nullptr;
  std::vector<HWND>& oldSiblings = siblingsOf(*w);
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), childWindow), oldSiblings.end());
  w->parent = newParent;
  findWindow(newParent)->children.insert(findWindow(newParent)->children.begin(), childWindow);
  if (visible) ShowWindow(childWindow, SW_SHOWNA);
  return old;
}

HWND GetAncestor(HWND window, UINT kind) {
  Window* w = findWindow(window);
  if (!w) return nullptr;
  switch (kind) {
    case GA_PARENT:
      return w->isChild() ? w->parent : nullptr;
    case GA_ROOT:
      return topLevelOf(window);
    case GA_ROOTOWNER: {
      HWND root = topLevelOf(window);
      while (Window* r = findWindow(root)) {
        if (!r->owner) break;
        root = r->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

HWND GetWindow(HWND window, UINT relation) {
  Window* w = findWindow(window);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return w->isChild() ? nullptr : w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  const std::vector<HWND>& siblings = siblingsOf(*w);
  const auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
      return at > siblings.begin() ? *(at - 1) : nullptr;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND parent) {
  if (!parent) return topLevelOrder().empty() ? nullptr : topLevelOrder().front();
  Window* w = findWindow(parent);
  return w && !w->children.empty() ? w->children.front() : nullptr;
}

HWND GetDesktopWindow() {
  // The desktop is not a window of the table: the screen stands for it (GetDC(NULL)).
  return nullptr;
}

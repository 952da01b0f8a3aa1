// The window object, the window table and the tree and z-order helpers of the window manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win32/user.h"

namespace platform {

struct WindowClass;

struct Window {
  HWND handle = nullptr;
  // Shared with the class table: a window keeps its class alive after UnregisterClassA.
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  // WS_CHILD windows have a parent; other windows may have an owner. Neither is owned here.
  HWND parent = nullptr;
  HWND owner = nullptr;
  // A top level's owner, else the window active when it was made: the window it comes from.
  HWND cameFrom = nullptr;
  // Children in z-order, top first.
  std::vector<HWND> children;
  // In the parent's client coordinates (children) or screen coordinates (top levels).
  RECT rect{};
  // The client area relative to the window's top-left corner; recomputed (WM_NCCALCSIZE) when the
  // window is placed or its frame changes, not when its style changes.
  RECT client{};
  // The child id (GWL_ID) of a child window, the menu bar of any other window.
  LONG_PTR id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extraBytes;

  bool minimized = false;
  bool maximized = false;
  // The rectangle to come back to from the minimised or maximised state.
  RECT normalRect{};
  bool destroying = false;
  // Whether the caption shows the active colours (DefWindowProcA's WM_NCACTIVATE).
  bool captionActive = false;
  bool redrawOff = false;

  // Painting state: the update area is kept as its bounding rectangle (client coordinates).
  RECT update{};
  bool erasePending = false;
  bool framePending = false;
  bool internalPaint = false;

  // Top-level windows own the surface of their whole window rectangle; children draw into it.
  std::unique_ptr<Surface> surface;

  bool isChild() const { return (style & WS_CHILD) != 0; }
  int width() const { return rect.right - rect.left; }
  int height() const { return rect.bottom - rect.top; }
};

// The table of live windows. Handles are small integers from 0x10000 on.
Window* findWindow(HWND handle);
// Every live window, top levels in z-order (top first), each followed by its descendants.
std::vector<HWND> allWindows();
HWND addWindow(std::unique_ptr<Window> window);
std::unique_ptr<Window> removeWindow(HWND handle);

// Top-level windows in z-order, top first (hidden ones included).
std::vector<HWND>& topLevelOrder();
// The siblings list that holds the window: its parent's children or the top-level order.
std::vector<HWND>& siblingsOf(const Window& window);

// The top-level window above `window` (itself when it is a top level), or null.
HWND topLevelOf(HWND window);
// Whether `ancestor` is `window` or one of its ancestors through parents.
bool isSelfOrAncestor(HWND ancestor, HWND window);
// The window and every descendant, parents first, siblings bottom to top.
std::vector<HWND> subtreeParentsFirst(HWND window);
// Whether the window and all its ancestors carry WS_VISIBLE.
bool isReallyVisible(HWND window);
// Whether the window and all its ancestors are enabled.
bool isReallyEnabled(HWND window);

// Empties the table without sending any message (the layer's reset between tests).
void clearWindows();

}  // namespace platform

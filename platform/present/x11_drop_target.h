// The XDND protocol (version 5) on the receiving side: text/uri-list drops become dropped files.
#pragma once

#include <string>
#include <vector>

#include "platform/present/x11_connection.h"
#include "platform/win32/user.h"

union _XEvent;

namespace platform {

class X11DropTarget {
 public:
  explicit X11DropTarget(X11Connection& connection) : connection_(connection) {}

  // Marks a top level's X window as a drop target (whether a drop is accepted is decided per point).
  void announce(XId window);
  // XdndEnter, XdndPosition, XdndLeave and XdndDrop sent to `window`, the X window of `topLevel`;
  // false for other messages.
  bool handleClientMessage(XId window, HWND topLevel, _XEvent& event);
  // The dropped data arriving (SelectionNotify for XdndSelection); false for other events.
  bool handleSelectionNotify(_XEvent& event);

  // The paths of a text/uri-list: file: URIs only, percent escapes decoded, comments skipped. A
  // path that would hold a NUL names no file and is left out; its URI goes to refused, when
  // given, with a NUL shown as "%00".
  static std::vector<std::string> pathsOfUriList(const std::string& list,
                                                 std::vector<std::string>* refused = nullptr);

 private:
  // The window under a screen point that accepts files (itself or the nearest ancestor with
  // WS_EX_ACCEPTFILES), null when none does or nobody handles drops yet. The hit test starts in
  // `topLevel`, the window the source found under the pointer.
  static HWND acceptingWindowAt(HWND topLevel, POINT screen);
  void sendToSource(XId type, long l1, long l2, long l4);
  void sendStatus(bool accept);
  void sendFinished(bool accepted);
  void reset();

  X11Connection& connection_;
  XId source_ = 0;
  XId window_ = 0;
  HWND topLevel_ = nullptr;
  bool offersUriList_ = false;
  HWND target_ = nullptr;
  POINT point_{};
};

}  // namespace platform

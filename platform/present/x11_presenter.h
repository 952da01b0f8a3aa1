// The X11 presenter: every top level is an X window showing its surface, and X input feeds the layer.
//
// Frames are the layer's: each X window covers the whole window rectangle (frame, caption, menu bar
// and client area), the layer paints the non-client area into the surface as it does headless, and
// the window manager is asked (_MOTIF_WM_HINTS) to add no decoration of its own. So window size
// minus client size is always what the layer's metrics say, the screen shows the very pixels that
// tests read, and the close box, caption buttons and menu bar work through the layer's own hit
// testing. Dragging the caption or a sizing border hands the move to the window manager
// (_NET_WM_MOVERESIZE); its ConfigureNotify moves the layer's window.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/present/presenter.h"
#include "platform/present/x11_clipboard.h"
#include "platform/present/x11_connection.h"
#include "platform/present/x11_cursors.h"
#include "platform/present/x11_drop_target.h"
#include "platform/present/x11_image.h"

union _XEvent;

namespace platform {

class X11Presenter : public Presenter {
 public:
  // Connects to `displayName` (null: $DISPLAY); throws std::runtime_error when it cannot.
  explicit X11Presenter(const char* displayName = nullptr);
  ~X11Presenter() override;

  void windowCreated(HWND topLevel) override;
  void windowDestroyed(HWND topLevel) override;
  void windowChanged(HWND topLevel) override;
  void surfaceChanged(HWND topLevel, const RECT& area) override;
  bool waitForInput(int64_t timeoutMs) override;
  bool canReceiveInput() const override { return true; }
  void holdPointer() override;
  void releasePointer() override;
  void frameBounds(HWND topLevel, RECT* bounds) override;
  DesktopClipboard* desktopClipboard() override { return &clipboard_; }

  X11Connection& connection() { return connection_; }
  // The X window of a top level, 0 when it has none.
  XId xWindowOf(HWND topLevel) const;
  // Pushes changed pixels, waits until the server has handled every request sent so far (input
  // that other clients injected before included), and queues the input that produced.
  void roundTrip();

 private:
  struct TopLevel {
    XId window = 0;
    // The root's child that holds the window: itself, or the frame of a reparenting window manager.
    XId frame = 0;
    std::unique_ptr<X11Image> image;
    RECT placed{};
    bool mapRequested = false;
    // The serial of the latest map request: an unmapping the server reports from before it was ours.
    unsigned long mapSerial = 0;
    bool viewable = false;
    std::string title;
    HWND transientFor = nullptr;
    std::vector<RECT> dirty;
  };

  // Brings the X window in line with the layer's window: title, owner, place, size, mapping, focus.
  void sync(HWND handle, TopLevel& top);
  void setTitle(TopLevel& top, const std::string& text);
  void place(HWND handle, TopLevel& top);
  void focusIfActive(HWND handle, TopLevel& top);
  // Raises the shown windows the owner owns, and theirs, above it.
  void raiseOwnedWindows(HWND owner);
  // Whether a window manager holds the window: one that announces itself, or one that took the
  // window into a frame of its own (twm announces nothing).
  bool managed(const TopLevel& top) const { return top.frame != top.window || connection_.hasWindowManager(); }
  // Without a window manager, the minimised windows' caption bars go back above the others.
  void raiseMinimizedBars();
  // A root child was restacked or moved: if it is or frames one of our top levels other than a
  // popup, our shown popups go back above it.
  void keepPopupsAbove(XId restacked);
  void pushDirty();
  void syncCursor();
  // Handles every queued event; answers whether input was queued or a message posted.
  bool drainEvents();

  // Event handlers (x11_events.cpp).
  void handle(_XEvent& event);
  void onConfigure(HWND handle, TopLevel& top, _XEvent& event);
  void onReparent(HWND handle, TopLevel& top);
  void onWindowManagerState(HWND handle, TopLevel& top, _XEvent& event);
  // A root child moved or was restacked: the top level it frames takes its new place on the screen.
  void followFrame(_XEvent& event);
  // The layer's window takes the place the server gives its X window (root coordinates).
  void followServerPosition(HWND handle, TopLevel& top);
  void followPlace(HWND handle, TopLevel& top, const RECT& now);
  // The layer's top-level order takes the server's stacking of the windows it shows.
  void followServerStacking();
  void onButton(HWND handle, _XEvent& event);
  // Ends the grab kept for a drag once the release leaves no button down.
  void releasePointerAfter(const _XEvent& release);
  // Pointer motion reported on our top level's X window, or outside every window of ours (null
  // handle) while the pointer is held for a drag.
  void onMotion(HWND handle, XId window, _XEvent& event);
  void onKey(_XEvent& event);
  void onFocus(HWND handle, _XEvent& event);
  void releaseModifiersNotHeld();
  void onClientMessage(HWND handle, _XEvent& event);
  bool startWindowManagerDrag(HWND handle, _XEvent& event);
  void cancelWindowManagerDrag();
  // A _NET_WM_MOVERESIZE request for the X window, made with the left button.
  void sendMoveResize(XId window, POINT pointer, long direction);
  // Whether a window manager runs that moves and sizes windows on request (_NET_WM_MOVERESIZE).
  bool windowManagerMoves() const;
  // What a batch of events calls for once: the server's stacking, and the focus that left us.
  void finishBatch();
  // Whether the keys go to one of our windows: it has the focus, or the pointer under the root's.
  bool keysComeToUs();
  HWND handleOf(XId window) const;

  X11Connection connection_;
  X11Cursors cursors_;
  X11Clipboard clipboard_;
  X11DropTarget dropTarget_;
  std::map<HWND, TopLevel> tops_;
  std::map<XId, HWND> byWindow_;
  XId definedCursor_ = 0;
  // Cursors are defined once the pointer has come to a window of ours: making the first one loads
  // the cursor theme library, which a start that the pointer never reaches would pay for nothing.
  bool pointerCame_ = false;
  // The serial of the latest move or resize we asked for: configure events older than it are echoes.
  unsigned long lastConfigureSerial_ = 0;
  // The serial of the latest focus request: focus events older than it are stale.
  unsigned long lastFocusSerial_ = 0;
  bool focusLeft_ = false;
  // A window of ours was configured by the server: its stacking may have changed.
  bool stackingMoved_ = false;
  // Whether our grab of the pointer for a menu holds.
  bool pointerHeld_ = false;
  // The menu has ended with a button down: the grab holds, for that button's drag, until its release.
  bool heldUntilRelease_ = false;
  // The X window a caption drag was handed to the window manager for, until the next press: a
  // release we still get came before the manager took the pointer, and the drag is called off.
  XId managerDrag_ = 0;
  int delivered_ = 0;
};

}  // namespace platform

// The connection to an X display: its screen and visual, the atoms the layer uses, and waiting on it.
#pragma once

#include <cstdint>
#include <string>

struct _XDisplay;

namespace platform {

using XId = unsigned long;

// The atoms the presenter speaks, interned in one round trip.
struct X11Atoms {
  XId wmProtocols, wmDeleteWindow, wmState, netWmName, netWmPid, netWmMoveResize, netSupported, motifWmHints,
      utf8String, clipboard, targets, text, incr, clipboardProperty, xdndAware, xdndEnter, xdndPosition, xdndStatus,
      xdndLeave, xdndDrop, xdndFinished, xdndSelection, xdndActionCopy, xdndTypeList, uriList, dropProperty;
};

class X11Connection {
 public:
  // Opens `displayName` (null: $DISPLAY); throws std::runtime_error when it cannot be opened or its
  // default visual is not 24-bit true colour with 32-bit pixels (the layer's surface format).
  explicit X11Connection(const char* displayName);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  _XDisplay* display() const { return display_; }
  int screen() const { return screen_; }
  XId root() const { return root_; }
  // The default Visual* (Xlib's type has no name that can be declared here).
  void* visual() const { return visual_; }
  int depth() const { return depth_; }
  int width() const;
  int height() const;
  const X11Atoms& atoms() const { return atoms_; }
  // Whether the MIT-SHM extension can be used (a local server that shares memory with us).
  bool hasShm() const { return hasShm_; }
  int shmCompletionEvent() const { return shmCompletion_; }
  // Whether a window manager runs (it decides placement, iconic state and focus).
  bool hasWindowManager() const;

  // Waits until events can be read or `timeoutMs` passes (negative: without end); answers whether
  // events are waiting. Requests are flushed first.
  bool waitForEvents(int64_t timeoutMs);
  // Waits until the connection's socket can be read (Xlib's queue is not looked at).
  bool waitForSocket(int64_t timeoutMs);

  // Whether the connection broke (the server ended, the session closed). From then on no request
  // may be made on it: the program is ending, and what runs until then must not reach the display.
  bool lost() const { return lost_; }

  // The server time of the last user event, for selection ownership (ICCCM asks for a real one).
  unsigned long lastEventTime = 0;

 private:
  // Xlib's fatal I/O error handler, one for the process (see the source).
  static int onIOError(_XDisplay* display);

  _XDisplay* display_ = nullptr;
  std::string name_;
  bool lost_ = false;
  int screen_ = 0;
  XId root_ = 0;
  void* visual_ = nullptr;
  int depth_ = 0;
  X11Atoms atoms_{};
  bool hasShm_ = false;
  int shmCompletion_ = -1;
};

}  // namespace platform

// Presenters show the top-level windows' surfaces and feed user input into the layer's queue.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win32/user.h"

namespace platform {

class DesktopClipboard;

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void windowCreated(HWND topLevel) = 0;
  virtual void windowDestroyed(HWND topLevel) = 0;
  // The top level was shown, hidden, moved, resized or retitled.
  virtual void windowChanged(HWND topLevel) = 0;
  // Pixels of the top level's surface changed inside `area` (surface pixels).
  virtual void surfaceChanged(HWND topLevel, const RECT& area) = 0;
  // Waits at most `timeoutMs` milliseconds (negative: without end) for user input and queues what
  // arrives; answers whether anything was queued. Zero only collects what is already there.
  virtual bool waitForInput(int64_t timeoutMs) = 0;
  // Whether user input can ever arrive (a display can deliver it; the headless presenter cannot).
  virtual bool canReceiveInput() const = 0;
  // While a menu tracks, presses anywhere on the screen come to the layer, so that one outside
  // every window of ours closes the menu, until `releasePointer`. Nothing to do where all input
  // is the layer's anyway.
  virtual void holdPointer() {}
  virtual void releasePointer() {}
  // Widens `bounds` (the top level's window rectangle on the screen) by the frame a window manager
  // put around the window, where one did. Nothing to do where nobody frames the windows.
  virtual void frameBounds(HWND, RECT*) {}
  // The desktop's clipboard, or null when the clipboard stays inside the process.
  virtual DesktopClipboard* desktopClipboard() { return nullptr; }
};

// The presenter in use: at first the one makeDefaultPresenter chooses, unless another was installed.
Presenter& presenter();
// The headless presenter when QOR_HEADLESS is "1"; else the X11 presenter on DISPLAY, or, when that
// cannot be opened, one line on the error stream and exit code 1.
std::unique_ptr<Presenter> makeDefaultPresenter();
void setPresenter(std::unique_ptr<Presenter> presenter);

}  // namespace platform

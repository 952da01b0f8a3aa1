// What the five controls share: a table of per-window states, notifications to the parent and
// the colours the parent chooses for a control (WM_CTLCOLOR*).
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/win32.h"

namespace platform::controls {

// The state of every window of one control class. A state is made at WM_NCCREATE (replacing one
// that a reused handle left behind) and freed at WM_NCDESTROY; the table owns it. A handler that
// calls out (a notification, a nested loop) finds its state again afterwards: the call may have
// destroyed the window.
template <class State>
class StateTable {
 public:
  template <class... Args>
  State& create(HWND window, Args&&... args) {
    std::unique_ptr<State>& slot = states_[window];
    slot = std::make_unique<State>(std::forward<Args>(args)...);
    return *slot;
  }
  State* find(HWND window) const {
    const auto it = states_.find(window);
    return it == states_.end() ? nullptr : it->second.get();
  }
  void destroy(HWND window) { states_.erase(window); }
  void clear() { states_.clear(); }

 private:
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// Sends WM_COMMAND (MAKEWPARAM(id, code), the control) to the control's parent; answers whether the
// control still exists afterwards.
bool notifyParent(HWND control, int code);

// Sends `message` (a WM_CTLCOLOR*) with `dc` to the parent, which may set the DC's colours and
// answers the background brush; DefWindowProcA answers for a control without a parent and when
// the parent answers no brush.
HBRUSH askParentColours(HWND control, HDC dc, UINT message);

// The key state of the message being handled.
inline bool shiftHeld() { return GetKeyState(VK_SHIFT) < 0; }
inline bool ctrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

inline int clientWidth(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r.right;
}
inline int clientHeight(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r.bottom;
}
inline DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }
inline POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace platform::controls

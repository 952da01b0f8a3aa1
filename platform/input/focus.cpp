// SetFocus, activation of top levels, and where the focus goes when its window hides or dies.
#include "platform/input/focus.h"

#include "platform/input/mouse.h"
#include "platform/present/presenter.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/position.h"

namespace platform {
namespace {

// Focus and activation are separate: a minimised window can be active while nothing has the focus.
// The message-sending paths below store the new handle before telling the new window, and since a
// handler may call back in here or destroy a window, they compare the state and look the handle up
// again after each send.
struct FocusState {
  HWND focus = nullptr;
  HWND active = nullptr;
};

FocusState& state() {
  static FocusState s;
  return s;
}

bool canTakeFocus(HWND window) { return findWindow(window) && isReallyVisible(window) && isReallyEnabled(window); }

// Moves the focus (already checked): WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new
// one. GetFocus answers the new window during both messages.
HWND moveFocus(HWND to) {
  FocusState& s = state();
  const HWND old = s.focus;
  if (old == to) return old;
  s.focus = to;
  if (old && findWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  // The WM_KILLFOCUS handler may have moved the focus again or destroyed `to`. The nested move has
  // then sent its own messages, so this one stays silent.
  if (to && s.focus == to && findWindow(to)) SendMessageA(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

bool isOwnedBy(HWND window, HWND owner) {
  // Climbs the owner chain, so indirect ownership counts: if A owns B and B owns C, C is owned by
  // A. A window does not count as its own owner.
  for (Window* w = findWindow(window); w && w->owner; w = findWindow(w->owner))
    if (w->owner == owner) return true;
  return false;
}

void activate(HWND window, int how, bool moveFocusInto) {
  FocusState& s = state();
  if (window == s.active) return;
  const HWND old = s.active;
  if (old && findWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(window));
    if (findWindow(old))
      SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(window));
  }
  // The old window's handlers ran just above and may have destroyed the new one; the activation
  // then goes to nobody rather than to a dead handle.
  if (window && !findWindow(window)) window = nullptr;
  s.active = window;
  if (window) {
    raiseToTop(window);
    presenter().windowChanged(window);
    SendMessageA(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
    if (s.active == window && findWindow(window))
      SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(window)), reinterpret_cast<LPARAM>(old));
  }
  // A handler that activated another window has already settled the focus for it, and going on
  // would pull the focus back.
  if (!moveFocusInto || s.active != window) return;
  // DefWindowProcA's WM_ACTIVATE has normally moved the focus in already.
  if (!window || IsIconic(window)) {
    moveFocus(nullptr);
  } else if (!isSelfOrAncestor(window, s.focus)) {
    moveFocus(canTakeFocus(window) ? window : nullptr);
  }
}

}  // namespace

void activateWindow(HWND window, int how) { activate(window, how, true); }

HWND nextWindowToActivate(HWND leaving) {
  auto candidate = [&](HWND h, bool allowMinimized) {
    Window* w = findWindow(h);
    return w && h != leaving && !isOwnedBy(h, leaving) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           (allowMinimized || !w->minimized);
  };
  Window* w = findWindow(leaving);
  if (w && w->owner && candidate(w->owner, false)) return w->owner;
  // Two passes over the same order: a minimised window is taken only when no other window
  // qualifies.
  for (bool allowMinimized : {false, true})
    for (HWND h : topLevelOrder())
      if (candidate(h, allowMinimized)) return h;
  return nullptr;
}

void onWindowHidden(HWND window) {
  FocusState& s = state();
  // The focus may sit in any descendant of the hidden window. It leaves before the activation
  // changes, so WM_KILLFOCUS comes before the deactivation messages.
  if (s.focus && isSelfOrAncestor(window, s.focus)) {
    Window* w = findWindow(window);
    const HWND parent = w && w->isChild() ? w->parent : nullptr;
    moveFocus(parent && canTakeFocus(parent) ? parent : nullptr);
  }
  if (s.active == window) activate(nextWindowToActivate(window), WA_ACTIVE, true);
}

void onWindowDisabled(HWND window) {
  if (state().focus && isSelfOrAncestor(window, state().focus)) moveFocus(nullptr);
}

void onWindowMinimized(HWND window) {
  if (state().focus && isSelfOrAncestor(window, state().focus)) moveFocus(nullptr);
}

void forgetWindow(HWND window) {
  FocusState& s = state();
  // Cleared without messages, as the window is being freed. Only this exact handle is compared, so
  // each window of a subtree needs its own call.
  if (s.focus == window) s.focus = nullptr;
  if (s.active == window) s.active = nullptr;
  forgetMouseWindow(window);
}

void resetFocus() { state() = FocusState{}; }

const ModuleReset focusReset(ResetStage::ModuleState, resetFocus);

}  // namespace platform

using namespace platform;

HWND SetFocus(HWND window) {
  if (!window) return moveFocus(nullptr);
  if (!findWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (!canTakeFocus(window)) return nullptr;
  // The answer is the focus before the call, even when the activation moved it in between.
  const HWND old = state().focus;
  const HWND top = topLevelOf(window);
  if (top != state().active) {
    // No focus move is asked for here, or the top level could take the focus just before `window`
    // does. The handlers run by the activation may hide, disable or destroy `window`, hence the
    // second check.
    activate(top, WA_ACTIVE, false);
    if (!canTakeFocus(window)) return nullptr;
  }
  moveFocus(window);
  return old;
}

HWND GetFocus() { return state().focus; }

HWND SetActiveWindow(HWND window) {
  const HWND old = state().active;
  Window* w = findWindow(window);
  // Null passes and deactivates the current window; children and dead handles are refused.
  if (window && (!w || w->isChild())) return nullptr;
  activateWindow(window, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return state().active; }

HWND GetForegroundWindow() { return state().active; }

BOOL SetForegroundWindow(HWND window) {
  if (!findWindow(window)) return FALSE;
  // A child handle is accepted here and stands for its top level.
  SetActiveWindow(topLevelOf(window));
  return TRUE;
}

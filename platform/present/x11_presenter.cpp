// X11Presenter: X windows for the layer's top levels, kept in step with them, and the event wait.
#include "platform/present/x11_presenter.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>

#include "platform/gdi/system_text.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/syscolors.h"
#include "platform/window/window.h"

namespace platform {
namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | FocusChangeMask |
                            PropertyChangeMask;

// Popups without a caption (menus, drop-down lists) stay out of the window manager's hands.
bool isOverrideRedirect(const Window& w) { return (w.style & WS_POPUP) && (w.style & WS_CAPTION) != WS_CAPTION; }

// The _MOTIF_WM_HINTS record: flags (decorations given), functions, decorations (none), input mode, status.
struct MotifHints {
  unsigned long flags = 2, functions = 0, decorations = 0;
  long inputMode = 0;
  unsigned long status = 0;
};

}  // namespace

X11Presenter::X11Presenter(const char* displayName)
    : connection_(displayName), cursors_(connection_), clipboard_(connection_), dropTarget_(connection_) {
  // The layer's screen is the display's screen: maximising and default sizes follow it.
  const int width = connection_.width(), height = connection_.height();
  const std::pair<int, int> metrics[] = {{SM_CXSCREEN, width},          {SM_CYSCREEN, height},
                                         {SM_CXVIRTUALSCREEN, width},   {SM_CYVIRTUALSCREEN, height},
                                         {SM_CXFULLSCREEN, width},      {SM_CYFULLSCREEN, height - 19},
                                         {SM_CXMAXIMIZED, width + 8},   {SM_CYMAXIMIZED, height + 8},
                                         {SM_CXMAXTRACK, width + 8},    {SM_CYMAXTRACK, height + 8}};
  for (const auto& m : metrics) setSystemMetric(m.first, m.second);
  // A window manager's frames are its own windows: their restacks are heard on the root.
  XSelectInput(connection_.display(), connection_.root(), SubstructureNotifyMask);
}

X11Presenter::~X11Presenter() {
  for (auto& entry : tops_) {
    entry.second.image.reset();
    XDestroyWindow(connection_.display(), entry.second.window);
  }
}

XId X11Presenter::xWindowOf(HWND topLevel) const {
  const auto it = tops_.find(topLevel);
  return it == tops_.end() ? 0 : it->second.window;
}

HWND X11Presenter::handleOf(XId window) const {
  const auto it = byWindow_.find(window);
  return it == byWindow_.end() ? nullptr : it->second;
}

// Once the connection is lost the program is ending (see X11Connection::lost): the windows that its
// last steps still open, change or pump (the console its exit hook writes to) stay in the layer's
// surfaces, and make no request.
void X11Presenter::windowCreated(HWND handle) {
  Window* w = findWindow(handle);
  if (!w || connection_.lost()) return;
  Display* d = connection_.display();
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  attributes.override_redirect = isOverrideRedirect(*w) ? True : False;
  const XId window = XCreateWindow(
      d, connection_.root(), w->rect.left, w->rect.top, static_cast<unsigned>(std::max(1, w->width())),
      static_cast<unsigned>(std::max(1, w->height())), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect, &attributes);
  Atom protocols[] = {connection_.atoms().wmDeleteWindow};
  XSetWMProtocols(d, window, protocols, 1);
  const MotifHints motif;
  XChangeProperty(d, window, connection_.atoms().motifWmHints, connection_.atoms().motifWmHints, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&motif), 5);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(d, window, &hints);
  char name[] = "qor", className[] = "Qor";
  XClassHint classHint{name, className};
  XSetClassHint(d, window, &classHint);
  const long pid = getpid();
  XChangeProperty(d, window, connection_.atoms().netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  dropTarget_.announce(window);
  if (definedCursor_) XDefineCursor(d, window, definedCursor_);
  TopLevel& top = tops_[handle];
  top.window = window;
  top.frame = window;
  top.image = std::make_unique<X11Image>(connection_);
  top.placed = w->rect;
  byWindow_[window] = handle;
}

void X11Presenter::windowDestroyed(HWND handle) {
  const auto it = tops_.find(handle);
  if (it == tops_.end() || connection_.lost()) return;
  byWindow_.erase(it->second.window);
  it->second.image.reset();
  XDestroyWindow(connection_.display(), it->second.window);
  tops_.erase(it);
}

void X11Presenter::windowChanged(HWND handle) {
  const auto it = tops_.find(handle);
  if (it != tops_.end() && !connection_.lost()) sync(handle, it->second);
}

void X11Presenter::surfaceChanged(HWND handle, const RECT& area) {
  const auto it = tops_.find(handle);
  if (it == tops_.end()) return;
  std::vector<RECT>& dirty = it->second.dirty;
  // A few rectangles are pushed as they are; many small ones as the one rectangle around them.
  if (dirty.size() >= 16) {
    RECT all = area;
    for (const RECT& r : dirty) {
      all.left = std::min(all.left, r.left);
      all.top = std::min(all.top, r.top);
      all.right = std::max(all.right, r.right);
      all.bottom = std::max(all.bottom, r.bottom);
    }
    dirty.assign(1, all);
    return;
  }
  dirty.push_back(area);
}

void X11Presenter::setTitle(TopLevel& top, const std::string& text) {
  Display* d = connection_.display();
  const std::string utf8 = utf8OfSystemText(text), latin1 = latin1OfSystemText(text);
  XChangeProperty(d, top.window, connection_.atoms().netWmName, connection_.atoms().utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XChangeProperty(d, top.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
  top.title = text;
}

void X11Presenter::place(HWND handle, TopLevel& top) {
  Window* w = findWindow(handle);
  Display* d = connection_.display();
  const int width = std::max(1, w->width()), height = std::max(1, w->height());
  XSizeHints size{};
  // Static gravity: the layer's rectangle is the X window's own, so a manager that adds a frame
  // puts the frame around that place instead of the window below its title.
  size.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
  size.win_gravity = StaticGravity;
  size.x = w->rect.left;
  size.y = w->rect.top;
  size.width = width;
  size.height = height;
  // Only a sizing frame lets the user resize.
  const bool sizable = (w->style & WS_THICKFRAME) != 0;
  size.min_width = sizable ? GetSystemMetrics(SM_CXMINTRACK) : width;
  size.min_height = sizable ? GetSystemMetrics(SM_CYMINTRACK) : height;
  size.max_width = sizable ? 32767 : width;
  size.max_height = sizable ? 32767 : height;
  XSetWMNormalHints(d, top.window, &size);
  if (w->rect.left == top.placed.left && w->rect.top == top.placed.top && w->width() == top.placed.right - top.placed.left &&
      w->height() == top.placed.bottom - top.placed.top)
    return;
  lastConfigureSerial_ = NextRequest(d);
  XMoveResizeWindow(d, top.window, w->rect.left, w->rect.top, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  top.placed = w->rect;
}

void X11Presenter::focusIfActive(HWND handle, TopLevel& top) {
  if (GetActiveWindow() != handle) return;
  Window* w = findWindow(handle);
  if (!w || w->minimized || isOverrideRedirect(*w)) return;
  Display* d = connection_.display();
  // Raised also before its mapping is through: a window shown again maps where it last stood,
  // which may be under the windows activated since, and by the time the server reports it mapped
  // another window of ours may be the active one.
  XRaiseWindow(d, top.window);
  raiseOwnedWindows(handle);
  if (!managed(top)) raiseMinimizedBars();
  lastFocusSerial_ = NextRequest(d);
  if (!top.viewable) {
    // Focus events the server made until now are older than this activation, though the focus
    // can only be asked for once the window is mapped: a request that does nothing marks them.
    XNoOp(d);
    return;
  }
  XSetInputFocus(d, top.window, RevertToParent, CurrentTime);
}

// Without a window manager nothing keeps a dialog above its owner: an owner activated again (a
// menu's end, a nested dialog closed) would cover its dialogs and the program would look frozen.
void X11Presenter::raiseOwnedWindows(HWND owner) {
  for (auto& entry : tops_) {
    Window* w = findWindow(entry.first);
    if (!w || w->owner != owner || w->minimized || !entry.second.mapRequested) continue;
    XRaiseWindow(connection_.display(), entry.second.window);
    raiseOwnedWindows(entry.first);
  }
}

// A minimised window's bar is the only way back to it without a window manager: a window raised
// over the screen's bottom would hide it.
void X11Presenter::raiseMinimizedBars() {
  for (auto& entry : tops_) {
    const Window* w = findWindow(entry.first);
    if (w && w->minimized && entry.second.mapRequested) XRaiseWindow(connection_.display(), entry.second.window);
  }
}

// A window manager serves the raise of a window activated by a click (a ConfigureRequest) when it
// gets to it, which can be after the menu that click opened is mapped: its frame would then cover
// the menu, and the tracking loop would go on with a menu nobody sees. The layer keeps its popups
// above its other windows, so they go back on top, bottom first so that their own order stays.
void X11Presenter::keepPopupsAbove(XId restacked) {
  const bool holdsOurs = std::any_of(tops_.begin(), tops_.end(), [&](const auto& entry) {
    const Window* w = findWindow(entry.first);
    return entry.second.frame == restacked && w && !isOverrideRedirect(*w);
  });
  if (!holdsOurs) return;
  const std::vector<HWND>& order = topLevelOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const auto top = tops_.find(*it);
    const Window* w = findWindow(*it);
    if (top != tops_.end() && w && top->second.mapRequested && isOverrideRedirect(*w))
      XRaiseWindow(connection_.display(), top->second.window);
  }
}

void X11Presenter::sync(HWND handle, TopLevel& top) {
  Window* w = findWindow(handle);
  if (!w) return;
  Display* d = connection_.display();
  if (w->text != top.title) setTitle(top, w->text);
  if (w->owner != top.transientFor) {
    const HWND owner = w->owner;
    const auto it = tops_.find(owner);
    if (it != tops_.end()) XSetTransientForHint(d, top.window, it->second.window);
    top.transientFor = owner;
  }
  // A window manager shows a minimised window as it shows icons, and the window keeps its X size.
  // Without one, the window's own minimised bar stays on the screen: unmapped, nothing would
  // bring it back.
  const bool iconified = w->minimized && managed(top);
  if (!iconified) place(handle, top);
  const bool shown = (w->style & WS_VISIBLE) != 0;
  if (shown && !iconified && !top.mapRequested) {
    top.mapSerial = NextRequest(d);
    XMapWindow(d, top.window);
    top.mapRequested = true;
  } else if (shown && iconified && top.mapRequested) {
    XIconifyWindow(d, top.window, connection_.screen());
    top.mapRequested = false;
  } else if (!shown && top.mapRequested) {
    XWithdrawWindow(d, top.window, connection_.screen());
    top.mapRequested = false;
  }
  if (shown && w->minimized && !iconified) XRaiseWindow(d, top.window);
  focusIfActive(handle, top);
}

// A press on the desktop or on another program's window reaches no window of ours without a grab:
// an open menu would wait on, and take the next click on its title for the one that closes it.
// Grabbed on the root with owner_events, the pointer still reports to our windows what happens
// over them; what happens elsewhere comes reported on the root. Motion out there is of no use to
// a menu. A grab held by another client leaves the menu as it was without one.
void X11Presenter::holdPointer() {
  heldUntilRelease_ = false;
  pointerHeld_ = XGrabPointer(connection_.display(), connection_.root(), True, ButtonPressMask | ButtonReleaseMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

// The press that ended a menu goes on to the window under it (a caption drag, a button), but the
// server made it no grab of its own while ours held: let go now, the drag's motion and release
// outside our windows would go to nobody, and the layer would wait for the release for ever. So a
// button still down keeps the pointer, its motion reported too, until the buttons are up.
void X11Presenter::releasePointer() {
  if (!pointerHeld_) return;
  Display* d = connection_.display();
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned buttons = 0;
  if (XQueryPointer(d, connection_.root(), &root, &child, &rootX, &rootY, &x, &y, &buttons) &&
      (buttons & (Button1Mask | Button2Mask | Button3Mask))) {
    XChangeActivePointerGrab(d, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, None, CurrentTime);
    heldUntilRelease_ = true;
    XFlush(d);
    return;
  }
  pointerHeld_ = false;
  XUngrabPointer(d, CurrentTime);
  XFlush(d);
}

void X11Presenter::releasePointerAfter(const XEvent& event) {
  if (!heldUntilRelease_) return;
  const XButtonEvent& release = event.xbutton;
  const unsigned masks[] = {0, Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
  const unsigned released = release.button < 6 ? masks[release.button] : 0;
  if (release.state & (Button1Mask | Button2Mask | Button3Mask) & ~released) return;
  heldUntilRelease_ = false;
  pointerHeld_ = false;
  XUngrabPointer(connection_.display(), release.time);
}

// The frame is the root's child that holds the window (see onReparent): its place and size are
// those of the manager's decoration, the title bar that would cover what lies above the window.
void X11Presenter::frameBounds(HWND handle, RECT* bounds) {
  const auto it = tops_.find(handle);
  if (it == tops_.end() || it->second.frame == it->second.window || !it->second.viewable || connection_.lost()) return;
  XWindowAttributes frame{};
  if (!XGetWindowAttributes(connection_.display(), it->second.frame, &frame)) return;
  const int border = frame.border_width;
  // Where the server shows the window inside it, as the layer knows the window's own place.
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(connection_.display(), it->second.window, connection_.root(), 0, 0, &x, &y, &child);
  const RECT outer{frame.x, frame.y, frame.x + frame.width + 2 * border, frame.y + frame.height + 2 * border};
  const int width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
  bounds->left -= x - outer.left;
  bounds->top -= y - outer.top;
  bounds->right += outer.right - (x + width);
  bounds->bottom += outer.bottom - (y + height);
}

void X11Presenter::pushDirty() {
  for (auto& entry : tops_) {
    TopLevel& top = entry.second;
    if (top.dirty.empty()) continue;
    Window* w = findWindow(entry.first);
    if (top.viewable && w && w->surface) top.image->pushAll(top.window, *w->surface, top.dirty);
    top.dirty.clear();
  }
}

void X11Presenter::syncCursor() {
  if (!pointerCame_) return;
  const XId cursor = cursors_.cursorFor(cursorId(GetCursor()));
  if (cursor == definedCursor_) return;
  for (const auto& entry : tops_) XDefineCursor(connection_.display(), entry.second.window, cursor);
  definedCursor_ = cursor;
}

bool X11Presenter::drainEvents() {
  const int before = delivered_;
  Display* d = connection_.display();
  // Only the events already there: those that handling them provokes wait for the next loop step,
  // so that events answering events cannot hold the loop for ever. (Handlers may take events
  // out of turn, so the queue is checked too.)
  for (int waiting = XPending(d); waiting > 0 && XQLength(d) > 0; --waiting) {
    XEvent event;
    XNextEvent(d, &event);
    handle(event);
  }
  finishBatch();
  return delivered_ != before;
}

bool X11Presenter::waitForInput(int64_t timeoutMs) {
  if (connection_.lost()) return false;
  pushDirty();
  syncCursor();
  if (drainEvents()) return true;
  if (timeoutMs == 0) {
    XFlush(connection_.display());
    return false;
  }
  if (!connection_.waitForEvents(timeoutMs)) return false;
  return drainEvents();
}

void X11Presenter::roundTrip() {
  pushDirty();
  syncCursor();
  XSync(connection_.display(), False);
  drainEvents();
}

}  // namespace platform

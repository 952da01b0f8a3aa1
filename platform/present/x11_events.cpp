// X11Presenter's event handlers: exposure, placement by the window manager, focus, pointer, keys,
// the close box of the window manager, the clipboard and drops.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>

#include "platform/gdi/system_text.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/input/mouse.h"
#include "platform/present/x11_keyboard.h"
#include "platform/present/x11_presenter.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// _NET_WM_MOVERESIZE directions for the layer's hit-test codes; -1 for codes that do not drag.
long moveResizeDirection(int hit) {
  switch (hit) {
    case HTTOPLEFT: return 0;
    case HTTOP: return 1;
    case HTTOPRIGHT: return 2;
    case HTRIGHT: return 3;
    case HTBOTTOMRIGHT: return 4;
    case HTBOTTOM: return 5;
    case HTBOTTOMLEFT: return 6;
    case HTLEFT: return 7;
    case HTCAPTION: return 8;
    default: return -1;
  }
}

constexpr long kMoveResizeCancel = 11;

}  // namespace

void X11Presenter::handle(XEvent& event) {
  if (clipboard_.handleEvent(event)) return;
  if (event.type == SelectionNotify) {
    dropTarget_.handleSelectionNotify(event);
    return;
  }
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (event.type == ConfigureNotify && event.xconfigure.event == connection_.root()) {
    followFrame(event);
    keepPopupsAbove(event.xconfigure.window);
    return;
  }
  if ((event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.window == connection_.root()) {
    // Only the menus' grab of the pointer reports buttons on the root: outside every window of ours.
    connection_.lastEventTime = event.xbutton.time;
    onButton(nullptr, event);
    return;
  }
  if (event.type == MotionNotify && event.xmotion.window == connection_.root()) {
    // Only the grab kept for a drag that ended a menu reports motion on the root.
    onMotion(nullptr, connection_.root(), event);
    return;
  }
  const HWND handle = handleOf(event.xany.window);
  if (!handle || !findWindow(handle)) return;
  TopLevel& top = tops_[handle];
  switch (event.type) {
    case Expose: {
      Window* w = findWindow(handle);
      const XExposeEvent& e = event.xexpose;
      if (w->surface) top.image->push(top.window, *w->surface, RECT{e.x, e.y, e.x + e.width, e.y + e.height});
      break;
    }
    case ConfigureNotify:
      onConfigure(handle, top, event);
      break;
    case MapNotify:
      top.viewable = true;
      // The window manager brought back a window the layer has minimised; without one, the
      // layer maps a minimised window's bar itself.
      if (findWindow(handle)->minimized && managed(top)) {
        PostMessageA(handle, WM_SYSCOMMAND, SC_RESTORE, 0);
        ++delivered_;
      }
      focusIfActive(handle, top);
      break;
    case UnmapNotify:
      // Not an iconify by itself: a window manager that takes the window into its frame unmaps
      // and maps it again. Iconic is what the manager writes into WM_STATE.
      top.viewable = false;
      break;
    case PropertyNotify:
      if (event.xproperty.atom == connection_.atoms().wmState) onWindowManagerState(handle, top, event);
      break;
    case ReparentNotify:
      // A window manager came (its frame) or went (the root): the window moved on the screen
      // without any ConfigureNotify of its own.
      onReparent(handle, top);
      break;
    case FocusIn:
    case FocusOut:
      onFocus(handle, event);
      break;
    case ButtonPress:
    case ButtonRelease:
      pointerCame_ = true;
      connection_.lastEventTime = event.xbutton.time;
      onButton(handle, event);
      break;
    case MotionNotify:
    case EnterNotify:
      pointerCame_ = true;
      onMotion(handle, top.window, event);
      break;
    case KeyPress:
    case KeyRelease:
      connection_.lastEventTime = event.xkey.time;
      onKey(event);
      break;
    case ClientMessage:
      onClientMessage(handle, event);
      break;
    default:
      break;
  }
}

void X11Presenter::onConfigure(HWND handle, TopLevel& top, XEvent& event) {
  const XConfigureEvent& e = event.xconfigure;
  // Without a window manager our windows are the root's children: another client's restack
  // reaches us as a ConfigureNotify, and the layer's order takes the server's, asked for once
  // when the batch of events is handled.
  if (!e.send_event) stackingMoved_ = true;
  // Echoes of our own moves arrive after the layer may have moved on.
  if (!e.send_event && e.serial < lastConfigureSerial_) return;
  int x = e.x, y = e.y;
  if (!e.send_event) {
    // A reparenting window manager reports the position inside its frame.
    ::Window child = 0;
    XTranslateCoordinates(connection_.display(), top.window, connection_.root(), 0, 0, &x, &y, &child);
  }
  followPlace(handle, top, RECT{x, y, x + e.width, y + e.height});
}

// A manager may place its frame after it took the window in (openbox does, when it takes over the
// windows of one that quit) and tell the window nothing: the window moved on the screen with only
// the frame's ConfigureNotify, heard on the root. Without it the layer would keep the place it read
// at the reparenting, and open its menus and hit-test its clicks there.
void X11Presenter::followFrame(XEvent& event) {
  const XConfigureEvent& e = event.xconfigure;
  // Older than our latest move or resize: the manager may not have served that yet.
  if (e.serial < lastConfigureSerial_) return;
  for (auto& entry : tops_)
    if (entry.second.frame == e.window && entry.second.frame != entry.second.window && findWindow(entry.first)) {
      followServerPosition(entry.first, entry.second);
      return;
    }
}

void X11Presenter::followServerPosition(HWND handle, TopLevel& top) {
  Display* d = connection_.display();
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, top.window, &attributes)) return;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(d, top.window, connection_.root(), 0, 0, &x, &y, &child);
  followPlace(handle, top, RECT{x, y, x + attributes.width, y + attributes.height});
}

void X11Presenter::followPlace(HWND handle, TopLevel& top, const RECT& now) {
  Window* w = findWindow(handle);
  if (w->minimized) return;
  top.placed = now;
  if (now.left == w->rect.left && now.top == w->rect.top && now.right == w->rect.right &&
      now.bottom == w->rect.bottom)
    return;
  SetWindowPos(handle, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The manager iconified the window (the user's minimise button on its frame, a task bar).
void X11Presenter::onWindowManagerState(HWND handle, TopLevel& top, XEvent& event) {
  if (event.xproperty.state != PropertyNewValue) return;
  // A state written in answer to a request older than our latest map request is overtaken by it.
  if (!top.mapRequested || event.xproperty.serial < top.mapSerial || findWindow(handle)->minimized) return;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = WithdrawnState;
  if (XGetWindowProperty(connection_.display(), top.window, connection_.atoms().wmState, 0, 2, False,
                         connection_.atoms().wmState, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count >= 1)
    state = reinterpret_cast<const long*>(data)[0];
  if (data) XFree(data);
  if (state != IconicState) return;
  top.mapRequested = false;
  PostMessageA(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ++delivered_;
}

void X11Presenter::followServerStacking() {
  Display* d = connection_.display();
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, connection_.root(), &root, &parent, &children, &count)) return;
  std::map<XId, HWND> byFrame;
  for (const auto& entry : tops_)
    if (entry.second.mapRequested) byFrame[entry.second.frame] = entry.first;
  // Top first, as the layer keeps it.
  std::vector<HWND> serverOrder;
  for (unsigned i = count; i-- > 0;)
    if (const auto it = byFrame.find(children[i]); it != byFrame.end()) serverOrder.push_back(it->second);
  if (children) XFree(children);
  // The layer's other top levels (hidden, minimised) keep their places; the slots of those the
  // server stacks take the server's order.
  size_t next = 0;
  for (HWND& slot : topLevelOrder())
    if (next < serverOrder.size() && std::find(serverOrder.begin(), serverOrder.end(), slot) != serverOrder.end())
      slot = serverOrder[next++];
}

void X11Presenter::onReparent(HWND handle, TopLevel& top) {
  Display* d = connection_.display();
  top.frame = top.window;
  for (int depth = 0; depth < 16; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, top.frame, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top.frame = parent;
  }
  followServerPosition(handle, top);
}

// Modifier releases that went to another client while it held the keyboard (a window manager's
// Alt+F4) never reach us: the layer would go on reading Alt as held, and the next Return in a new
// message box would be Alt+Return. When the focus comes back, every modifier the server has up is
// released, as a release that came late.
void X11Presenter::releaseModifiersNotHeld() {
  Display* d = connection_.display();
  char held[32] = {};
  XQueryKeymap(d, held);
  constexpr KeySym modifiers[] = {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R};
  for (const KeySym keysym : modifiers) {
    const KeyCode code = XKeysymToKeycode(d, keysym);
    const BYTE key = virtualKeyOfKeysym(keysym);
    if (code == 0 || (held[code / 8] & (1 << (code % 8))) || GetAsyncKeyState(key) >= 0) continue;
    // Alt went up after a key the manager took: not an Alt pressed alone, which would open the menu bar.
    cancelAltAlone();
    for (const InputEvent& input : keyEvents(keysym, keysym, std::string(), false)) {
      queueInput(input);
      ++delivered_;
    }
  }
}

void X11Presenter::onFocus(HWND handle, XEvent& event) {
  const XFocusChangeEvent& e = event.xfocus;
  if (event.type == FocusIn) releaseModifiersNotHeld();
  // Grabs (window manager key bindings) and moves inside our window change nothing.
  if (e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyInferior) return;
  // A change the server made before handling our latest focus request is already overridden by it.
  // Acting on it would activate that window again and ask for the focus once more: with two top
  // levels and two requests in flight, the stale answers would swap the focus back and forth for ever.
  if (e.serial < lastFocusSerial_) return;
  if (event.type == FocusOut) {
    focusLeft_ = true;
    return;
  }
  focusLeft_ = false;
  // NotifyPointer: the focus is the root's and the keys go to the window under the pointer. Its
  // FocusOut is the keys going away with the pointer; its FocusIn, the keys still coming to us, as
  // while a manager whose focus follows the pointer (twm) passes the focus from a closed box to the
  // window below by way of the root. The active window stays so, with its focused control: made
  // inactive and activated again by the manager's next step, it would lose that control. With
  // none active (the pointer went off our windows and came back), the keys come to this one now.
  if (e.detail == NotifyPointer) {
    if (!GetActiveWindow() && isReallyEnabled(handle)) activateWindow(handle, WA_ACTIVE);
    return;
  }
  if (GetActiveWindow() != handle && isReallyEnabled(handle)) activateWindow(handle, WA_ACTIVE);
}

// A focus that left our windows has gone to another program unless the server says it is still
// ours: the active window then becomes inactive.
void X11Presenter::finishBatch() {
  if (stackingMoved_) {
    stackingMoved_ = false;
    followServerStacking();
  }
  if (!focusLeft_) return;
  focusLeft_ = false;
  if (GetActiveWindow() && !keysComeToUs()) activateWindow(nullptr, WA_INACTIVE);
}

// Asked of the server, not read from the events: the FocusIn that follows a FocusOut in the same
// change may only come in the next batch. A manager that passes the focus through the root (twm,
// as the pointer comes into a dialog it opened elsewhere) leaves the keys going to the window under
// the pointer; the dialog made inactive there would have no control take them.
bool X11Presenter::keysComeToUs() {
  Display* d = connection_.display();
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == PointerRoot) {
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(d, connection_.root(), &root, &child, &rootX, &rootY, &x, &y, &buttons)) return false;
    focus = child;
  }
  // The window the focus went to, or under the pointer: one of ours, or the frame round one.
  return focus != None && std::any_of(tops_.begin(), tops_.end(), [focus](const auto& entry) {
           return entry.second.viewable && (entry.second.window == focus || entry.second.frame == focus);
         });
}

bool X11Presenter::windowManagerMoves() const {
  // A manager that ended may leave its _NET_SUPPORTED behind; one that runs owns WM_S<screen>.
  if (!connection_.hasWindowManager()) return false;
  Display* d = connection_.display();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  if (XGetWindowProperty(d, connection_.root(), connection_.atoms().netSupported, 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !supported; ++i) supported = atoms[i] == connection_.atoms().netWmMoveResize;
  }
  if (data) XFree(data);
  return supported;
}

bool X11Presenter::startWindowManagerDrag(HWND handle, XEvent& event) {
  const XButtonEvent& e = event.xbutton;
  if (e.button != Button1 || GetCapture()) return false;
  int hit = HTNOWHERE;
  if (windowAtScreenPoint(POINT{e.x_root, e.y_root}, &hit, handle) != handle) return false;
  const long direction = moveResizeDirection(hit);
  Window* w = findWindow(handle);
  if (direction < 0 || !w || w->maximized || (direction != 8 && !(w->style & WS_THICKFRAME))) return false;
  Display* d = connection_.display();
  // Asked on each press: a window manager may have come or gone since the last one.
  if (!windowManagerMoves()) return false;
  // A tap (press and release at once, in place) is over before the manager could take the
  // pointer: handed over, the manager would wait for a release that never comes and drag the
  // window on. It stays a click.
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned buttons = 0;
  if (XQueryPointer(d, e.window, &root, &child, &rootX, &rootY, &x, &y, &buttons) && !(buttons & Button1Mask) &&
      rootX == e.x_root && rootY == e.y_root)
    return false;
  XUngrabPointer(d, e.time);
  sendMoveResize(e.window, POINT{e.x_root, e.y_root}, direction);
  managerDrag_ = e.window;
  return true;
}

// The release reached us, so the manager had not yet taken the pointer when it came: the drag it
// starts now would follow the pointer with no button down.
void X11Presenter::cancelWindowManagerDrag() {
  sendMoveResize(managerDrag_, POINT{0, 0}, kMoveResizeCancel);
  managerDrag_ = 0;
}

void X11Presenter::sendMoveResize(XId window, POINT pointer, long direction) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = connection_.atoms().netWmMoveResize;
  message.xclient.format = 32;
  message.xclient.data.l[0] = pointer.x;
  message.xclient.data.l[1] = pointer.y;
  message.xclient.data.l[2] = direction;
  message.xclient.data.l[3] = Button1;
  message.xclient.data.l[4] = 1;
  XSendEvent(connection_.display(), connection_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
}

void X11Presenter::onMotion(HWND handle, XId window, XEvent& event) {
  // Only the latest of a run of motions matters.
  XEvent later;
  while (XCheckTypedWindowEvent(connection_.display(), window, MotionNotify, &later)) event = later;
  InputEvent move;
  move.kind = InputEvent::Kind::MouseMove;
  move.screen = POINT{event.xmotion.x_root, event.xmotion.y_root};
  move.deliveredTo = handle;
  move.outside = handle == nullptr;
  queueInput(move);
  ++delivered_;
}

void X11Presenter::onButton(HWND handle, XEvent& event) {
  const XButtonEvent& e = event.xbutton;
  // X buttons 1, 2, 3 are left, middle, right; the wheel (4, 5) has no message in the layer.
  int button;
  switch (e.button) {
    case Button1: button = 0; break;
    case Button2: button = 2; break;
    case Button3: button = 1; break;
    default: return;
  }
  if (event.type == ButtonPress) {
    managerDrag_ = 0;
    if (handle && startWindowManagerDrag(handle, event)) return;
  } else if (managerDrag_ && e.button == Button1) {
    // The layer never saw the press that began the drag: the release is not its either.
    cancelWindowManagerDrag();
    return;
  }
  if (event.type == ButtonRelease) releasePointerAfter(event);
  InputEvent input;
  input.kind = InputEvent::Kind::MouseButton;
  input.button = button;
  input.down = event.type == ButtonPress;
  input.screen = POINT{e.x_root, e.y_root};
  input.deliveredTo = handle;
  input.outside = handle == nullptr;
  queueInput(input);
  ++delivered_;
}

void X11Presenter::onKey(XEvent& event) {
  XKeyEvent& e = event.xkey;
  char buffer[32];
  KeySym typed = NoSymbol;
  const int length = XLookupString(&e, buffer, sizeof buffer, &typed, nullptr);
  // The keysym names any character a layout types; Xlib's own text is Latin-1 and serves for the
  // ASCII and the control characters (Ctrl+letter).
  std::string text;
  if (const uint32_t u = unicodeOfKeysym(typed); u >= 0x80)
    appendUtf8(text, u);
  else if (length > 0)
    text = systemTextOfLatin1(std::string_view(buffer, static_cast<size_t>(length)));
  const KeySym plain = XLookupKeysym(&e, 0), shifted = XLookupKeysym(&e, 1);
  for (const InputEvent& input : keyEvents(plain, shifted, text, event.type == KeyPress)) {
    queueInput(input);
    ++delivered_;
  }
}

void X11Presenter::onClientMessage(HWND handle, XEvent& event) {
  const XClientMessageEvent& m = event.xclient;
  if (m.message_type == connection_.atoms().wmProtocols &&
      static_cast<XId>(m.data.l[0]) == connection_.atoms().wmDeleteWindow) {
    PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    ++delivered_;
    return;
  }
  dropTarget_.handleClientMessage(m.window, handle, event);
}

}  // namespace platform

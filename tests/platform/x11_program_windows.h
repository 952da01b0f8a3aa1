// A process's windows as a display shows them, with or without a window manager: for the X11 bench
// that plays the program from outside, where a reparenting window manager puts each top level in
// a frame of its own and the root's own children are the frames; and those a manager holds
// iconified, asked back.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace x11test {

struct ShownWindow {
  ::Window id;
  int x, y, width, height;  // on the root
  std::string title;
};

// The process that set a window's _NET_WM_PID; 0 when it has none (or the window has gone).
inline long pidOf(Display* d, ::Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(d, "_NET_WM_PID", False);
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success)
    return 0;
  const long pid = data && count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : 0;
  if (data) XFree(data);
  return pid;
}

inline std::string titleOf(Display* d, ::Window w) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) == 0 || name == nullptr) return std::string();
  const std::string title = name;
  XFree(name);
  return title;
}

namespace detail {

// The window's WM_STATE state (NormalState, IconicState...); -1 where no window manager wrote one,
// 0 for one of another form.
inline long stateOf(Display* d, ::Window w, Atom wmState) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, wmState, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
      Success)
    return -1;
  long state = -1;
  if (type != None) state = data && count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : 0;
  if (data) XFree(data);
  return state;
}

// A window manager's frames hold their client a few levels down; a deeper tree is no frame's.
constexpr int kFrameDepth = 6;

// Calls visit(client, owner) for the client windows in the tree under w, bottom to top. A client
// (a window that names a process, or that a window manager marked with WM_STATE) ends the walk:
// the windows inside it are its own, however many. A frame not shown shows none of its clients,
// and is passed over unless intoHidden (an iconified client lies in an unmapped frame).
template <typename Visit>
void visitClients(Display* d, ::Window w, Atom wmState, bool intoHidden, int depth, Visit& visit) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    const ::Window child = children[i];
    const long owner = pidOf(d, child);
    if (owner != 0 || stateOf(d, child, wmState) != -1) {
      visit(child, owner);
      continue;
    }
    XWindowAttributes a;
    if (depth >= kFrameDepth || !XGetWindowAttributes(d, child, &a)) continue;
    if (intoHidden || a.map_state == IsViewable) visitClients(d, child, wmState, intoHidden, depth + 1, visit);
  }
  if (children) XFree(children);
}

}  // namespace detail

// The viewable top levels of the process, bottom to top: the root's own children where no window
// manager runs, the clients in the frames of one that reparents, each placed on the root.
inline std::vector<ShownWindow> shownWindowsOf(Display* d, pid_t pid) {
  std::vector<ShownWindow> out;
  auto visit = [&](::Window w, long owner) {
    XWindowAttributes a;
    if (owner != pid || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child);
    out.push_back(ShownWindow{w, x, y, a.width, a.height, titleOf(d, w)});
  };
  detail::visitClients(d, DefaultRootWindow(d), XInternAtom(d, "WM_STATE", False), false, 1, visit);
  return out;
}

// The top levels of the process that a window manager holds iconified (WM_STATE IconicState).
inline std::vector<::Window> iconicWindowsOf(Display* d, pid_t pid) {
  std::vector<::Window> out;
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  auto visit = [&](::Window w, long owner) {
    if (owner == pid && detail::stateOf(d, w, wmState) == IconicState) out.push_back(w);
  };
  detail::visitClients(d, DefaultRootWindow(d), wmState, true, 1, visit);
  return out;
}

// Asks the window manager to show an iconified window again, as a task bar does: a map request,
// which managers answer by leaving the Iconic state (ICCCM), and _NET_ACTIVE_WINDOW, which those
// that follow EWMH take as the user's wish to see the window.
inline void bringBack(Display* d, ::Window w) {
  XMapRaised(d, w);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = w;
  message.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 2;  // from a pager: the manager does not second-guess it
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(d);
}

}  // namespace x11test

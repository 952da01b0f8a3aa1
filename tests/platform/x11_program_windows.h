// A process's windows as a display shows them, with or without a window manager: for the X11 bench
// that plays the program from outside, where a reparenting window manager puts each top level in
// a frame of its own and the root's own children are the frames.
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

inline bool hasProperty(Display* d, ::Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                                      &data) == Success &&
                   type != None;
  if (data) XFree(data);
  return has;
}

inline void collectChildren(Display* d, ::Window w, long pid, Atom wmState, int depth, std::vector<ShownWindow>& out);

// A window manager's frames hold their client a few levels down; a deeper tree is no frame's.
constexpr int kFrameDepth = 6;

// The viewable client windows of the process in the tree under w, bottom to top. A client (a
// window that names a process, or that a window manager marked with WM_STATE) ends the walk: the
// windows inside it are its own, however many.
inline void collectClients(Display* d, ::Window w, long pid, Atom wmState, int depth, std::vector<ShownWindow>& out) {
  const long owner = pidOf(d, w);
  if (owner != 0 || hasProperty(d, w, wmState)) {
    XWindowAttributes a;
    if (owner != pid || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child);
    out.push_back(ShownWindow{w, x, y, a.width, a.height, titleOf(d, w)});
    return;
  }
  XWindowAttributes a;
  // A frame not shown shows none of its clients.
  if (depth >= kFrameDepth || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return;
  collectChildren(d, w, pid, wmState, depth + 1, out);
}

inline void collectChildren(Display* d, ::Window w, long pid, Atom wmState, int depth, std::vector<ShownWindow>& out) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) collectClients(d, children[i], pid, wmState, depth, out);
  if (children) XFree(children);
}

}  // namespace detail

// The viewable top levels of the process, bottom to top: the root's own children where no window
// manager runs, the clients in the frames of one that reparents, each placed on the root.
inline std::vector<ShownWindow> shownWindowsOf(Display* d, pid_t pid) {
  std::vector<ShownWindow> out;
  detail::collectChildren(d, DefaultRootWindow(d), pid, XInternAtom(d, "WM_STATE", False), 1, out);
  return out;
}

}  // namespace x11test

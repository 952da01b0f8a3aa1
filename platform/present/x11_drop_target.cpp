// X11DropTarget: answers the source's positions with XdndStatus, fetches the uri-list on drop and
// hands the paths to the dropped-files handler.
#include "platform/present/x11_drop_target.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <iostream>

#include "platform/input/mouse.h"
#include "platform/present/dropped_files.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Takes a drag from another X client through to the layer's dropped-files handler. An enter
// message records the source and whether it offers a uri-list, each position picks the accepting
// window and is answered, and a drop asks for the data. That data arrives later as a
// SelectionNotify, so the source, target and point must survive from the drop until then. Messages
// are handled one at a time with only these members linking them, and reset() ends the exchange.
constexpr long kXdndVersion = 5;

// Reads at most 1024 atoms of the source's type list. A property that is missing or of another
// format counts as no uri-list, so the drag is then refused at each position.
bool listsUriList(Display* d, XId source, const X11Atoms& a) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, source, a.xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    // Xlib hands back format 32 data as an array of longs, whatever their size, so it can be read
    // as Atoms.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == a.uriList;
  }
  if (data) XFree(data);
  return found;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void X11DropTarget::announce(XId window) {
  const Atom version = kXdndVersion;
  XChangeProperty(connection_.display(), window, connection_.atoms().xdndAware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
}

// Climbs from the hit window through its parents. It stops at the first window that is not a
// child, so a top level's own parent is never asked.
HWND X11DropTarget::acceptingWindowAt(HWND topLevel, POINT screen) {
  if (!droppedFilesHandler()) return nullptr;
  int hit = HTNOWHERE;
  for (HWND h = windowAtScreenPoint(screen, &hit, topLevel); h;) {
    Window* w = findWindow(h);
    if (!w) return nullptr;
    if (w->exStyle & WS_EX_ACCEPTFILES) return h;
    h = w->isChild() ? w->parent : nullptr;
  }
  return nullptr;
}

bool X11DropTarget::handleClientMessage(XId window, HWND topLevel, XEvent& event) {
  const X11Atoms& a = connection_.atoms();
  const XClientMessageEvent& m = event.xclient;
  if (m.message_type == a.xdndEnter) {
    reset();
    source_ = static_cast<XId>(m.data.l[0]);
    window_ = window;
    topLevel_ = topLevel;
    // Bit 0 set means the source has more than three types and lists them in a property; otherwise
    // they are in l[2] to l[4], with 0 for unused slots.
    if (m.data.l[1] & 1) {
      offersUriList_ = listsUriList(connection_.display(), source_, a);
    } else {
      for (int i = 2; i < 5; ++i) offersUriList_ = offersUriList_ || static_cast<Atom>(m.data.l[i]) == a.uriList;
    }
    return true;
  }
  if (m.message_type == a.xdndPosition) {
    if (static_cast<XId>(m.data.l[0]) != source_) return true;
    // The root coordinates are packed as x in the high 16 bits and y in the low: 0x0320012C is x
    // 800, y 300.
    point_ = POINT{static_cast<LONG>((m.data.l[2] >> 16) & 0xFFFF), static_cast<LONG>(m.data.l[2] & 0xFFFF)};
    // The source found the X window under the pointer: that top level takes the drop.
    target_ = offersUriList_ ? acceptingWindowAt(topLevel_, point_) : nullptr;
    sendStatus(target_ != nullptr);
    return true;
  }
  if (m.message_type == a.xdndLeave) {
    reset();
    return true;
  }
  if (m.message_type == a.xdndDrop) {
    if (static_cast<XId>(m.data.l[0]) != source_) return true;
    // The target may have been destroyed since the last position. The source is still told that
    // the drop ended.
    if (!target_ || !findWindow(target_)) {
      sendFinished(false);
      reset();
      return true;
    }
    // Only asks for the data; handleSelectionNotify finishes the drop, so nothing is reset here.
    XConvertSelection(connection_.display(), a.xdndSelection, a.uriList, a.dropProperty, window_,
                      static_cast<Time>(m.data.l[2]));
    return true;
  }
  return false;
}

bool X11DropTarget::handleSelectionNotify(XEvent& event) {
  const X11Atoms& a = connection_.atoms();
  if (event.xselection.selection != a.xdndSelection || event.xselection.requestor != window_) return false;
  std::string list;
  // None means the source could not convert the data: the list stays empty and the drop is
  // reported as not accepted.
  if (event.xselection.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection_.display(), window_, a.dropProperty, 0, 0x7FFFFFFF, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
      list.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
  }
  std::vector<std::string> refused;
  const std::vector<std::string> paths = pathsOfUriList(list, &refused);
  // No file's name holds a NUL: one that does was made to cut the name short where it is read.
  for (const std::string& uri : refused) std::cerr << "Dropped name left out, it holds a NUL byte: " << uri << std::endl;
  const HWND target = target_;
  const bool delivered = !paths.empty() && target && findWindow(target) && droppedFilesHandler();
  // Must come before reset(), which clears the source_ this message is addressed to.
  sendFinished(delivered);
  const POINT screen = point_;
  // The state is cleared before the handler runs, so the handler gets the copies of target and
  // point.
  reset();
  if (delivered) {
    POINT client = screen;
    ScreenToClient(target, &client);
    droppedFilesHandler()(target, client, paths);
  }
  return true;
}

std::vector<std::string> X11DropTarget::pathsOfUriList(const std::string& list, std::vector<std::string>* refused) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.compare(0, 5, "file:") != 0) continue;
    std::string rest = line.substr(5);
    // file:///path, or file://host/path with the host dropped; file:/path also occurs.
    if (rest.compare(0, 2, "//") == 0) {
      // The search starts after the two slashes: "//host/a" finds index 6 and "///a" index 2, both
      // leaving "/a". With no further slash there is no path.
      const size_t slash = rest.find('/', 2);
      if (slash == std::string::npos) continue;
      rest = rest.substr(slash);
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
      // Needs two characters after the '%'. "%41" gives 4 * 16 + 1 = 65, 'A'; an incomplete or
      // non-hex escape is kept literally.
      const int high = i + 2 < rest.size() && rest[i] == '%' ? hexValue(rest[i + 1]) : -1;
      const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
      if (high >= 0 && low >= 0) {
        path += static_cast<char>(high * 16 + low);
        i += 2;
      } else {
        path += rest[i];
      }
    }
    if (path.find('\0') == std::string::npos) {
      if (!path.empty()) paths.push_back(path);
    } else if (refused) {
      std::string shown;
      // Works on the undecoded line, where an escaped NUL is already the text "%00"; only a raw
      // one needs replacing.
      for (const char c : line) shown += c == '\0' ? std::string("%00") : std::string(1, c);
      refused->push_back(shown);
    }
  }
  return paths;
}

// l[3] stays 0 from the initialisation. source_ must still be set, as it is both the event's
// window and its destination.
void X11DropTarget::sendToSource(XId type, long l1, long l2, long l4) {
  XEvent reply{};
  reply.xclient.type = ClientMessage;
  reply.xclient.window = source_;
  reply.xclient.message_type = type;
  reply.xclient.format = 32;
  reply.xclient.data.l[0] = static_cast<long>(window_);
  reply.xclient.data.l[1] = l1;
  reply.xclient.data.l[2] = l2;
  reply.xclient.data.l[4] = l4;
  XSendEvent(connection_.display(), source_, False, NoEventMask, &reply);
}

void X11DropTarget::sendStatus(bool accept) {
  // Bit 1 of the flags: keep sending positions (the accepting window depends on the point).
  const long copy = static_cast<long>(connection_.atoms().xdndActionCopy);
  // Accepting sends flags 3 with the copy action, refusing sends 2 with none. The zeros in l[2]
  // and l[3] are an empty rectangle.
  sendToSource(connection_.atoms().xdndStatus, (accept ? 1 : 0) | 2, 0, accept ? copy : 0);
}

void X11DropTarget::sendFinished(bool accepted) {
  const long copy = static_cast<long>(connection_.atoms().xdndActionCopy);
  sendToSource(connection_.atoms().xdndFinished, accepted ? 1 : 0, accepted ? copy : 0, 0);
}

// With source_ cleared, later positions or drops from the old source no longer match and are
// ignored until a new enter. window_, topLevel_ and point_ keep their old values.
void X11DropTarget::reset() {
  source_ = 0;
  offersUriList_ = false;
  target_ = nullptr;
}

}  // namespace platform

// X11Clipboard: TARGETS, UTF8_STRING, STRING and TEXT answered from the program's text; reading
// converts to UTF8_STRING (STRING when the owner lacks it) and waits a bounded time for the answer.
#include "platform/present/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <time.h>

#include "platform/gdi/system_text.h"
#include "platform/present/x11_text.h"
#include "platform/window/window.h"

namespace platform {
namespace {

int64_t monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

X11Clipboard::X11Clipboard(X11Connection& connection) : connection_(connection) {
  window_ = XCreateSimpleWindow(connection_.display(), connection_.root(), -10, -10, 1, 1, 0, 0, 0);
}

X11Clipboard::~X11Clipboard() { XDestroyWindow(connection_.display(), window_); }

void X11Clipboard::offerText(HWND owner, const std::string& text) {
  Display* d = connection_.display();
  const Atom clipboard = connection_.atoms().clipboard;
  text_ = desktopLineEnds(text);
  owner_ = owner;
  const Time time = connection_.lastEventTime ? connection_.lastEventTime : CurrentTime;
  XSetSelectionOwner(d, clipboard, window_, time);
  owned_ = XGetSelectionOwner(d, clipboard) == window_;
}

bool X11Clipboard::handleEvent(XEvent& event) {
  if (event.type == SelectionRequest && event.xselectionrequest.owner == window_) {
    answerRequest(event);
    return true;
  }
  if (event.type == SelectionClear && event.xselectionclear.window == window_ &&
      event.xselectionclear.selection == connection_.atoms().clipboard) {
    owned_ = false;
    text_.clear();
    const HWND owner = owner_;
    owner_ = nullptr;
    if (owner && findWindow(owner)) SendMessageA(owner, WM_DESTROYCLIPBOARD, 0, 0);
    return true;
  }
  return false;
}

void X11Clipboard::answerRequest(XEvent& event) {
  Display* d = connection_.display();
  const X11Atoms& a = connection_.atoms();
  const XSelectionRequestEvent& request = event.xselectionrequest;
  // Clients of the old convention name no property: the target then serves as the property.
  const Atom property = request.property != None ? request.property : request.target;
  bool answered = owned_ && request.selection == a.clipboard;
  if (answered) {
    if (request.target == a.targets) {
      const Atom targets[] = {a.targets, a.utf8String, XA_STRING, a.text};
      XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 4);
    } else if (request.target == a.utf8String || request.target == a.text) {
      const std::string utf8 = utf8OfSystemText(text_);
      XChangeProperty(d, request.requestor, property, a.utf8String, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    } else if (request.target == XA_STRING) {
      const std::string latin1 = latin1OfSystemText(text_);
      XChangeProperty(d, request.requestor, property, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    } else {
      answered = false;
    }
  }
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = answered ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(d, request.requestor, False, NoEventMask, &reply);
  XFlush(d);
}

std::optional<std::string> X11Clipboard::readText() {
  if (owned_) return systemLineEnds(text_);
  if (XGetSelectionOwner(connection_.display(), connection_.atoms().clipboard) == None) return std::nullopt;
  if (auto utf8 = convert(connection_.atoms().utf8String)) return systemLineEnds(*utf8);
  if (auto latin1 = convert(XA_STRING)) return systemLineEnds(systemTextOfLatin1(*latin1));
  return std::nullopt;
}

// Asks the owner for the selection as `target` and waits for its answer; other events stay queued
// for the presenter. Answers larger than one property (INCR transfers) are not read.
std::optional<std::string> X11Clipboard::convert(XId target) {
  Display* d = connection_.display();
  const X11Atoms& a = connection_.atoms();
  XDeleteProperty(d, window_, a.clipboardProperty);
  const Time time = connection_.lastEventTime ? connection_.lastEventTime : CurrentTime;
  XConvertSelection(d, a.clipboard, target, a.clipboardProperty, window_, time);
  const int64_t deadline = monotonicMs() + kReadTimeoutMs;
  XEvent event;
  while (!XCheckTypedWindowEvent(d, window_, SelectionNotify, &event)) {
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) return std::nullopt;
    connection_.waitForSocket(left);
  }
  if (event.xselection.property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, window_, a.clipboardProperty, 0, 0x7FFFFFFF, True, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  std::optional<std::string> text;
  if (status == Success && data && format == 8 && type != a.incr)
    text = std::string(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

}  // namespace platform

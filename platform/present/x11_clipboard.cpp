// X11Clipboard: TARGETS, UTF8_STRING, STRING and TEXT answered from the program's text; reading
// converts to UTF8_STRING (STRING when the owner lacks it) and waits a bounded time for the answer.
// A large text goes either way in pieces (INCR), each as the requestor takes the one before.
#include "platform/present/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <time.h>

#include <algorithm>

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

// The most bytes one request may carry in a property of 8-bit items: a piece never comes near it.
size_t largestPropertyBytes(Display* d) {
  const long extended = XExtendedMaxRequestSize(d);
  const long units = extended > 0 ? extended : XMaxRequestSize(d);
  // The request's own header takes 24 bytes (the extended length field 4 more).
  return static_cast<size_t>(units) * 4 - 28;
}

}  // namespace

X11Clipboard::X11Clipboard(X11Connection& connection) : connection_(connection) {
  window_ = XCreateSimpleWindow(connection_.display(), connection_.root(), -10, -10, 1, 1, 0, 0, 0);
  // A text sent in pieces comes as new values of the property, each announced by its change.
  XSelectInput(connection_.display(), window_, PropertyChangeMask);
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
  if (event.type == PropertyNotify && event.xproperty.window == window_) return true;
  if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) return sendNextPiece(event);
  if (event.type == DestroyNotify) return dropTransfer(event.xdestroywindow.window);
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
      answered = putText(request.requestor, property, a.utf8String, utf8OfSystemText(text_));
    } else if (request.target == XA_STRING) {
      answered = putText(request.requestor, property, XA_STRING, latin1OfSystemText(text_));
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

// A text larger than a piece is announced as INCR with its size; the requestor's deleting that
// property asks for the first piece.
bool X11Clipboard::putText(XId requestor, XId property, XId type, const std::string& text) {
  Display* d = connection_.display();
  if (text.size() <= pieceBytes()) {
    XChangeProperty(d, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    return true;
  }
  dropTransfer(requestor);
  // Its window's end ends the transfer too: a requestor that goes away takes no more pieces.
  XSelectInput(d, requestor, PropertyChangeMask | StructureNotifyMask);
  const long size = static_cast<long>(text.size());
  XChangeProperty(d, requestor, property, connection_.atoms().incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{requestor, property, type, text, 0});
  return true;
}

size_t X11Clipboard::pieceBytes() const {
  return std::min(kPieceBytes, largestPropertyBytes(connection_.display()));
}

// The requestor took the last piece (or the announcement): the next goes, and an empty one ends.
bool X11Clipboard::sendNextPiece(const XEvent& event) {
  const XPropertyEvent& change = event.xproperty;
  const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == change.window && t.property == change.atom;
  });
  if (transfer == transfers_.end()) return false;
  Display* d = connection_.display();
  const size_t length = std::min(pieceBytes(), transfer->text.size() - transfer->sent);
  XChangeProperty(d, transfer->requestor, transfer->property, transfer->type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer->text.data() + transfer->sent),
                  static_cast<int>(length));
  transfer->sent += length;
  if (length == 0) dropTransfer(transfer->requestor);
  XFlush(d);
  return true;
}

bool X11Clipboard::dropTransfer(XId requestor) {
  const auto transfer = std::find_if(transfers_.begin(), transfers_.end(),
                                     [&](const Transfer& t) { return t.requestor == requestor; });
  if (transfer == transfers_.end()) return false;
  XSelectInput(connection_.display(), requestor, NoEventMask);
  transfers_.erase(transfer);
  return true;
}

std::optional<std::string> X11Clipboard::readText() {
  if (owned_) return systemLineEnds(text_);
  if (XGetSelectionOwner(connection_.display(), connection_.atoms().clipboard) == None) return std::nullopt;
  if (auto utf8 = convert(connection_.atoms().utf8String)) return systemLineEnds(*utf8);
  if (auto latin1 = convert(XA_STRING)) return systemLineEnds(systemTextOfLatin1(*latin1));
  return std::nullopt;
}

// Asks the owner for the selection as `target` and waits for its answer; other events stay queued
// for the presenter.
std::optional<std::string> X11Clipboard::convert(XId target) {
  Display* d = connection_.display();
  const X11Atoms& a = connection_.atoms();
  XDeleteProperty(d, window_, a.clipboardProperty);
  const Time time = connection_.lastEventTime ? connection_.lastEventTime : CurrentTime;
  XConvertSelection(d, a.clipboard, target, a.clipboardProperty, window_, time);
  XEvent event;
  if (!awaitEvent(SelectionNotify, event) || event.xselection.property == None) return std::nullopt;
  Atom type = None;
  std::optional<std::string> text = takeProperty(type);
  if (text && type == a.incr) return readPieces();
  return text;
}

// The property's 8-bit value, deleted as it is read (which asks a sender in pieces for the next).
std::optional<std::string> X11Clipboard::takeProperty(XId& type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(connection_.display(), window_, connection_.atoms().clipboardProperty, 0,
                                        0x7FFFFFFF, True, AnyPropertyType, &actualType, &format, &count, &after, &data);
  type = actualType;
  std::optional<std::string> text;
  // An empty value (the end of a transfer in pieces) may come without data.
  if (status == Success && actualType != None && (format == 8 || actualType == connection_.atoms().incr))
    text = data && format == 8 ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
  if (data) XFree(data);
  return text;
}

// The pieces of an INCR transfer, each a new value of the property, until an empty one ends it.
// Each must come within the read's time, and the whole is bounded: an owner that never ends gives
// no text rather than all the memory.
std::optional<std::string> X11Clipboard::readPieces() {
  const XId property = connection_.atoms().clipboardProperty;
  std::string text;
  for (;;) {
    XEvent event;
    do {
      if (!awaitEvent(PropertyNotify, event)) return std::nullopt;
    } while (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue);
    XId type = None;
    const std::optional<std::string> piece = takeProperty(type);
    // The announcement of the transfer itself was a new value too: it finds no piece yet.
    if (type == None) continue;
    if (!piece) return std::nullopt;
    if (piece->empty()) return text;
    if (text.size() + piece->size() > kLargestReadBytes) return std::nullopt;
    text += *piece;
  }
}

// Waits the read's time for an event of `type` on the clipboard's window.
bool X11Clipboard::awaitEvent(int type, XEvent& event) {
  Display* d = connection_.display();
  const int64_t deadline = monotonicMs() + kReadTimeoutMs;
  while (!XCheckTypedWindowEvent(d, window_, type, &event)) {
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) return false;
    connection_.waitForSocket(left);
  }
  return true;
}

}  // namespace platform

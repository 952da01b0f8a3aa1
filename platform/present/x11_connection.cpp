// Opening the display, interning atoms, probing MIT-SHM and polling the connection's socket.
#include "platform/present/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/runtime/abrupt_end.h"
#include "platform/runtime/wake.h"

namespace platform {
namespace {

// The open connections, so that the process's one I/O error handler knows a display of ours.
std::vector<X11Connection*>& openConnections() {
  static std::vector<X11Connection*> open;
  return open;
}

// The handler in place before ours: it takes the displays that are not ours.
XIOErrorHandler previousIOErrorHandler = nullptr;

// Requests on windows that another client or the window manager just changed (focus on a window
// being unmapped, a drop source that has gone) fail harmlessly; anything else is reported.
int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadMatch || error->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, error->request_code, error->minor_code);
  return 0;
}

void ignoreBrokenPipe(int) {}

// A write to a server that has just gone raises SIGPIPE, whose default action would end the process
// before Xlib reports the loss (its edit locks held). Caught, the write fails and the loss goes to
// the I/O error handler. Caught rather than ignored: programs the user starts get the default back
// when they are executed. A disposition the program chose itself stays.
void catchBrokenPipes() {
  struct sigaction current;
  if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction caught;
  std::memset(&caught, 0, sizeof caught);
  caught.sa_handler = ignoreBrokenPipe;
  caught.sa_flags = SA_RESTART;
  sigemptyset(&caught.sa_mask);
  sigaction(SIGPIPE, &caught, nullptr);
}

bool shmUsable(Display* display) {
  if (!XShmQueryExtension(display)) return false;
  // A remote server cannot map our segments even when it offers the extension.
  const char* name = DisplayString(display);
  return name && name[0] == ':';
}

}  // namespace

// Xlib's own handler would call exit(), whose handlers flush the console into windows on the
// display that has gone, and the program would fault there with its edit locks still held.
// Without a display there is nothing left to show or ask: the program ends as a hangup ends it,
// giving back its locks, and never returns into Xlib, as the handler's contract asks.
int X11Connection::onIOError(Display* display) {
  for (X11Connection* connection : openConnections()) {
    if (connection->display_ != display) continue;
    connection->lost_ = true;
    const std::string line = "The connection to the X display " + connection->name_ + " was lost: the program ends";
    endProgramAbruptly(line.c_str(), 1);
  }
  return previousIOErrorHandler(display);
}

X11Connection::X11Connection(const char* displayName) {
  display_ = XOpenDisplay(displayName);
  if (!display_)
    throw std::runtime_error(std::string("cannot open the X display ") +
                             (displayName ? displayName : XDisplayName(nullptr)));
  name_ = DisplayString(display_);
  XSetErrorHandler(onXError);
  // Xlib answers its default handler when none was set, so that ours goes in once.
  if (previousIOErrorHandler == nullptr) previousIOErrorHandler = XSetIOErrorHandler(onIOError);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  Visual* visual = DefaultVisual(display_, screen_);
  visual_ = visual;
  depth_ = DefaultDepth(display_, screen_);
  if (depth_ != 24 && depth_ != 32) {
    XCloseDisplay(display_);
    throw std::runtime_error("the X display's default visual is not 24-bit true colour");
  }
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    XCloseDisplay(display_);
    throw std::runtime_error("the X display's visual does not use 0xRRGGBB pixels");
  }
  // Ours from the first request on, which is where the connection can break.
  openConnections().push_back(this);
  catchBrokenPipes();
  const char* names[] = {"WM_PROTOCOLS",    "WM_DELETE_WINDOW", "WM_STATE",        "_NET_WM_NAME",
                         "_NET_WM_PID",     "_NET_WM_MOVERESIZE", "_NET_SUPPORTED", "_MOTIF_WM_HINTS",
                         "UTF8_STRING",     "CLIPBOARD",        "TARGETS",         "TEXT",
                         "INCR",            "QOR_CLIPBOARD",    "XdndAware",       "XdndEnter",
                         "XdndPosition",    "XdndStatus",       "XdndLeave",       "XdndDrop",
                         "XdndFinished",    "XdndSelection",    "XdndActionCopy",  "XdndTypeList",
                         "text/uri-list",   "QOR_DROP"};
  constexpr int count = sizeof names / sizeof names[0];
  static_assert(count * sizeof(XId) == sizeof(X11Atoms), "one name per atom");
  Atom interned[count];
  XInternAtoms(display_, const_cast<char**>(names), count, False, interned);
  XId* out = &atoms_.wmProtocols;
  for (int i = 0; i < count; ++i) out[i] = interned[i];
  hasShm_ = shmUsable(display_);
  if (hasShm_) shmCompletion_ = XShmGetEventBase(display_) + ShmCompletion;
  // Held keys repeat as presses alone, as key repeat does on Win32 (no release between).
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
}

X11Connection::~X11Connection() {
  std::vector<X11Connection*>& open = openConnections();
  open.erase(std::find(open.begin(), open.end(), this));
  XCloseDisplay(display_);
}

int X11Connection::width() const { return DisplayWidth(display_, screen_); }

int X11Connection::height() const { return DisplayHeight(display_, screen_); }

bool X11Connection::hasWindowManager() const {
  const Atom selection = XInternAtom(display_, ("WM_S" + std::to_string(screen_)).c_str(), False);
  return XGetSelectionOwner(display_, selection) != None;
}

bool X11Connection::waitForEvents(int64_t timeoutMs) {
  XFlush(display_);
  if (XPending(display_)) return true;
  return waitForSocket(timeoutMs) && XPending(display_) > 0;
}

// A wake (a signal noted by its handler) ends the wait, so that the loop reaches its safe point.
bool X11Connection::waitForSocket(int64_t timeoutMs) {
  return waitReadableOrWoken(ConnectionNumber(display_), timeoutMs) == WaitEnd::Readable;
}

}  // namespace platform

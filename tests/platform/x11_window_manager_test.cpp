// Other X clients acting on the program's windows: a reparenting window manager that comes, moves
// the frame and goes; another client restacking; an XDND drop from another program.
#include "tests/platform/x11_fixture.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/menu/menu_bar.h"
#include "platform/win32.h"
#include "platform/win32/dwm.h"
#include "tests/platform/dialog_test_support.h"

namespace {

struct Heard {
  HWND window;
  UINT message;
  LPARAM lParam;
  std::string dropped;
};
std::vector<Heard> heard;

LRESULT CALLBACK listener(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_COMMAND) heard.push_back({window, message, lParam, ""});
  if (message == WM_DROPFILES) {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    // The names as the toolkit takes them: each of the reported length, one "|" between two.
    std::string names;
    for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
      std::string name(DragQueryFileA(drop, i, nullptr, 0), ' ');
      DragQueryFileA(drop, i, &name[0], static_cast<UINT>(name.size() + 1));
      names += (i ? "|" : "") + name;
    }
    heard.push_back({window, message, lParam, names});
    DragFinish(drop);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND showListener(const char* title, int x, int y) {
  return x11test::showWindowOf(listener, "X11Listener", title, x, y);
}

// Where the server shows the top level's X window on the root.
POINT serverOrigin(Display* peer, const platform::X11Presenter& x11, HWND window) {
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(peer, x11.xWindowOf(window), DefaultRootWindow(peer), 0, 0, &x, &y, &child);
  return POINT{x, y};
}

// A client point of the window, on the root as the server places the window (not as the layer believes).
POINT serverPoint(Display* peer, const platform::X11Presenter& x11, HWND window, int x, int y) {
  const POINT origin = serverOrigin(peer, x11, window);
  const platform::Window* w = platform::findWindow(window);
  return POINT{origin.x + w->client.left + x, origin.y + w->client.top + y};
}

// What a reparenting window manager does, played on the peer's connection: a frame with a title
// band (24 pixels unless told) takes the window, moves (telling the window its new place as ICCCM
// asks), and goes away again, leaving the window on the root.
class Reparenter {
 public:
  static constexpr int kTitle = 24;
  Reparenter(Display* peer, ::Window client, int title = kTitle) : peer_(peer), client_(client), title_(title) {}

  void take() {
    XWindowAttributes a{};
    XGetWindowAttributes(peer_, client_, &a);
    frame_ = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), a.x, a.y, static_cast<unsigned>(a.width),
                                 static_cast<unsigned>(a.height + title_), 0, 0, 0x808080);
    XReparentWindow(peer_, client_, frame_, 0, title_);
    XMapWindow(peer_, frame_);
    setState(NormalState);
  }
  void move(int x, int y) {
    XMoveWindow(peer_, frame_, x, y);
    XWindowAttributes a{};
    XGetWindowAttributes(peer_, client_, &a);
    XEvent notify{};
    notify.xconfigure.type = ConfigureNotify;
    notify.xconfigure.event = client_;
    notify.xconfigure.window = client_;
    notify.xconfigure.x = x;
    notify.xconfigure.y = y + title_;
    notify.xconfigure.width = a.width;
    notify.xconfigure.height = a.height;
    XSendEvent(peer_, client_, False, StructureNotifyMask, &notify);
  }
  // The frame goes elsewhere and the window is told nothing, as a manager that takes a window in
  // first and places its frame after (openbox taking over the windows of one that quit).
  void place(int x, int y) { XMoveWindow(peer_, frame_, x, y); }
  void iconify() {
    setState(IconicState);
    XUnmapWindow(peer_, client_);
    XUnmapWindow(peer_, frame_);
  }
  // From now on the window's own restacks become requests to the manager, as under twm.
  void redirect() { XSelectInput(peer_, frame_, SubstructureRedirectMask); }
  // The manager gets round to the window's raise requests: it raises its frame over whatever went
  // up meanwhile.
  void raiseOnRequest() {
    XEvent request;
    while (XCheckTypedWindowEvent(peer_, frame_, ConfigureRequest, &request)) {
    }
    XRaiseWindow(peer_, frame_);
  }
  // The manager ends: its frame goes, the window stays where it was on the screen.
  void leave() {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(peer_, client_, DefaultRootWindow(peer_), 0, 0, &x, &y, &child);
    XReparentWindow(peer_, client_, DefaultRootWindow(peer_), x, y);
    XDestroyWindow(peer_, frame_);
  }
  // The window it held is gone: its frame goes too.
  void drop() { XDestroyWindow(peer_, frame_); }
  // The manager quits as twm does: the window goes back on the root at its frame's place, up by
  // the title band.
  void quit() {
    XWindowAttributes a{};
    XGetWindowAttributes(peer_, frame_, &a);
    XReparentWindow(peer_, client_, DefaultRootWindow(peer_), a.x, a.y);
    XDestroyWindow(peer_, frame_);
  }

 private:
  void setState(long state) {
    const Atom wmState = XInternAtom(peer_, "WM_STATE", False);
    const long data[2] = {state, 0};
    XChangeProperty(peer_, client_, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data),
                    2);
  }

  Display* peer_;
  ::Window client_;
  int title_;
  ::Window frame_ = 0;
};

// A window manager that moves windows on request (_NET_WM_MOVERESIZE) and does nothing else:
// its requests are read back from the root.
class MovingManager {
 public:
  explicit MovingManager(Display* peer)
      : peer_(peer),
        root_(DefaultRootWindow(peer)),
        window_(XCreateSimpleWindow(peer, root_, 0, 0, 1, 1, 0, 0, 0)),
        selection_(XInternAtom(peer, "WM_S0", False)),
        supported_(XInternAtom(peer, "_NET_SUPPORTED", False)),
        moveResize_(XInternAtom(peer, "_NET_WM_MOVERESIZE", False)) {
    XSetSelectionOwner(peer_, selection_, window_, CurrentTime);
    XChangeProperty(peer_, root_, supported_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&moveResize_), 1);
    XSelectInput(peer_, root_, SubstructureNotifyMask);
  }
  ~MovingManager() {
    XDeleteProperty(peer_, root_, supported_);
    XSetSelectionOwner(peer_, selection_, None, CurrentTime);
    XDestroyWindow(peer_, window_);
    XSelectInput(peer_, root_, NoEventMask);
    XSync(peer_, False);
  }
  MovingManager(const MovingManager&) = delete;
  MovingManager& operator=(const MovingManager&) = delete;

  // The directions of the move requests made for `client` since the last call, in order.
  std::vector<long> moveRequests(::Window client) const {
    XSync(peer_, False);
    std::vector<long> out;
    XEvent request{};
    while (XCheckTypedEvent(peer_, ClientMessage, &request))
      if (request.xclient.message_type == moveResize_ && request.xclient.window == client)
        out.push_back(request.xclient.data.l[2]);
    return out;
  }

 private:
  Display* peer_;
  ::Window root_, window_;
  Atom selection_, supported_, moveResize_;
};

std::vector<Heard> only(UINT message) {
  std::vector<Heard> out;
  for (const Heard& h : heard)
    if (h.message == message) out.push_back(h);
  return out;
}

class X11WindowManagerTest : public X11Test {
 protected:
  // The user drags the window's own caption by (dx, dy).
  void dragCaption(HWND window, int dx, int dy) {
    const POINT origin = serverOrigin(peer_, *x11_, window), grab{origin.x + 60, origin.y + 12};
    XTestFakeMotionEvent(peer_, 0, grab.x, grab.y, 0);
    XTestFakeButtonEvent(peer_, 1, True, 0);
    XTestFakeMotionEvent(peer_, 0, grab.x + dx, grab.y + dy, 0);
    XTestFakeButtonEvent(peer_, 1, False, 0);
    settle();
    settle();
  }

  // A reparenting manager takes the shown window into its frame.
  Reparenter framed(HWND window) {
    settle();
    Reparenter manager(peer_, x11_->xWindowOf(window));
    manager.take();
    settle();
    settle();
    return manager;
  }

  // The user clicks at a client point of `window` where the server shows the window: exactly
  // that window must get the press, at that point.
  void expectClickLands(HWND window, int x, int y) {
    heard.clear();
    click(serverPoint(peer_, *x11_, window, x, y));
    settle();
    const std::vector<Heard> down = only(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].window, window);
    EXPECT_EQ(down[0].lParam, MAKELPARAM(x, y));
  }

  // The windows as the server stacks them, top first.
  std::vector<HWND> serverStacking(const std::vector<HWND>& windows) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<HWND> out;
    if (!XQueryTree(peer_, DefaultRootWindow(peer_), &root, &parent, &children, &count)) return out;
    for (unsigned i = count; i-- > 0;)
      for (HWND window : windows)
        if (x11_->xWindowOf(window) == children[i]) out.push_back(window);
    XFree(children);
    return out;
  }

  // Where the screen differs from the top level's surface at the window's place, read from the
  // root, so that whatever covers the window counts; empty when the user sees the window whole.
  std::string shownOnTheScreen(HWND window) {
    const platform::Window* w = platform::findWindow(window);
    const int width = w->width(), height = w->height();
    XImage* image = XGetImage(peer_, DefaultRootWindow(peer_), w->rect.left, w->rect.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return "no screenshot";
    int different = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != w->surface->at(x, y)) ++different;
    XDestroyImage(image);
    return different == 0 ? "" : std::to_string(different) + " pixels differ";
  }
};

// Each step leaves the window at another place on the screen; a click must land at the client
// point under the pointer, the layer must know the window's place (menus open from it), and the
// window must stay shown with its pixels (a reparenting unmaps and maps it again).
TEST_F(X11WindowManagerTest, ClicksLandUnderThePointerWhileAWindowManagerFramesMovesAndLeavesTheWindow) {
  HWND window = showListener("Framed", 100, 80);
  settle();
  Reparenter manager(peer_, x11_->xWindowOf(window));
  const struct {
    const char* step;
    std::function<void()> act;
    POINT expected;
  } steps[] = {
      {"framed", [&] { manager.take(); }, POINT{100, 80 + Reparenter::kTitle}},
      {"frame moved", [&] { manager.move(200, 150); }, POINT{200, 150 + Reparenter::kTitle}},
      {"manager gone", [&] { manager.leave(); }, POINT{200, 150 + Reparenter::kTitle}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    settle();
    settle();
    EXPECT_EQ(serverOrigin(peer_, *x11_, window).y, step.expected.y);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, step.expected.x);
    EXPECT_EQ(rect.top, step.expected.y);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(differences(window), "");
    expectClickLands(window, 30, 25);
  }
}

// The unmapping of a reparenting is no iconify; the manager's Iconic state is.
TEST_F(X11WindowManagerTest, AWindowManagerThatIconifiesMinimisesTheWindow) {
  HWND window = showListener("Iconified", 100, 80);
  Reparenter manager = framed(window);
  ASSERT_FALSE(IsIconic(window));
  manager.iconify();
  settle();
  settle();
  EXPECT_TRUE(IsIconic(window));
}

// Nothing else moves a window when no window manager runs: the layer's own caption does.
TEST_F(X11WindowManagerTest, WithoutAWindowManagerDraggingTheCaptionMovesTheWindow) {
  HWND window = showListener("Caption", 100, 80);
  settle();
  const POINT origin = serverOrigin(peer_, *x11_, window);
  dragCaption(window, 40, 25);
  const POINT moved = serverOrigin(peer_, *x11_, window);
  EXPECT_EQ(moved.x, origin.x + 40);
  EXPECT_EQ(moved.y, origin.y + 25);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, moved.x);
  EXPECT_EQ(rect.top, moved.y);
  expectClickLands(window, 30, 25);
}

// A manager that moves windows on request, started after the program's first caption drag: the
// next drag is handed to it.
TEST_F(X11WindowManagerTest, ACaptionDragGoesToAWindowManagerStartedLater) {
  HWND window = showListener("Handed", 100, 80);
  settle();
  dragCaption(window, 10, 10);
  const MovingManager manager(peer_);
  const POINT before = serverOrigin(peer_, *x11_, window);
  dragCaption(window, 40, 25);
  EXPECT_EQ(serverOrigin(peer_, *x11_, window).y, before.y) << "moved by the program, not by the manager";
  const std::vector<long> asked = manager.moveRequests(x11_->xWindowOf(window));
  EXPECT_NE(std::find(asked.begin(), asked.end(), 8), asked.end());
}

// A tap on the caption (press and release with no time between) handed to the manager: the
// manager took the pointer after the release and dragged the window on until the next click.
TEST_F(X11WindowManagerTest, ACaptionTapUnderAManagerThatMovesWindowsLeavesNoDragBehind) {
  HWND window = showListener("Tapped", 100, 80);
  settle();
  const MovingManager manager(peer_);
  const POINT origin = serverOrigin(peer_, *x11_, window);
  XTestFakeMotionEvent(peer_, 0, origin.x + 60, origin.y + 12, 0);
  XTestFakeButtonEvent(peer_, 1, True, 0);
  XTestFakeButtonEvent(peer_, 1, False, 0);
  settle();
  settle();
  const std::vector<long> asked = manager.moveRequests(x11_->xWindowOf(window));
  // Not handed over, or called off after.
  EXPECT_TRUE(asked.empty() || asked.back() == 11) << asked.size() << " requests, the last " << asked.back();
  EXPECT_EQ(serverOrigin(peer_, *x11_, window).y, origin.y);
}

// twm takes the window into its frame but announces itself nowhere: the minimise box turned the
// window into the layer's own caption bar inside twm's frame instead of asking twm to iconify.
TEST_F(X11WindowManagerTest, AManagerThatFramesTheWindowWithoutAnnouncingItselfIsAskedToIconify) {
  HWND window = showListener("Framed", 100, 80);
  framed(window);
  XWindowAttributes before{};
  XGetWindowAttributes(peer_, x11_->xWindowOf(window), &before);
  XSelectInput(peer_, DefaultRootWindow(peer_), SubstructureNotifyMask);
  ShowWindow(window, SW_MINIMIZE);
  settle();
  XSync(peer_, False);
  const Atom changeState = XInternAtom(peer_, "WM_CHANGE_STATE", False);
  XEvent request{};
  bool asked = false;
  while (!asked && XCheckTypedEvent(peer_, ClientMessage, &request))
    asked = request.xclient.message_type == changeState && request.xclient.window == x11_->xWindowOf(window) &&
            request.xclient.data.l[0] == IconicState;
  XSelectInput(peer_, DefaultRootWindow(peer_), NoEventMask);
  EXPECT_TRUE(asked);
  XWindowAttributes after{};
  XGetWindowAttributes(peer_, x11_->xWindowOf(window), &after);
  EXPECT_EQ(after.height, before.height) << "not turned into the caption bar";
}

// Without a manager, a click on a window lying over the screen's bottom left raised it over the
// caption bar of a minimised window, the only way back to that window.
TEST_F(X11WindowManagerTest, WithoutAManagerAMinimisedBarStaysAboveAWindowClickedOverIt) {
  HWND minimised = showListener("Minimised", 100, 80);
  HWND over = showListener("Over", 300, 80);
  settle();
  ShowWindow(minimised, SW_MINIMIZE);
  settle();
  RECT bar{};
  GetWindowRect(minimised, &bar);
  SetWindowPos(over, nullptr, 0, bar.top - 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetActiveWindow(minimised);
  settle();
  click(serverPoint(peer_, *x11_, over, 200, 20));
  settle();
  ASSERT_EQ(GetActiveWindow(), over);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(peer_, DefaultRootWindow(peer_), &root, &parent, &children, &count));
  const std::vector<::Window> order(children, children + count);  // bottom first
  XFree(children);
  const auto place = [&](HWND w) { return std::find(order.begin(), order.end(), x11_->xWindowOf(w)) - order.begin(); };
  EXPECT_GT(place(minimised), place(over));
  heard.clear();
  click(POINT{bar.left + 20, bar.top + 5});
  settle();
  EXPECT_FALSE(IsIconic(minimised));
}

// A program's run windows hidden at the end of a run and shown again, the panel then the control
// window, each activated in turn within one step: the panel came up where it last stood, under the
// window activated after it was hidden, and the user saw only the control window.
TEST_F(X11WindowManagerTest, WithoutAManagerAWindowShownAgainComesUpAboveTheWindowsActivatedWhileItWasHidden) {
  HWND diagram = showListener("Diagram", 60, 60);
  HWND panel = showListener("Panel", 120, 120);
  HWND control = showListener("Control", 180, 180);
  settle();
  ShowWindow(control, SW_HIDE);
  ShowWindow(panel, SW_HIDE);
  settle();
  ASSERT_EQ(GetActiveWindow(), diagram);
  ShowWindow(panel, SW_SHOWNORMAL);
  ShowWindow(control, SW_SHOWNORMAL);
  settle();
  const std::vector<HWND> expected{control, panel, diagram};
  ASSERT_EQ(platform::topLevelOrder(), expected);
  EXPECT_EQ(serverStacking({diagram, panel, control}), expected);
}

// What a program places beside its windows must allow for the frame a reparenting manager puts
// round them: twm's title bars covered the menu bar of the window above them.
TEST_F(X11WindowManagerTest, AWindowsFrameBoundsAreThoseOfTheFrameItsManagerPutRoundIt) {
  HWND window = showListener("Framed", 100, 80);
  settle();
  const auto frameBounds = [&] {
    RECT bounds{};
    EXPECT_EQ(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds), S_OK);
    return bounds;
  };
  RECT own{};
  GetWindowRect(window, &own);
  RECT bounds = frameBounds();
  EXPECT_TRUE(EqualRect(&own, &bounds)) << "no manager, no frame";
  framed(window);
  GetWindowRect(window, &own);
  ASSERT_EQ(own.top, 80 + Reparenter::kTitle);
  const RECT expected{own.left, own.top - Reparenter::kTitle, own.right, own.bottom};
  bounds = frameBounds();
  EXPECT_TRUE(EqualRect(&bounds, &expected)) << bounds.left << "," << bounds.top << " " << bounds.right << ","
                                             << bounds.bottom;
}

// Without a manager, a menu closed by Escape down to its lit title still tracks; a press on the
// caption of another window ends it, and that press is the start of the caption drag the user
// meant. The drag did not move the window, and the next click moved it by the drag's vector.
TEST_F(X11WindowManagerTest, WithoutAManagerACaptionDragThatEndsAMenuLeftByEscapeMovesTheWindow) {
  HWND dragged = showListener("Dragged", 60, 60);
  HWND other = showListener("Menus", 200, 200);
  const HMENU bar = x11test::giveFileMenu(other).bar;
  settle();
  const POINT origin = serverOrigin(peer_, *x11_, dragged), grab{origin.x + 60, origin.y + 12};
  const POINT vector{500, 400};
  click(wintest::menuItemPoint(bar, 0));
  bool titleLit = false, stillDragging = false;
  wintest::whenIdle({[&] {
                       XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, XK_Escape), True, 0);
                       XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, XK_Escape), False, 0);
                       XSync(peer_, False);
                       x11_->roundTrip();
                     },
                     [&] {
                       titleLit = wintest::openMenuWindows().empty() && wintest::highlightedMenuItem(bar) == 0;
                       XTestFakeMotionEvent(peer_, 0, grab.x, grab.y, 0);
                       XTestFakeButtonEvent(peer_, 1, True, 0);
                       XSync(peer_, False);
                       x11_->roundTrip();
                     },
                     [&] {
                       // The press has ended the menu: the user drags on.
                       XTestFakeMotionEvent(peer_, 0, grab.x + vector.x / 2, grab.y + vector.y / 2, 0);
                       XTestFakeMotionEvent(peer_, 0, grab.x + vector.x, grab.y + vector.y, 0);
                       XTestFakeButtonEvent(peer_, 1, False, 0);
                       XSync(peer_, False);
                       x11_->roundTrip();
                     },
                     [&] {
                       // Run only by a caption drag that missed the release: it ends it from
                       // inside instead of waiting for ever.
                       stillDragging = GetCapture() == dragged;
                       if (stillDragging) wintest::mouseButtonOnScreen(grab, wintest::Button::Left, false);
                     }});
  settle();
  settle();
  ASSERT_TRUE(titleLit);
  EXPECT_FALSE(stillDragging) << "the release went by";
  EXPECT_EQ(serverOrigin(peer_, *x11_, dragged).x, origin.x + vector.x);
  EXPECT_EQ(serverOrigin(peer_, *x11_, dragged).y, origin.y + vector.y);
}

// Under a manager whose focus follows the pointer (twm), the click on "File" is the one that
// activates the window. The layer's raise of the window becomes a request to the manager, which
// serves it by raising its frame once the menu is already up: the menu must still show on top.
TEST_F(X11WindowManagerTest, AMenuOpenedByTheActivatingClickStaysAboveTheFrameTheManagerRaisesAfterIt) {
  HWND window = showListener("Menus", 100, 80);
  HMENU bar = x11test::giveFileMenu(window).bar;
  settle();
  Reparenter manager(peer_, x11_->xWindowOf(window));
  manager.take();
  manager.redirect();
  settle();
  settle();
  // The pointer comes from another program's window, which has the focus.
  const ::Window other = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 600, 400, 80, 60, 0, 0, 0xFFFFFF);
  XMapWindow(peer_, other);
  XSync(peer_, False);
  XSetInputFocus(peer_, other, RevertToParent, CurrentTime);
  settle();
  ASSERT_EQ(GetActiveWindow(), nullptr);

  click(wintest::menuItemPoint(bar, 0));
  std::string shown = "no menu";
  wintest::whenIdle({[&] {
                       // The menu is mapped when the manager serves the raise the activation asked for.
                       x11_->roundTrip();
                       XSync(peer_, False);
                       manager.raiseOnRequest();
                       XSync(peer_, False);
                     },
                     [&] {
                       // The restack heard, the menu raised, its uncovered pixels pushed: a round trip each.
                       for (int i = 0; i < 3; ++i) x11_->roundTrip();
                       const std::vector<HWND> menus = wintest::openMenuWindows();
                       if (menus.size() == 1) shown = shownOnTheScreen(menus[0]);
                       wintest::mouseButtonOnScreen(POINT{900, 700}, wintest::Button::Left, true);
                       wintest::mouseButtonOnScreen(POINT{900, 700}, wintest::Button::Left, false);
                     }});
  settle();
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(wintest::openMenuWindows().empty());
  XDestroyWindow(peer_, other);
}

// One manager quits, putting the window back on the root where its frame was, and the next takes
// it into a frame with another title band, placing that frame only afterwards (openbox after twm).
// The layer must know where the window is at each step: a click on "File" must open the menu right
// under its title, and the release of that click must choose nothing.
TEST_F(X11WindowManagerTest, AMenuOpensUnderItsTitleAfterOneWindowManagerHandsTheWindowToAnother) {
  HWND window = showListener("Handover", 100, 80);
  x11test::giveFileMenu(window);
  settle();
  Reparenter first(peer_, x11_->xWindowOf(window)), next(peer_, x11_->xWindowOf(window), 31);
  const struct {
    const char* step;
    std::function<void()> act;
  } steps[] = {
      {"framed", [&] { first.take(); }},
      {"first manager quit", [&] { first.quit(); }},
      {"taken by the next manager", [&] { next.take(); }},
      {"its frame placed", [&] { next.place(240, 170); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    settle();
    settle();
    const POINT origin = serverOrigin(peer_, *x11_, window);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, origin.x);
    EXPECT_EQ(rect.top, origin.y);
  }
  ASSERT_EQ(serverOrigin(peer_, *x11_, window).y, 170 + 31);

  // The title's place on the screen as the server shows the window, whatever the layer believes.
  RECT rect{};
  GetWindowRect(window, &rect);
  const RECT title = platform::barItemsOnScreen(window).at(0);
  const POINT origin = serverOrigin(peer_, *x11_, window);
  const POINT below{origin.x + title.left - rect.left, origin.y + title.bottom - rect.top};
  heard.clear();
  click(POINT{below.x + (title.right - title.left) / 2, below.y - (title.bottom - title.top) / 2});
  POINT menuAt{-1, -1};
  wintest::whenIdle({[&] {
    x11_->roundTrip();
    const std::vector<HWND> menus = wintest::openMenuWindows();
    if (menus.size() == 1) menuAt = serverOrigin(peer_, *x11_, menus[0]);
    wintest::mouseButtonOnScreen(POINT{900, 700}, wintest::Button::Left, true);
    wintest::mouseButtonOnScreen(POINT{900, 700}, wintest::Button::Left, false);
  }});
  settle();
  EXPECT_EQ(menuAt.x, below.x);
  EXPECT_EQ(menuAt.y, below.y);
  EXPECT_TRUE(only(WM_COMMAND).empty());
  EXPECT_TRUE(wintest::openMenuWindows().empty());
}

// A box over a dialog's field, its answer by Return, under a manager whose focus follows the
// pointer (twm): the box's going sends the focus to the root first, the keys then going to the
// window under the pointer, the dialog, and to the dialog itself after, in another batch of events.
// The field that had the keyboard before the box has it still: the digit typed goes into it.
TEST_F(X11WindowManagerTest, AfterABoxTheKeysGoToTheFieldTheyWereInWhileTheManagerPassesTheFocusThroughThePointer) {
  HWND editor = showListener("Editor", 40, 40);
  HWND dialog = CreateWindowExA(0, "X11Listener", "Modify", WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 90, 260, 120,
                                editor, nullptr, nullptr, nullptr);
  const auto field = [&](const char* text, int y) {
    return CreateWindowExA(0, "edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 10, y, 150, 22, dialog,
                           nullptr, nullptr, nullptr);
  };
  HWND name = field("eqbar", 10), maxValue = field("50", 40);
  Reparenter dialogFrame = framed(dialog);
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(maxValue), TRUE);
  const POINT overField = serverPoint(peer_, *x11_, dialog, 60, 50);
  XTestFakeMotionEvent(peer_, 0, overField.x, overField.y, 0);
  settle();
  ASSERT_EQ(GetFocus(), maxValue);

  std::unique_ptr<Reparenter> boxFrame;
  const auto press = [&](KeySym key) {
    XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, key), True, 0);
    XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, key), False, 0);
  };
  wintest::whenIdle({[&] {
                       x11_->roundTrip();
                       boxFrame = std::make_unique<Reparenter>(peer_, x11_->xWindowOf(GetActiveWindow()));
                       boxFrame->take();
                       XSync(peer_, False);
                     },
                     [&] {
                       x11_->roundTrip();
                       press(XK_Return);
                       XSync(peer_, False);
                     }});
  MessageBoxA(editor, "MaxValue: the same as MinValue", "Error", MB_OK | MB_ICONHAND);
  ASSERT_TRUE(boxFrame);
  settle();
  // The manager's two steps, each heard in a batch of its own.
  boxFrame->drop();
  XSetInputFocus(peer_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(peer_, False);
  x11_->roundTrip();
  XSetInputFocus(peer_, x11_->xWindowOf(dialog), RevertToPointerRoot, CurrentTime);
  settle();
  press(XK_7);
  settle();

  char typed[16] = "";
  GetWindowTextA(maxValue, typed, sizeof typed);
  EXPECT_STREQ(typed, "7");
  GetWindowTextA(name, typed, sizeof typed);
  EXPECT_STREQ(typed, "eqbar");
  EXPECT_EQ(GetFocus(), maxValue);
  EXPECT_EQ(GetActiveWindow(), dialog);
  dialogFrame.leave();
}

// Save As under a manager whose focus follows the pointer (twm): the dialog opens away from the
// pointer, the pointer comes into it and the user types a new name. Each row is how the manager
// then passes the focus, as the layer hears it; the name typed goes into the name field each time.
TEST_F(X11WindowManagerTest, TheNameTypedInASaveAsDialogGoesIntoItsFieldWhileTheManagerPassesTheFocus) {
  HWND editor = showListener("copy1.str", 40, 40);
  settle();
  const ::Window otherProgram = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 700, 600, 100, 100, 0, 0, 0);
  XMapWindow(peer_, otherProgram);
  Display* layer = x11_->connection().display();
  HWND dialog = nullptr;
  const auto focusTo = [&](::Window window) {
    XSetInputFocus(peer_, window, RevertToPointerRoot, CurrentTime);
    XSync(peer_, False);
  };
  // twm, as the pointer comes into the dialog: the focus goes to the root, the keys to the window
  // under the pointer. The FocusOut and the FocusIn of that change are heard in two batches, as
  // the layer's reading of its connection may cut them apart.
  const auto throughTheRootInTwoBatches = [&] {
    focusTo(PointerRoot);
    XSync(layer, False);
    XEvent focusIn;
    ASSERT_TRUE(XCheckIfEvent(
        layer, &focusIn,
        [](Display*, XEvent* e, XPointer) -> Bool { return e->type == FocusIn && e->xfocus.detail == NotifyPointer; },
        nullptr));
    x11_->waitForInput(0);
    EXPECT_EQ(GetActiveWindow(), dialog) << "made inactive by the FocusOut alone";
    XPutBackEvent(layer, &focusIn);
    x11_->waitForInput(0);
  };
  // Another program takes the focus (a batch of its own); the manager then gives it back.
  const auto awayThen = [&](std::function<void()> back) {
    return [&, back] {
      focusTo(otherProgram);
      x11_->roundTrip();
      back();
      x11_->roundTrip();
    };
  };
  const struct {
    const char* manager;
    std::function<void()> act;
  } rows[] = {
      {"through the root", throughTheRootInTwoBatches},
      {"another program, then through the root", awayThen([&] { focusTo(PointerRoot); })},
      {"another program, then to the dialog", awayThen([&] { focusTo(x11_->xWindowOf(dialog)); })},
  };
  const auto press = [&](KeySym key) {
    XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, key), True, 0);
    XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, key), False, 0);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.manager);
    const POINT overEditor = serverPoint(peer_, *x11_, editor, 20, 20);
    XTestFakeMotionEvent(peer_, 0, overEditor.x, overEditor.y, 0);
    settle();
    std::unique_ptr<Reparenter> frame;
    wintest::whenIdle({[&] {
                         x11_->roundTrip();
                         dialog = GetActiveWindow();
                         frame = std::make_unique<Reparenter>(peer_, x11_->xWindowOf(dialog));
                         frame->take();
                         XSync(peer_, False);
                       },
                       [&] {
                         x11_->roundTrip();
                         const POINT inside = serverPoint(peer_, *x11_, dialog, 300, 150);
                         XTestFakeMotionEvent(peer_, 0, inside.x, inside.y, 0);
                         XSync(peer_, False);
                         x11_->roundTrip();
                         row.act();
                       },
                       [&] {
                         for (const KeySym key : {XK_c, XK_o, XK_p, XK_y, XK_2, XK_Return}) press(key);
                         XSync(peer_, False);
                         x11_->roundTrip();
                       },
                       // The keys went nowhere and the dialog is still up.
                       [&] { PostMessageA(dialog, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(saveAs(editor, "/tmp"), "/tmp/copy2");
    if (frame) frame->drop();
    settle();
  }
  wintest::setIdleHandler(nullptr);
  XDestroyWindow(peer_, otherProgram);
}

class X11StackingTest : public X11WindowManagerTest {
 protected:
  void SetUp() override {
    X11WindowManagerTest::SetUp();
    if (IsSkipped()) return;
    // `lower` is shown first and the layer puts `upper` over it; they overlap at the point tested.
    lower_ = showListener("Lower", 100, 100);
    upper_ = showListener("Upper", 200, 150);
    DragAcceptFiles(lower_, TRUE);
    DragAcceptFiles(upper_, TRUE);
    settle();
    ASSERT_EQ(GetTopWindow(nullptr), upper_);
    // Another client raises the lower window over the other.
    XRaiseWindow(peer_, x11_->xWindowOf(lower_));
    settle();
    heard.clear();
  }
  // A client point of `lower_` that `upper_` covers in the layer's first order.
  POINT overlap() { return serverPoint(peer_, *x11_, lower_, 250, 120); }

  HWND lower_ = nullptr, upper_ = nullptr;
};

TEST_F(X11StackingTest, TheLayersOrderFollowsARestackByAnotherClientAndAClickReachesTheWindowOnTop) {
  EXPECT_EQ(GetTopWindow(nullptr), lower_);
  expectClickLands(lower_, 250, 120);
}

// A small XDND source on the peer's connection: it offers one file and drops it at a root point
// on the X window it found there, as a file manager does.
TEST_F(X11StackingTest, AnXdndDropReachesTheWindowOnTopWhereTheSourceDroppedIt) {
  const auto atom = [&](const char* name) { return XInternAtom(peer_, name, False); };
  const ::Window source = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(peer_, source, NoEventMask);
  XSetSelectionOwner(peer_, atom("XdndSelection"), source, CurrentTime);
  const POINT at = overlap();
  ::Window target = DefaultRootWindow(peer_), child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(peer_, target, target, at.x, at.y, &x, &y, &child);
  ASSERT_EQ(child, x11_->xWindowOf(lower_)) << "the server shows the lower window on top";
  target = child;
  const auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.window = target;
    m.xclient.message_type = atom(type);
    m.xclient.format = 32;
    m.xclient.data.l[0] = static_cast<long>(source);
    m.xclient.data.l[1] = l1;
    m.xclient.data.l[2] = l2;
    m.xclient.data.l[3] = l3;
    m.xclient.data.l[4] = l4;
    XSendEvent(peer_, target, False, NoEventMask, &m);
  };
  send("XdndEnter", 5L << 24, static_cast<long>(atom("text/uri-list")), 0, 0);
  send("XdndPosition", 0, (static_cast<long>(at.x) << 16) | at.y, CurrentTime,
       static_cast<long>(atom("XdndActionCopy")));
  settle();
  send("XdndDrop", 0, CurrentTime, 0, 0);
  // The layer asks the source for the data; the source answers the request.
  // A name that holds a NUL, escaped or raw, is no file's: it is left out, and the others come.
  const std::string list =
      std::string("file:///tmp/evil.txt%00.exe\r\nfile:///tmp/dropped.str\r\nfile:///tmp/raw\0.exe\r\n", 76) +
      "file:///tmp/also.str\r\n";
  bool answered = false;
  for (int round = 0; round < 20 && !answered; ++round) {
    settle();
    XEvent request;
    if (!XCheckTypedWindowEvent(peer_, source, SelectionRequest, &request)) continue;
    const XSelectionRequestEvent& r = request.xselectionrequest;
    XChangeProperty(peer_, r.requestor, r.property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = r.property;
    reply.xselection.time = r.time;
    XSendEvent(peer_, r.requestor, False, NoEventMask, &reply);
    answered = true;
  }
  ASSERT_TRUE(answered);
  settle();
  const std::vector<Heard> drops = only(WM_DROPFILES);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].window, lower_);
  EXPECT_EQ(drops[0].dropped, "/tmp/dropped.str|/tmp/also.str");
  XDestroyWindow(peer_, source);
}

}  // namespace

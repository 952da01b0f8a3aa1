// The X11 presenter on a private Xvfb: pixels on the screen, pointer and keys through the server,
// titles, and the window manager's close request.
#include "tests/platform/x11_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/png.h"
#include "platform/win32.h"
#include "platform/window/nonclient.h"
#include "platform/window/window.h"
#include "tests/platform/wake_test_support.h"

namespace {

using platform::Surface;
using platform::writeSurfacePng;

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Heard> heard;

// Paints fixed shapes and text, and records the input it gets.
LRESULT CALLBACK recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT band{10, 10, 110, 40};
      HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
      FillRect(dc, &band, red);
      DeleteObject(red);
      Rectangle(dc, 120, 10, 180, 60);
      TextOutA(dc, 10, 70, "X11 \x80 ok", 8);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSCOMMAND:
    case WM_COMMAND:
    case WM_ACTIVATE:
      heard.push_back({message, wParam, lParam});
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND showRecorder(const char* title, int x, int y) {
  HWND window = x11test::showWindowOf(recorder, "X11Recorder", title, x, y);
  heard.clear();
  return window;
}

void fakeKey(Display* d, KeySym keysym, bool shift) {
  const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L), code = XKeysymToKeycode(d, keysym);
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, 0);
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, 0);
}

std::vector<Heard> only(UINT message) {
  std::vector<Heard> out;
  for (const Heard& h : heard)
    if (h.message == message) out.push_back(h);
  return out;
}

TEST_F(X11Test, ScreenshotOfTheWindowEqualsItsSurface) {
  HWND window = showRecorder("Pixels", 40, 30);
  settle();
  EXPECT_EQ(differences(window), "");
  const Surface& surface = *platform::findWindow(window)->surface;
  // The caption and the red band are really there, not just equal in both places.
  EXPECT_EQ(wintest::pixel(window, 50, 20), RGB(200, 30, 40));
  EXPECT_EQ(surface.at(surface.width / 2, 10), 0x000080u);
}

// The user clicks into an edit, types, and presses a button, all through the X server.
TEST_F(X11Test, ControlsTakeTheUsersClickAndKeysAndShowTheirPixels) {
  HWND form = showRecorder("Controls", 60, 40);
  const auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int width, int id) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, 24, form,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  };
  HWND edit = child("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 100, 180, 11);
  HWND button = child("button", "Apply", BS_PUSHBUTTON, 200, 100, 80, 12);
  settle();
  heard.clear();
  // Until the click, the keys would go to the form: the click is what gives the edit the focus.
  ASSERT_NE(GetFocus(), edit);
  click(wintest::screenPoint(edit, 20, 12));
  fakeKey(peer_, XK_h, true);
  fakeKey(peer_, XK_i, false);
  fakeKey(peer_, XK_space, false);
  fakeKey(peer_, XK_1, true);
  fakeKey(peer_, XK_x, false);
  fakeKey(peer_, XK_BackSpace, false);
  settle();
  EXPECT_EQ(GetFocus(), edit);
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "Hi !");
  const auto clicks = [&] {
    std::vector<WPARAM> out;
    for (const Heard& h : only(WM_COMMAND))
      if (h.lParam == reinterpret_cast<LPARAM>(button)) out.push_back(h.wParam);
    return out;
  };
  EXPECT_TRUE(clicks().empty());

  click(wintest::screenPoint(button, 40, 12));
  settle();
  EXPECT_EQ(clicks(), (std::vector<WPARAM>{MAKEWPARAM(12, BN_CLICKED)}));

  EXPECT_EQ(differences(form), "");
  const Surface shot = screenshot(form);
  const std::string path = x11test::screenshotPath("x11_controls_screenshot.png");
  ASSERT_TRUE(writeSurfacePng(shot, path.c_str()));
  std::printf("X11 controls screenshot: %s\n", path.c_str());
  // The typed text is really on the screen, not just equal in both places.
  int inked = 0;
  for (int y = 4; y < 20; ++y)
    for (int x = 4; x < 40; ++x) inked += wintest::pixel(edit, x, y) != GetSysColor(COLOR_WINDOW);
  EXPECT_GT(inked, 10);
}

TEST_F(X11Test, TitleIsUtf8AndTheWindowSitsWhereTheLayerPutIt) {
  HWND window = showRecorder("Caf\xE9 \x96 \x80", 70, 50);
  settle();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(peer_, "_NET_WM_NAME", False);
  ASSERT_EQ(XGetWindowProperty(peer_, x11_->xWindowOf(window), name, 0, 256, False, AnyPropertyType, &type, &format,
                               &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC");
  XFree(data);
  XWindowAttributes attributes;
  XGetWindowAttributes(peer_, x11_->xWindowOf(window), &attributes);
  RECT rect, client;
  GetWindowRect(window, &rect);
  GetClientRect(window, &client);
  EXPECT_EQ(attributes.x, rect.left);
  EXPECT_EQ(attributes.y, rect.top);
  EXPECT_EQ(attributes.width, rect.right - rect.left);
  EXPECT_EQ(attributes.height, rect.bottom - rect.top);
  EXPECT_EQ(attributes.map_state, IsViewable);
  // The frame is the layer's: window minus client is what the metrics give (frame 4, caption 19).
  EXPECT_EQ(attributes.width - client.right, 8);
  EXPECT_EQ(attributes.height - client.bottom, 4 + 19 + 4);
}

TEST_F(X11Test, PointerClickAndTypedKeysArriveAsMessages) {
  HWND window = showRecorder("Input", 100, 80);
  settle();
  const POINT p = wintest::screenPoint(window, 30, 25);
  click(p);
  fakeKey(peer_, XK_h, true);
  fakeKey(peer_, XK_i, false);
  fakeKey(peer_, XK_1, true);
  fakeKey(peer_, XK_Left, false);
  fakeKey(peer_, XK_Return, false);
  settle();

  const std::vector<Heard> down = only(WM_LBUTTONDOWN), up = only(WM_LBUTTONUP);
  ASSERT_EQ(down.size(), 1u);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(down[0].lParam, MAKELPARAM(30, 25));
  EXPECT_EQ(up[0].lParam, MAKELPARAM(30, 25));
  std::vector<WPARAM> keys, chars;
  for (const Heard& h : only(WM_KEYDOWN)) keys.push_back(h.wParam);
  for (const Heard& h : only(WM_CHAR)) chars.push_back(h.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_SHIFT, 'H', 'I', VK_SHIFT, '1', VK_LEFT, VK_RETURN}));
  EXPECT_EQ(chars, (std::vector<WPARAM>{'H', 'i', '!', '\r'}));
  // The arrow is an extended key.
  for (const Heard& h : only(WM_KEYDOWN)) {
    if (h.wParam == VK_LEFT) {
      EXPECT_NE(h.lParam & (1L << 24), 0);
    }
  }
}

// A window manager's Alt+F4 takes the keyboard while Alt is down, so the Alt release went to the
// manager: the layer read Alt as held, and the first Return in the message box that followed was
// Alt+Return, which the box ignores.
TEST_F(X11Test, AnAltReleaseAnotherClientTookIsNotHeldOnceTheFocusIsBack) {
  HWND window = showRecorder("Keys", 100, 80);
  settle();
  click(wintest::screenPoint(window, 30, 25));
  const KeyCode alt = XKeysymToKeycode(peer_, XK_Alt_L);
  XTestFakeKeyEvent(peer_, alt, True, 0);
  settle();
  ASSERT_LT(GetKeyState(VK_MENU), 0);
  ASSERT_EQ(XGrabKeyboard(peer_, DefaultRootWindow(peer_), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XTestFakeKeyEvent(peer_, alt, False, 0);
  XUngrabKeyboard(peer_, CurrentTime);
  XSync(peer_, False);
  settle();
  heard.clear();
  fakeKey(peer_, XK_Return, false);
  settle();
  std::vector<WPARAM> keys;
  for (const Heard& h : only(WM_KEYDOWN)) keys.push_back(h.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_RETURN}));
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  EXPECT_TRUE(only(WM_SYSCOMMAND).empty()) << "the late Alt release opened the menu";
}

// A busy loop that asks the queue's status before peeking (the simulator's "Go" with nothing to
// do) must see the user's click and key though nothing else is waiting: no paint, timer or post.
TEST_F(X11Test, QueueStatusSeesInputThatIsStillOnTheConnection) {
  HWND window = showRecorder("Status", 100, 80);
  settle();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ASSERT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  click(wintest::screenPoint(window, 30, 25));
  fakeKey(peer_, XK_h, false);
  XSync(peer_, False);
  // The server has sent the events; they wait in the connection, not yet in the layer's queue.
  XSync(x11_->connection().display(), False);
  const DWORD status = GetQueueStatus(QS_ALLINPUT);
  EXPECT_NE(status & QS_MOUSEBUTTON, 0u);
  EXPECT_NE(status & QS_KEY, 0u);
}

// Two activations in one loop step leave two focus requests in flight: the server's answer to the
// first must not take the activation back from the window asked for last.
TEST_F(X11Test, FocusAskedForTwoWindowsInOneStepSettlesOnTheLast) {
  HWND first = showRecorder("First", 40, 40), second = showRecorder("Second", 400, 40);
  settle();
  for (int round = 0; round < 2; ++round) {
    SetActiveWindow(first);
    SetActiveWindow(second);
    settle();
    heard.clear();
    settle();
    settle();
    EXPECT_TRUE(only(WM_ACTIVATE).empty()) << only(WM_ACTIVATE).size() << " activations after it settled";
    EXPECT_EQ(GetActiveWindow(), second);
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus(peer_, &focused, &revert);
    EXPECT_EQ(focused, x11_->xWindowOf(second));
  }
}

// A window shown while the server still answers an earlier focus request becomes active before it
// can take the focus: that answer must not activate and raise the earlier window over it.
TEST_F(X11Test, AWindowShownWhileAFocusRequestIsInFlightStaysActiveAndOnTop) {
  HWND first = showRecorder("First", 40, 40), second = showRecorder("Second", 80, 80);
  settle();
  SetActiveWindow(first);
  HWND third = showRecorder("Third", 60, 60);
  settle();
  settle();
  EXPECT_EQ(GetActiveWindow(), third);
  EXPECT_EQ(differences(third), "") << "covered by another window";
  EXPECT_TRUE(IsWindow(second));
}

// Hidden and shown again at once (as a window is brought to the front): the server's report of
// the unmapping arrives after the window was mapped again and is not taken for an iconify by a
// window manager.
TEST_F(X11Test, AWindowHiddenAndShownAgainAtOnceStaysShown) {
  HWND window = showRecorder("Again", 60, 60);
  settle();
  ShowWindow(window, SW_HIDE);
  ShowWindow(window, SW_SHOW);
  settle();
  settle();
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  XWindowAttributes attributes{};
  XGetWindowAttributes(peer_, x11_->xWindowOf(window), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(differences(window), "");
}

// With nothing to wait for but the display, a signal still ends the wait.
TEST_F(X11Test, ASignalWakesTheWaitForTheDisplay) { EXPECT_EQ(waketest::safePointsUntilSignalled(), 2); }

TEST_F(X11Test, WindowManagerCloseRequestIsSysCommandClose) {
  HWND window = showRecorder("Close", 60, 60);
  settle();
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = x11_->xWindowOf(window);
  close.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
  XSendEvent(peer_, close.xclient.window, False, NoEventMask, &close);
  settle();
  const std::vector<Heard> commands = only(WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_FALSE(IsWindow(window));
}

// A press outside an open menu closes it and chooses nothing, wherever it lands: on the desktop,
// on another program's window (here one lying over ours) or on our own window beside the menu,
// and however the menu opened. The first two reach the program only through its grab of the
// pointer, and neither may become a click in the window the layer has under that place.
TEST_F(X11Test, APressOutsideAnOpenMenuClosesItWhereverItLands) {
  HWND window = showRecorder("Menus", 100, 80);
  const x11test::FileMenu menu = x11test::giveFileMenu(window);
  HMENU bar = menu.bar, file = menu.file;
  settle();
  const POINT inClient = wintest::screenPoint(window, 200, 100);
  const ::Window other = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), inClient.x - 20, inClient.y - 20, 40,
                                             40, 0, 0, 0xFFFFFF);
  XSelectInput(peer_, other, ButtonPressMask);

  const struct {
    const char* name;
    POINT at;
    bool overOther;
    size_t ups;  // our own window gets the release, as after any press that closes a menu
  } places[] = {{"the desktop", POINT{900, 700}, false, 0},
                {"another program's window over ours", inClient, true, 0},
                {"our window beside the menu", inClient, false, 1}};
  UINT_PTR popupCommand = 0;
  const struct {
    const char* name;
    std::function<void(const std::vector<std::function<void()>>&)> open;
  } openers[] = {
      {"click on the title",
       [&](const std::vector<std::function<void()>>& steps) {
         wintest::whenIdle(steps);
         click(wintest::menuItemPoint(bar, 0));
       }},
      {"Alt+F",
       [&](const std::vector<std::function<void()>>& steps) {
         wintest::whenIdle(steps);
         XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, XK_Alt_L), True, 0);
         fakeKey(peer_, XK_f, false);
         XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, XK_Alt_L), False, 0);
       }},
      {"TrackPopupMenu",
       [&](const std::vector<std::function<void()>>& steps) {
         wintest::whenIdle(steps);
         popupCommand = TrackPopupMenu(file, TPM_RETURNCMD, inClient.x - 100, inClient.y - 60, 0, window, nullptr);
       }},
  };
  for (const auto& opener : openers) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(opener.name) + ", then a press on " + place.name);
      if (place.overOther) {
        XMapRaised(peer_, other);
      } else {
        XUnmapWindow(peer_, other);
      }
      settle();
      heard.clear();
      popupCommand = 0;
      bool opened = false, stillOpen = false;
      opener.open({[&] {
                     opened = wintest::openMenuWindows().size() == 1;
                     click(place.at);
                     XSync(peer_, False);
                     x11_->roundTrip();
                   },
                   [&] {
                     // Run only by a menu loop that the press did not end: it ends it from
                     // inside instead of waiting for ever.
                     stillOpen = !wintest::openMenuWindows().empty();
                     if (!stillOpen) return;
                     wintest::mouseButtonOnScreen(POINT{900, 700}, wintest::Button::Left, true);
                     wintest::mouseButtonOnScreen(POINT{900, 700}, wintest::Button::Left, false);
                   }});
      settle();
      ASSERT_TRUE(opened);
      EXPECT_FALSE(stillOpen) << "the menu stayed open";
      EXPECT_TRUE(wintest::openMenuWindows().empty());
      EXPECT_EQ(popupCommand, 0u);
      EXPECT_TRUE(only(WM_COMMAND).empty());
      EXPECT_TRUE(only(WM_LBUTTONDOWN).empty());
      EXPECT_EQ(only(WM_LBUTTONUP).size(), place.ups);
      XEvent pressed;
      EXPECT_FALSE(XCheckWindowEvent(peer_, other, ButtonPressMask, &pressed)) << "the other program got the press";
      // The pointer is free again for the other programs.
      EXPECT_EQ(XGrabPointer(peer_, DefaultRootWindow(peer_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                             None, None, CurrentTime),
                GrabSuccess);
      XUngrabPointer(peer_, CurrentTime);
    }
  }
  XDestroyWindow(peer_, other);
}

}  // namespace

namespace {

// Without a window manager, the minimise box made the window vanish, with nothing to bring it
// back. Now it becomes its caption bar at the screen's bottom, shown by the layer itself, and a
// click on that bar restores the window where it was. A second minimised window takes the next
// place along the bottom.
TEST_F(X11Test, AMinimisedWindowWithoutAManagerIsABarAtTheBottomThatAClickRestores) {
  HWND window = showRecorder("Bar", 80, 60);
  HWND other = showRecorder("Other", 500, 60);
  settle();
  RECT normal;
  GetWindowRect(window, &normal);
  platform::NonClientLayout layout = platform::nonClientLayout(*platform::findWindow(window));
  const POINT box{normal.left + (layout.minimizeBox.left + layout.minimizeBox.right) / 2,
                  normal.top + (layout.minimizeBox.top + layout.minimizeBox.bottom) / 2};
  EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y)), HTMINBUTTON);
  click(box);
  settle();
  ShowWindow(other, SW_MINIMIZE);
  settle();
  ASSERT_TRUE(IsIconic(window));
  RECT bar, otherBar;
  GetWindowRect(window, &bar);
  GetWindowRect(other, &otherBar);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(bar.bottom, screenHeight);
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(otherBar.left, bar.right) << "the next place along the bottom";
  XWindowAttributes attributes{};
  XGetWindowAttributes(peer_, x11_->xWindowOf(window), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.y + attributes.height, screenHeight);
  EXPECT_EQ(differences(window), "") << "the bar shows what the layer drew";
  click(POINT{bar.left + 20, bar.top + 5});
  settle();
  EXPECT_FALSE(IsIconic(window));
  RECT back;
  GetWindowRect(window, &back);
  EXPECT_TRUE(EqualRect(&back, &normal));
  XGetWindowAttributes(peer_, x11_->xWindowOf(window), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.height, normal.bottom - normal.top);
}

}  // namespace

// Window classes, creation and destruction, subclassing, owners, styles and texts.
#include <cstring>

#include "platform/runtime/clock.h"
#include "wm_test_support.h"

namespace wmtest {
namespace {

using Windows = WindowManagerTest;

TEST_F(Windows, AnUnknownClassCreatesNothing) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

// Atoms of registered names start at 0xC000. The second registration must fail without disturbing
// the first, since the window below is still created from it.
TEST_F(Windows, RegisteringAClassAnswersAnAtomOnceAndNamesIgnoreCase) {
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "QorWindow";
  const ATOM atom = RegisterClassA(&c);
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(RegisterClassA(&c), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND w = CreateWindowExA(0, "qorwindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  char name[32];
  // The answer is the length without the terminator, 9 for QorWindow, and the spelling is the
  // registered one, not the lower-case one used to create the window.
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 9);
  EXPECT_STREQ(name, "QorWindow");
  EXPECT_NE(CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

// The names are in mixed case on purpose, as the lookup ignores case. A non-zero procedure matters
// because subclassing a control needs something to chain to.
TEST_F(Windows, ThePredefinedClassesExistWithoutRegistration) {
  HWND top = topLevel();
  for (const char* name : {"static", "BUTTON", "edit", "listbox", "ScrollBar"}) {
    HWND w = CreateWindowExA(0, name, "x", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr) << name;
    EXPECT_NE(GetWindowLongA(w, GWL_WNDPROC), 0) << name;
  }
}

// Every module registers its own reset: one left out would leak its state into the next test.
TEST_F(Windows, TheResetForgetsTheStateOfEveryModule) {
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "QorResetProbe";
  ASSERT_NE(RegisterClassA(&c), 0);
  HWND top = topLevel();
  HWND edit = CreateWindowExA(0, "edit", "text", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, nullptr, nullptr, nullptr);
  SetFocus(edit);
  SetCapture(top);
  SetTimer(top, 1, 100, nullptr);
  PostMessageA(top, WM_USER, 0, 0);
  // Neither this menu, attached to no window, nor the block below is released here, so the counts
  // can reach zero only through the reset itself and not through the destruction of the windows.
  CreateMenu();
  GlobalAlloc(GMEM_MOVEABLE, 16);
  wintest::setSysColor(COLOR_WINDOW, RGB(1, 2, 3));
  wintest::advanceClock(5000);
  // Set last, so that none of the calls above can overwrite it before the reset.
  SetLastError(ERROR_ACCESS_DENIED);

  wintest::resetLayer();

  EXPECT_EQ(wintest::liveWindowCount(), 0);
  EXPECT_EQ(wintest::liveTimerCount(), 0);
  EXPECT_EQ(wintest::liveMenuCount(), 0);
  EXPECT_EQ(wintest::liveGlobalBlockCount(), 0);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_NE(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
  EXPECT_EQ(wintest::now(), platform::kVirtualClockStart);
  // Read before the class lookup below, which is expected to fail and can set an error of its own.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  WNDCLASSA out{};
  EXPECT_FALSE(GetClassInfoA(nullptr, "QorResetProbe", &out));
  // The reset has to drop the classes a test registered but leave the predefined ones usable,
  // including the menu class #32768.
  for (const char* predefined : {"button", "edit", "listbox", "scrollbar", "static", "#32768"})
    EXPECT_TRUE(GetClassInfoA(nullptr, predefined, &out)) << predefined;
}

// The values must fit a positive 32-bit integer, so that a handle survives being stored in one,
// and handleValue and handleOf must undo each other.
TEST_F(Windows, HandlesAreSmallPositiveIntegers) {
  for (int i = 0; i < 20; ++i) {
    HWND w = topLevel();
    const intptr_t value = reinterpret_cast<intptr_t>(w);
    EXPECT_GT(value, 0);
    EXPECT_LE(value, INT32_MAX);
    EXPECT_EQ(platform::handleOf<HWND>(platform::handleValue(w)), w);
  }
}

TEST_F(Windows, CreationSendsItsMessagesInOrder) {
  HWND w = topLevel();
  // Checked before the title is read, because GetWindowTextA would add its own message to the
  // record. No show message appears, since the default style of topLevel lacks WS_VISIBLE.
  EXPECT_EQ(describe(messages(w)), "WM_NCCREATE WM_NCCALCSIZE WM_CREATE WM_SIZE WM_MOVE");
  char title[8];
  EXPECT_EQ(GetWindowTextA(w, title, sizeof title), 3);
  EXPECT_STREQ(title, "top");
}

// A procedure can refuse at two points, and the cleanup differs. FALSE from WM_NCCREATE is
// followed by WM_NCDESTROY alone, while -1 from WM_CREATE brings WM_DESTROY as well. In both cases
// the caller gets null and no window stays alive.
TEST_F(Windows, CreationFailsWhenTheProcedureRefusesIt) {
  HWND refused = nullptr;
  WNDCLASSA c{};
  c.lpszClassName = "Refusing";
  // The lambda captures nothing, which is what lets it convert to a WNDPROC. It therefore records
  // through the shared list that seen() returns, as recordingProc does.
  c.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    seen().push_back(Seen{w, m, wp, lp, false, false, false});
    if (m == WM_NCCREATE) return FALSE;
    return DefWindowProcA(w, m, wp, lp);
  };
  RegisterClassA(&c);
  refused = CreateWindowExA(0, "Refusing", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(refused, nullptr);
  // The record is read for all windows, because the failed call returned no handle to filter by.
  EXPECT_EQ(describe(messages()), "WM_NCCREATE WM_NCDESTROY");
  EXPECT_EQ(wintest::liveWindowCount(), 0);
  c.lpszClassName = "RefusingCreate";
  c.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    seen().push_back(Seen{w, m, wp, lp, false, false, false});
    if (m == WM_CREATE) return -1;
    return DefWindowProcA(w, m, wp, lp);
  };
  RegisterClassA(&c);
  // Drops the messages of the first refusal, which would otherwise stand in front of the second
  // sequence.
  seen().clear();
  EXPECT_EQ(CreateWindowExA(0, "RefusingCreate", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(describe(messages()), "WM_NCCREATE WM_NCCALCSIZE WM_CREATE WM_DESTROY WM_NCDESTROY");
  EXPECT_EQ(wintest::liveWindowCount(), 0);
}

// No ShowWindow call is made: the WS_VISIBLE bit alone has to show the window, activate it and
// give it the focus.
TEST_F(Windows, VisibleOnCreationShowsAndActivates) {
  HWND w = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
}

// The toolkit's information popup asserts a non-zero ex-style on a captioned popup made with 0.
TEST_F(Windows, FramedWindowsCarryTheImpliedWindowEdge) {
  struct Row {
    DWORD style, exStyle;
    bool edge;
  };
  // A caption, a sizing frame or the modal-frame ex-style brings the edge. WS_CAPTION contains the
  // WS_BORDER bit, so the last row makes sure that the border alone is not taken for a caption.
  const Row rows[] = {
      {WS_POPUP | WS_CAPTION, 0, true},    {WS_OVERLAPPEDWINDOW, 0, true},     {WS_POPUP | WS_THICKFRAME, 0, true},
      {WS_POPUP, WS_EX_DLGMODALFRAME, true}, {WS_POPUP, 0, false},             {WS_POPUP | WS_BORDER, 0, false},
  };
  for (const Row& r : rows) {
    HWND w = CreateWindowExA(r.exStyle, "Rec", "", r.style, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    const LONG_PTR ex = GetWindowLongA(w, GWL_EXSTYLE);
    EXPECT_EQ((ex & WS_EX_WINDOWEDGE) != 0, r.edge) << std::hex << r.style;
  }
  HWND popup = CreateWindowExA(0, "Rec", "", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  const LONG_PTR before = GetWindowLongA(popup, GWL_EXSTYLE);
  ASSERT_NE(before, 0);
  // SetWindowLongA answers the value it replaced. The read after it shows that the new bit is
  // added and the implied edge is kept.
  EXPECT_EQ(SetWindowLongA(popup, GWL_EXSTYLE, before | WS_EX_DLGMODALFRAME), before);
  EXPECT_EQ(GetWindowLongA(popup, GWL_EXSTYLE), before | WS_EX_DLGMODALFRAME);
}

// The expected numbers are the sums of both sides. An overlapped window loses 8 pixels in width
// and 27 in height, so its caption takes 27 - 8 = 19, and a menu bar adds another 19 for 46. A
// captioned popup without the sizing frame has 6 and 6 + 19 = 25. A scroll bar takes 16 from its
// own direction only.
TEST_F(Windows, FrameSizesFollowTheMetrics) {
  struct Row {
    const char* what;
    DWORD style, exStyle;
    bool menu;
    int frameWidth, frameHeight;
  };
  const Row rows[] = {
      {"overlapped with menu", WS_OVERLAPPEDWINDOW, 0, true, 8, 46},
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, 8, 27},
      {"captioned popup", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, false, 6, 25},
      {"modal frame", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, false, 6, 25},
      {"bordered popup", WS_POPUP | WS_BORDER, 0, false, 2, 2},
      {"bare popup", WS_POPUP, 0, false, 0, 0},
      {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, false, 4, 4},
      {"scroll bars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, false, 16, 16},
  };
  for (const Row& r : rows) {
    HWND w = CreateWindowExA(r.exStyle, "Rec", "", r.style, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
    // The menu row is expected in the frame although no CreateMenu call made this handle, so the
    // size must not depend on the contents of the menu.
    if (r.menu) SetMenu(w, platform::handleOf<HMENU>(0x7777));
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are already its width and
    // height.
    EXPECT_EQ((window.right - window.left) - client.right, r.frameWidth) << r.what;
    EXPECT_EQ((window.bottom - window.top) - client.bottom, r.frameHeight) << r.what;
    RECT adjusted = client;
    // The way back from client to window: a plain overlapped window 200 wide has a client width of
    // 192, which must grow to 200 again. AdjustWindowRectEx makes no room for scroll bars, so
    // their bits are masked out and the row that has them is not compared.
    AdjustWindowRectEx(&adjusted, r.style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), r.menu, r.exStyle);
    if (!(r.style & (WS_VSCROLL | WS_HSCROLL))) {
      EXPECT_EQ(adjusted.right - adjusted.left, window.right - window.left) << r.what;
    }
  }
}

// The first window gives its own size and defaults only its place, the second defaults both and
// must land further right with three quarters of the screen width. For a child the same constant
// means zero, not a cascaded place.
TEST_F(Windows, DefaultPositionsCascadeAndChildrenDefaultToZero) {
  HWND a = CreateWindowExA(0, "Rec", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 600, 400, nullptr,
                           nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "Rec", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  HWND c = CreateWindowExA(0, "Rec", "", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, a,
                           nullptr, nullptr, nullptr);
  RECT ra, rb, rc;
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  GetWindowRect(c, &rc);
  EXPECT_EQ(ra.right - ra.left, 600);
  EXPECT_GT(rb.left, ra.left);
  EXPECT_EQ(rb.right - rb.left, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  EXPECT_EQ(rc.right - rc.left, 0);
  POINT origin{0, 0};
  ClientToScreen(a, &origin);
  // GetWindowRect answers in screen coordinates, so a child at 0 has its left edge where the
  // client area of its parent begins.
  EXPECT_EQ(rc.left, origin.x);
}

LRESULT CALLBACK firstSubclass(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK secondSubclass(HWND, UINT, WPARAM, LPARAM);
// A window procedure has no parameter for private data, so the procedure each subclass must chain
// to is kept in a global. It is known only once SetWindowLongA has returned, hence it has to be
// stored before the next message reaches the window.
WNDPROC firstPrevious = nullptr;
WNDPROC secondPrevious = nullptr;
std::string chain;

// Only WM_USER leaves a mark in the chain, but every message is passed on, or the procedures below
// would miss it.
LRESULT CALLBACK firstSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) chain += "first ";
  return CallWindowProcA(firstPrevious, w, m, wp, lp);
}

LRESULT CALLBACK secondSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) chain += "second ";
  return CallWindowProcA(secondPrevious, w, m, wp, lp);
}

// The procedure installed last runs first, and each hands over to the one it replaced:
// secondSubclass, firstSubclass, then recordingProc. The record holds a single WM_USER, so the
// message reaches the bottom exactly once.
TEST_F(Windows, SubclassingStacksProceduresThatChainWithCallWindowProc) {
  HWND w = topLevel();
  firstPrevious = reinterpret_cast<WNDPROC>(SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(firstSubclass)));
  EXPECT_EQ(firstPrevious, recordingProc);
  secondPrevious =
      reinterpret_cast<WNDPROC>(SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(secondSubclass)));
  EXPECT_EQ(secondPrevious, firstSubclass);
  chain.clear();
  seen().clear();
  SendMessageA(w, WM_USER, 0, 0);
  EXPECT_EQ(chain, "second first ");
  EXPECT_EQ(describe(messages(w)), "WM_USER");
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(secondSubclass));
}

TEST_F(Windows, ChangingTheStyleRepaintsNothing) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND label = child(top, 0, 0, 50, 20, "Rec", WS_VISIBLE | WS_BORDER);
  // Lets the painting caused by creation finish, so that the record cleared below starts with
  // nothing pending. The second run then gives any repaint caused by the style change a chance to
  // show up.
  wintest::runUntilIdle();
  RECT before;
  GetClientRect(label, &before);
  seen().clear();
  SetWindowLongA(label, GWL_STYLE, GetWindowLongA(label, GWL_STYLE) & ~WS_BORDER);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(label)), "WM_STYLECHANGING WM_STYLECHANGED");
  RECT after;
  GetClientRect(label, &after);
  // The border bit is gone, yet the client area keeps its size: a new style alone does not make
  // the window recompute its frame.
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Windows, ForAWindowWithoutWsChildTheParentArgumentIsTheOwner) {
  HWND top = topLevel();
  HWND control = child(top, 0, 0, 10, 10);
  // The window passed here is itself a child. A child cannot own, so the owner becomes its
  // top-level ancestor, which is why top is expected and not control.
  HWND popup = CreateWindowExA(0, "Rec", "", WS_POPUP, 0, 0, 10, 10, control, nullptr, nullptr, nullptr);
  HWND overlapped = CreateWindowExA(0, "Rec", "", WS_OVERLAPPED, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetParent(control), top);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetWindow(overlapped, GW_OWNER), top);
  // GetParent answers the owner only for a WS_POPUP window. An overlapped window has its owner
  // just as well, but it is visible only through GW_OWNER.
  EXPECT_EQ(GetParent(overlapped), nullptr);
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_TRUE(IsChild(top, control));
  EXPECT_EQ(GetAncestor(control, GA_ROOT), top);
}

// The child made first is the one GW_CHILD finds, and each later one goes behind its elder
// siblings, so following GW_HWNDNEXT gives a, b, c and then null.
TEST_F(Windows, ChildrenStackInCreationOrder) {
  HWND top = topLevel();
  HWND a = child(top, 0, 0, 10, 10), b = child(top, 0, 0, 10, 10), c = child(top, 0, 0, 10, 10);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
}

TEST_F(Windows, DestructionGoesOwnedFirstThenParentBeforeChildrenThenChildrenBeforeParent) {
  HWND top = topLevel();
  HWND kid = child(top, 0, 0, 10, 10);
  HWND owned = CreateWindowExA(0, "Rec", "", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  seen().clear();
  EXPECT_TRUE(DestroyWindow(top));
  // Taken as pairs of window and message because the order between windows is the point.
  // WM_DESTROY goes down from parent to child and WM_NCDESTROY comes back up, so top gets its
  // WM_NCDESTROY last. The filter leaves out other messages that destruction may bring.
  EXPECT_EQ(describe(pairs({WM_DESTROY, WM_NCDESTROY})),
            describe(std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY},
                                                        {owned, WM_NCDESTROY},
                                                        {top, WM_DESTROY},
                                                        {kid, WM_DESTROY},
                                                        {kid, WM_NCDESTROY},
                                                        {top, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(kid));
  EXPECT_EQ(wintest::liveWindowCount(), 0);
}

// Destroying the owner has already taken the owned window with it, so code that still holds the
// handle gets FALSE and an error, not a second destruction.
TEST_F(Windows, DestroyingAnAlreadyGoneOwnedWindowReturnsFalse) {
  HWND owner = topLevel();
  HWND owned = CreateWindowExA(0, "Rec", "", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(DestroyWindow(owned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Windows, AWindowMayDestroyItselfInsideItsOwnProcedure) {
  HWND w = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // The second call fails although the procedure of the window is still running, as the handle is
  // dead by then. Returning true keeps recordingProc from passing the message to DefWindowProcA
  // for a window that is gone, and 7 still reaches the sender.
  react(w, WM_USER, [](HWND self, UINT, WPARAM, LPARAM, LRESULT* r) {
    EXPECT_TRUE(DestroyWindow(self));
    EXPECT_FALSE(DestroyWindow(self));
    *r = 7;
    return true;
  });
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(w));
  // The reaction is still registered for this handle, so an answer of 0 and not 7 shows that the
  // procedure was not entered again.
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
}

TEST_F(Windows, TextsGoThroughTheTextMessages) {
  HWND w = topLevel("first");
  seen().clear();
  EXPECT_TRUE(SetWindowTextA(w, "second title"));
  EXPECT_EQ(GetWindowTextLengthA(w), 12);
  // Room for six characters and the terminator, so the title of 12 characters is cut to its first
  // word and the answer counts only what was copied.
  char buffer[7];
  EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "second");
  // Each of the three calls arrives as one message, which is how a procedure can supply or change
  // the text itself.
  EXPECT_EQ(describe(messages(w)), "WM_SETTEXT WM_GETTEXTLENGTH WM_GETTEXT");
}

TEST_F(Windows, WindowLongsKeepPointerSizedValues) {
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  // Two slots of pointer size, so the valid offsets are 0 and one LONG_PTR. The offset of two
  // LONG_PTRs, read below, is the first one past the end and must fail with an error.
  c.cbWndExtra = 2 * sizeof(LONG_PTR);
  c.lpszClassName = "Extra";
  RegisterClassA(&c);
  HWND w = CreateWindowExA(0, "Extra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Needs 45 bits, so a slot or a return value cut to 32 bits would not compare equal.
  const LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCLL);
  EXPECT_EQ(SetWindowLongA(w, sizeof(LONG_PTR), big), 0);
  EXPECT_EQ(GetWindowLongA(w, sizeof(LONG_PTR)), big);
  EXPECT_EQ(SetWindowLongA(w, GWL_USERDATA, big), 0);
  EXPECT_EQ(GetWindowLongA(w, GWL_USERDATA), big);
  EXPECT_EQ(GetWindowLongA(w, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // For a WS_CHILD window the menu argument is not a menu but the identifier of the control.
  HWND kid = CreateWindowExA(0, "Extra", "", WS_CHILD, 0, 0, 1, 1, w, platform::handleOf<HMENU>(42), nullptr, nullptr);
  EXPECT_EQ(GetWindowLongA(kid, GWL_ID), 42);
}

TEST_F(Windows, RunWinMainPassesTheDocumentedArguments) {
  // Static, because the lambda passed to runWinMain captures nothing and can reach only variables
  // of static duration. The previous instance starts as non-null, so finding null afterwards
  // proves that the argument was passed.
  static int seenShow = -1;
  static std::string seenLine;
  static HINSTANCE seenInstance = nullptr, seenPrevious = platform::handleOf<HINSTANCE>(1);
  char program[] = "qor", a[] = "-statetra", b[] = "my file.str";
  char* argv[] = {program, a, b, nullptr};
  const int result = runWinMain(3, argv, [](HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    seenInstance = instance;
    seenPrevious = previous;
    seenLine = line;
    seenShow = show;
    return 5;
  });
  EXPECT_EQ(result, 5);
  EXPECT_NE(seenInstance, nullptr);
  EXPECT_EQ(seenPrevious, nullptr);
  // The line leaves out the program name and puts quotes around the argument with a space, whereas
  // __argc counts the program too and gives 3.
  EXPECT_EQ(seenLine, "-statetra \"my file.str\"");
  EXPECT_EQ(seenShow, SW_SHOWDEFAULT);
  EXPECT_EQ(__argc, 3);
  EXPECT_STREQ(__argv[1], "-statetra");
}

// FatalExit ends the process, so the statement runs in a child process and the test judges its
// exit code and what it wrote to stderr. No window is needed, hence no fixture.
TEST(FatalExitDeathTest, EndsAtOnceWithTheCodeAfterFlushingOutput) {
  EXPECT_EXIT(
      {
        std::fputs("flushed", stderr);
        FatalExit(3);
      },
      ::testing::ExitedWithCode(3), "flushed");
}

}  // namespace
}  // namespace wmtest

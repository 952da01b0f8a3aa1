// Mouse messages: double clicks, capture, hit testing through static controls, cursors, activation.
#include "wm_test_support.h"

namespace wmtest {
namespace {

using Mouse = WindowManagerTest;

// Filter for messages(). It leaves out the moves and cursor queries that come with a click; what
// remains is listed in order of arrival, not in the order given here.
constexpr std::initializer_list<UINT> kButtons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                                  WM_RBUTTONUP,   WM_RBUTTONDBLCLK};

// One row of the double-click table. `messages` is the whole button sequence expected from both
// clicks together, written the way describe() prints it.
struct ClickCase {
  const char* what;
  const char* windowClass;
  uint64_t pause;  // between the two clicks, milliseconds
  int dx;          // how far the second click lands from the first
  bool secondRight;
  const char* messages;
};

// Adds a ClickCase parameter to the plain mouse fixture, so each row gets its own SetUp and starts
// without an earlier click to pair with.
class DoubleClicks : public Mouse, public ::testing::WithParamInterface<ClickCase> {};

// Clicks at (20, 20), moves the layer's clock on by `pause`, then clicks `dx` pixels to the right.
// Only the second press may change its message: with a pause of 501 it must be WM_LBUTTONDOWN
// again, with 500 still WM_LBUTTONDBLCLK. The window is 80 wide, so even the farthest click, at x
// = 23, stays inside it.
TEST_P(DoubleClicks, ArriveOnlyForClassesWithCsDblclksWithinTimeAndDistance) {
  const ClickCase& c = GetParam();
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND w = child(top, 10, 10, 80, 80, c.windowClass);
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(w, 20, 20);
  // The first click is dispatched before the clock moves, so the pause lies between two finished
  // steps and not inside a queue holding both clicks.
  wintest::runUntilIdle();
  wintest::advanceClock(c.pause);
  wintest::click(w, 20 + c.dx, 20, c.secondRight ? wintest::Button::Right : wintest::Button::Left);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(w, kButtons)), c.messages) << c.what;
}

// The time and distance limits are tested on both sides: 500 ms and 2 pixels still pair, 501 ms
// and 3 pixels do not. Each of the other rows changes just one thing from "at once". Whatever the
// second press becomes, its release stays an ordinary button-up.
const ClickCase kClickCases[] = {
    {"at once", "Rec", 0, 0, false, "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDBLCLK WM_LBUTTONUP"},
    {"within the time", "Rec", 500, 0, false, "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDBLCLK WM_LBUTTONUP"},
    {"too late", "Rec", 501, 0, false, "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDOWN WM_LBUTTONUP"},
    {"within the distance", "Rec", 0, 2, false, "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDBLCLK WM_LBUTTONUP"},
    {"too far", "Rec", 0, 3, false, "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDOWN WM_LBUTTONUP"},
    {"a class without CS_DBLCLKS", "RecPlain", 0, 0, false,
     "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDOWN WM_LBUTTONUP"},
    {"another button", "Rec", 0, 0, true, "WM_LBUTTONDOWN WM_LBUTTONUP WM_RBUTTONDOWN WM_RBUTTONUP"},
};

// The generated tests are named by row index, /0 to /6, so new rows in the middle renumber the
// later ones. The `what` text in the failure message is what identifies a case.
INSTANTIATE_TEST_SUITE_P(Clicks, DoubleClicks, ::testing::ValuesIn(kClickCases));

// The clock is not advanced and the point stays the same, so time and distance alone would make
// the third press a double click too. A double click must therefore use up the press before it.
// The filter leaves out the releases.
TEST_F(Mouse, AThirdClickIsAPlainPress) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND w = child(top, 0, 0, 50, 50);
  wintest::doubleClick(w, 5, 5);
  wintest::click(w, 5, 5);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})),
            "WM_LBUTTONDOWN WM_LBUTTONDBLCLK WM_LBUTTONDOWN");
}

// The child sits at (30, 40) in its parent, so a press reported as (7, 9) proves that positions
// are relative to the window receiving them; the parent would see (37, 49).
TEST_F(Mouse, PositionsAreClientCoordinatesAndKeyFlagsFollowTheButtons) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND w = child(top, 30, 40, 50, 50);
  wintest::keyDown(VK_SHIFT);
  wintest::mouseDown(w, 7, 9);
  wintest::moveMouse(w, 8, 9);
  wintest::mouseUp(w, 8, 9);
  wintest::runUntilIdle();
  std::vector<Seen> got;
  // describe() gives only message names, so the records themselves are collected here to compare
  // wParam and lParam.
  for (const Seen& s : seen())
    if (s.window == w && (s.message == WM_LBUTTONDOWN || s.message == WM_MOUSEMOVE || s.message == WM_LBUTTONUP))
      got.push_back(s);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(7, 9));
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(got[1].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  // The flags give the state after the event: the press already includes MK_LBUTTON, the release
  // no longer does, and the held Shift stays in all three.
  EXPECT_EQ(got[2].wParam, static_cast<WPARAM>(MK_SHIFT));
  POINT p;
  GetCursorPos(&p);
  // The cursor stays where the last event put it, and GetCursorPos reports that in screen
  // coordinates, hence the conversion.
  EXPECT_EQ(p.x, wintest::screenPoint(w, 8, 9).x);
}

// The mouse acts over `other` while `bar` holds the capture. `bar` starts at (100, 100) and the
// pointer is at (10, 10) of the same parent, so `bar` must see 10 - 100 = -90 on both axes.
TEST_F(Mouse, ACapturingWindowGetsEveryMoveWithSignedCoordinates) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND bar = child(top, 100, 100, 20, 80);
  HWND other = child(top, 0, 0, 50, 50);
  EXPECT_EQ(SetCapture(bar), nullptr);
  seen().clear();
  wintest::moveMouse(other, 10, 10);
  wintest::mouseUp(other, 10, 10);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(other, {WM_MOUSEMOVE, WM_LBUTTONUP})), "");
  std::vector<Seen> got;
  for (const Seen& s : seen())
    if (s.window == bar && (s.message == WM_MOUSEMOVE || s.message == WM_LBUTTONUP)) got.push_back(s);
  ASSERT_EQ(got.size(), 2u);
  // GET_X_LPARAM sign-extends the 16-bit half. LOWORD would read the same bits as 65446.
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -90);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), -90);
  // No WM_SETCURSOR while captured.
  EXPECT_EQ(describe(messages(bar, {WM_SETCURSOR})), "");
  seen().clear();
  EXPECT_TRUE(ReleaseCapture());
  // The loop is not run between the release and this check, so the message has to be sent directly
  // and not posted.
  EXPECT_EQ(describe(messages(bar)), "WM_CAPTURECHANGED");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Mouse, SetCaptureTellsThePreviousOwner) {
  HWND top = topLevel();
  HWND a = child(top, 0, 0, 5, 5), b = child(top, 5, 0, 5, 5);
  SetCapture(a);
  seen().clear();
  EXPECT_EQ(SetCapture(b), a);
  ASSERT_EQ(describe(messages(a)), "WM_CAPTURECHANGED");
  // lParam names the window that gains the capture. The ASSERT above guarantees a record exists
  // before seen() is indexed.
  EXPECT_EQ(seen()[0].lParam, reinterpret_cast<LPARAM>(b));
}

TEST_F(Mouse, AStaticWithoutNotifyLetsThePressThroughToItsParent) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND form = child(top, 10, 10, 200, 100);
  HWND label = CreateWindowExA(0, "static", "Name:", WS_CHILD | WS_VISIBLE, 20, 30, 60, 15, form, nullptr, nullptr,
                               nullptr);
  // This static has the extra style bit 0x0100, and that bit makes it keep the mouse for itself,
  // as the last check shows.
  HWND notifying = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | 0x0100, 100, 30, 60, 15, form, nullptr,
                                   nullptr, nullptr);
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(label, 5, 4);
  wintest::runUntilIdle();
  ASSERT_EQ(describe(messages(form, {WM_LBUTTONDOWN})), "WM_LBUTTONDOWN");
  for (const Seen& s : seen()) {
    if (s.window == form && s.message == WM_LBUTTONDOWN) {
      // The label is at (20, 30) in the form and was pressed at (5, 4), so the form gets the press
      // at (25, 34), in its own coordinates.
      EXPECT_EQ(s.lParam, MAKELPARAM(25, 34));
    }
  }
  // Hit testing by point has to agree with where the click went: the form for the plain label, the
  // static itself for the other one.
  EXPECT_EQ(WindowFromPoint(wintest::screenPoint(label, 5, 4)), form);
  EXPECT_EQ(WindowFromPoint(wintest::screenPoint(notifying, 5, 4)), notifying);
}

// Disabling a child passes its clicks to the parent, but a disabled top level has no parent to
// pass them to, so they vanish. The second click, at (100, 100), is outside the button and tests
// the top level's own area.
TEST_F(Mouse, ADisabledChildLeavesTheInputToItsParentAndADisabledTopLevelTakesNone) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND button = child(top, 10, 10, 50, 20);
  EnableWindow(button, FALSE);
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(button, 5, 5);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(button, {WM_LBUTTONDOWN, WM_LBUTTONUP})), "");
  EXPECT_EQ(describe(messages(top, {WM_LBUTTONDOWN, WM_LBUTTONUP})), "WM_LBUTTONDOWN WM_LBUTTONUP");
  EnableWindow(top, FALSE);
  seen().clear();
  wintest::click(top, 100, 100);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(top, {WM_LBUTTONDOWN, WM_LBUTTONUP})), "");
}

TEST_F(Mouse, SetCursorIsOfferedToTheParentFirst) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND composite = child(top, 0, 0, 200, 150);
  HWND control = child(composite, 10, 10, 50, 20);
  // The composite answers TRUE, which ends the search for a cursor. That is why `top` is missing
  // from the expected list although it is the next parent up.
  react(composite, WM_SETCURSOR, [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    *r = TRUE;
    return true;
  });
  wintest::runUntilIdle();
  seen().clear();
  wintest::moveMouse(control, 5, 5);
  wintest::runUntilIdle();
  // The number is the resource identifier of IDC_WAIT, the cursor the composite has just set.
  EXPECT_EQ(wintest::cursorShape(), 32514);
  std::vector<std::pair<HWND, UINT>> expected{{control, WM_SETCURSOR}, {composite, WM_SETCURSOR},
                                              {control, WM_MOUSEMOVE}};
  EXPECT_EQ(describe(pairs({WM_SETCURSOR, WM_MOUSEMOVE})), describe(expected));
  for (const Seen& s : seen()) {
    if (s.message != WM_SETCURSOR) continue;
    // The low word is the hit-test code and the high word the mouse message that caused the query.
    // wParam keeps naming the control under the pointer, even in the copy the composite receives.
    EXPECT_EQ(LOWORD(s.lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(s.lParam), WM_MOUSEMOVE);
    EXPECT_EQ(s.wParam, reinterpret_cast<WPARAM>(control));
  }
}

// No window here handles WM_SETCURSOR, so the default procedure falls back to the class's hCursor;
// 32513 is IDC_IBEAM.
TEST_F(Mouse, TheClassCursorIsTheDefault) {
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  c.lpszClassName = "WithCursor";
  RegisterClassA(&c);
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND text = CreateWindowExA(0, "WithCursor", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  wintest::moveMouse(text, 5, 5);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::cursorShape(), 32513);
  // System cursors are shared, so loading one twice gives the same handle. An identifier that is
  // no system cursor gives null.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

TEST_F(Mouse, AClickActivatesAnInactiveTopLevel) {
  HWND first = topLevel("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND second = topLevel("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Moves the second window aside so that it cannot cover the point clicked in the first. The
  // flags leave size, stacking and activation alone, so it is still the active one.
  SetWindowPos(second, nullptr, 600, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(GetActiveWindow(), second);
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(first, 10, 10);
  wintest::runUntilIdle();
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  // Activation and focus must be finished before the press arrives, so a handler for
  // WM_LBUTTONDOWN already runs in the active window.
  EXPECT_EQ(describe(messages(first, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN})),
            "WM_MOUSEACTIVATE WM_ACTIVATE WM_SETFOCUS WM_LBUTTONDOWN");
  EXPECT_EQ(GetTopWindow(nullptr), first);
}

TEST_F(Mouse, TheCloseBoxSendsExactlyScClose) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Swallowing the command keeps the default procedure from closing the window, so the test can
  // read the exact wParam and find the window still there.
  react(top, WM_SYSCOMMAND, [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = 0;
    return true;
  });
  wintest::runUntilIdle();
  seen().clear();
  wintest::clickCloseBox(top);
  wintest::runUntilIdle();
  std::vector<WPARAM> commands;
  for (const Seen& s : seen())
    if (s.message == WM_SYSCOMMAND) commands.push_back(s.wParam);
  EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE});
  EXPECT_TRUE(IsWindow(top));
}

TEST_F(Mouse, ByDefaultTheCloseBoxDestroysTheWindowAndEndsAClassicLoop) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  react(top, WM_DESTROY, [](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    PostQuitMessage(0);
    // Returning false lets normal processing go on after the quit message is posted.
    return false;
  });
  wintest::clickCloseBox(top);
  MSG msg;
  int steps = 0;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // Turns a loop that keeps getting messages but never WM_QUIT into a failure after 1000 steps.
    // GetMessageA returns 0 only for WM_QUIT, which is what normally ends it.
    ASSERT_LT(++steps, 1000);
  }
  EXPECT_FALSE(IsWindow(top));
}

}  // namespace
}  // namespace wmtest

// Activation of top levels and the keyboard focus: order of messages and where the focus goes.
#include "wm_test_support.h"

namespace wmtest {
namespace {

using Focus = WindowManagerTest;

// Checks which window ends up active or focused after windows are shown, hidden, disabled,
// minimised or destroyed, and in what order the messages arrive. The tests that compare messages
// build their windows first, clear the seen() log so that creation leaves no trace in it, perform
// the act and then compare what was logged. This list picks the activation and focus messages out
// of that log, so adding one changes what several tests expect.
constexpr std::initializer_list<UINT> kFocusMessages = {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};

TEST_F(Focus, ShowingATopLevelActivatesItAndItsProcedureCanPassTheFocusOn) {
  HWND top = topLevel();
  HWND first = child(top, 0, 0, 10, 10);
  react(top, WM_SETFOCUS, [first](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    SetFocus(first);
    return true;
  });
  seen().clear();
  ShowWindow(top, SW_SHOWNORMAL);
  // The reaction calls SetFocus while top is still handling its own WM_SETFOCUS, so top loses the
  // focus again before first receives it.
  std::vector<std::pair<HWND, UINT>> expected{{top, WM_NCACTIVATE}, {top, WM_ACTIVATE}, {top, WM_SETFOCUS},
                                              {top, WM_KILLFOCUS},  {first, WM_SETFOCUS}};
  EXPECT_EQ(describe(pairs(kFocusMessages)), describe(expected));
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(Focus, ActivatingAnotherTopLevelDeactivatesTheOldOneFirst) {
  HWND a = topLevel("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND field = child(a, 0, 0, 10, 10);
  SetFocus(field);
  HWND b = topLevel("b");
  seen().clear();
  ShowWindow(b, SW_SHOW);
  // Activation changes hands completely before the focus moves: field keeps the focus until b has
  // had WM_ACTIVATE, and only then hears WM_KILLFOCUS.
  std::vector<std::pair<HWND, UINT>> expected{{a, WM_NCACTIVATE},     {a, WM_ACTIVATE},  {b, WM_NCACTIVATE},
                                              {b, WM_ACTIVATE},       {field, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
  EXPECT_EQ(describe(pairs(kFocusMessages)), describe(expected));
  for (const Seen& s : seen()) {
    if (s.window == a && s.message == WM_ACTIVATE) {
      // The low word of wParam holds the activation state and the high word the minimised flag,
      // hence LOWORD; lParam names the window taking over.
      EXPECT_EQ(LOWORD(s.wParam), WA_INACTIVE);
      EXPECT_EQ(s.lParam, reinterpret_cast<LPARAM>(b));
    }
  }
  EXPECT_EQ(GetTopWindow(nullptr), b);
}

TEST_F(Focus, SetFocusRefusesHiddenAndDisabledWindows) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND hidden = child(top, 0, 0, 10, 10, "Rec", 0);
  HWND disabled = child(top, 0, 0, 10, 10, "Rec", WS_VISIBLE | WS_DISABLED);
  HWND box = child(top, 0, 0, 50, 50);
  EnableWindow(box, FALSE);
  // This child is itself visible and enabled; only its disabled parent makes SetFocus refuse it.
  HWND inDisabled = child(box, 0, 0, 10, 10);
  seen().clear();
  EXPECT_EQ(SetFocus(hidden), nullptr);
  EXPECT_EQ(SetFocus(disabled), nullptr);
  EXPECT_EQ(SetFocus(inDisabled), nullptr);
  EXPECT_EQ(GetFocus(), top);
  // A refused call sends nothing at all, so top never loses the focus even for a moment.
  EXPECT_EQ(describe(pairs(kFocusMessages)), "");
}

TEST_F(Focus, TheFocusLeavesAWindowThatIsHiddenDisabledOrDestroyed) {
  struct Row {
    const char* what;
    std::function<void(HWND)> act;
    // True when the focus passes to the parent, false when no window has it afterwards. Disabling
    // is the one case here that leaves GetFocus null.
    bool toParent;
  };
  const Row rows[] = {
      {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, true},
      {"disabled", [](HWND w) { EnableWindow(w, FALSE); }, false},
      {"destroyed", [](HWND w) { DestroyWindow(w); }, true},
  };
  for (const Row& r : rows) {
    HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = child(top, 0, 0, 10, 10);
    SetFocus(field);
    seen().clear();
    r.act(field);
    EXPECT_EQ(GetFocus(), r.toParent ? top : nullptr) << r.what;
    ASSERT_FALSE(messages(field, {WM_KILLFOCUS}).empty()) << r.what;
    // Each row starts from a new top level, so the state left by one act does not reach the next.
    DestroyWindow(top);
  }
}

TEST_F(Focus, TheFocusedWindowHearsWmKillFocusBeforeWmDestroy) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND field = child(top, 0, 0, 10, 10);
  SetFocus(field);
  seen().clear();
  // Destroying the parent takes the child with it, and the child must still hear of the lost focus
  // before its own WM_DESTROY.
  DestroyWindow(top);
  EXPECT_EQ(describe(messages(field, {WM_KILLFOCUS, WM_DESTROY})), "WM_KILLFOCUS WM_DESTROY");
}

TEST_F(Focus, HidingTheActiveWindowActivatesItsOwner) {
  HWND owner = topLevel("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Activated after owner, so a fallback to the previously active window would choose this one;
  // ownership has to win over recency.
  HWND other = topLevel("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dialog = CreateWindowExA(0, "Rec", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr,
                                nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), dialog);
  ShowWindow(dialog, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  (void)other;
}

TEST_F(Focus, OwnedWindowsStayAboveTheirOwner) {
  HWND owner = topLevel("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND owned = CreateWindowExA(0, "Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  HWND other = topLevel("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_EQ(GetTopWindow(nullptr), other);
  // Raising the owner carries its owned window along, giving owned, owner, other from the top. The
  // owner still becomes the active window, although it is not the topmost.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Focus, SetFocusInAnInactiveTopLevelActivatesIt) {
  HWND a = topLevel("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND field = child(a, 0, 0, 10, 10);
  HWND b = topLevel("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_EQ(GetActiveWindow(), b);
  seen().clear();
  // The return value is the holder before the call, b, and not a, which holds the focus only in
  // passing while it is activated.
  EXPECT_EQ(SetFocus(field), b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), field);
  // The activation's default handling gives the top level the focus on the way.
  EXPECT_EQ(describe(pairs({WM_SETFOCUS, WM_KILLFOCUS})),
            describe(std::vector<std::pair<HWND, UINT>>{
                {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {field, WM_SETFOCUS}}));
}

TEST_F(Focus, AMinimisedActiveWindowKeepsTheActivationButNotTheFocus) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(top, SW_SHOWMINIMIZED);
  EXPECT_TRUE(IsIconic(top));
  // Activation and focus are separate states: the minimised window stays active while no window
  // has the focus.
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Focus, DisablingAWindowSendsCancelModeAndEnable) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  seen().clear();
  // EnableWindow returns whether the window was disabled before the call, so the three calls give
  // false, true, true. The second changes nothing and sends nothing: the first accounts for
  // WM_CANCELMODE, WM_KILLFOCUS and one WM_ENABLE, the third for the last WM_ENABLE.
  EXPECT_FALSE(EnableWindow(top, FALSE));
  EXPECT_TRUE(EnableWindow(top, FALSE));
  EXPECT_TRUE(EnableWindow(top, TRUE));
  EXPECT_EQ(describe(messages(top, {WM_CANCELMODE, WM_ENABLE, WM_KILLFOCUS})),
            "WM_CANCELMODE WM_KILLFOCUS WM_ENABLE WM_ENABLE");
  EXPECT_TRUE(IsWindowEnabled(top));
}

}  // namespace
}  // namespace wmtest

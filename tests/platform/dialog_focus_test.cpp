// WM_NEXTDLGCTL, the dialog manager's focus moves: a field arrived at this way has its text
// selected, so that typing replaces it; SetFocus alone leaves the caret where it was.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

// Sends WM_NEXTDLGCTL to a popup holding an edit, a button and a second edit, then reads back the
// focus and the edit's selection. SetUp creates the three in that order, which is the tab order
// the cases count on, and starts each test from a reset window layer. The tests share no state
// beyond the handles, and destroying the popup takes its child controls with it.
class DialogFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    wintest::resetLayer();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Dialog";
    RegisterClassA(&wc);
    dialog_ = CreateWindowExA(0, "Dialog", "Modify Parameters", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
    name_ = control("edit", "traffic", 10);
    ok_ = control("button", "OK", 40);
    rate_ = control("edit", "5", 70);
  }
  // Nothing is left to paint for the tests that wait on an empty queue.
  void TearDown() override { DestroyWindow(dialog_); }

  HWND control(const char* cls, const char* text, int y) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, y, 120, 22, dialog_,
                           nullptr, nullptr, nullptr);
  }
  static std::pair<DWORD, DWORD> selection(HWND field) {
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  static std::string text(HWND window) {
    char chars[64] = "";
    GetWindowTextA(window, chars, sizeof chars);
    return chars;
  }

  HWND dialog_ = nullptr, name_ = nullptr, ok_ = nullptr, rate_ = nullptr;
};

TEST_F(DialogFocusTest, AFieldGivenTheFocusByTheDialogHasItsTextSelected) {
  struct Case {
    const char* what;
    HWND from;
    WPARAM wParam;
    LPARAM lParam;
    HWND focus;
    std::pair<DWORD, DWORD> selected;
  };
  // With lParam TRUE, wParam is the handle to focus; with FALSE, 0 means next and 1 previous.
  // "traffic" has seven characters, hence {0, 7}, and "5" gives {0, 1}. Going on from rate_ wraps
  // round to name_.
  const Case cases[] = {
      {"the handle form", ok_, reinterpret_cast<WPARAM>(name_), TRUE, name_, {0, 7}},
      {"the next tab stop", ok_, 0, FALSE, rate_, {0, 1}},
      {"the previous tab stop", ok_, 1, FALSE, name_, {0, 7}},
      {"the next tab stop after the last", rate_, 0, FALSE, name_, {0, 7}},
      {"a button", name_, reinterpret_cast<WPARAM>(ok_), TRUE, ok_, {0, 0}},
  };
  for (const Case& c : cases) {
    // Clears both selections, so that one left by the case before cannot pass for the dialog's
    // own.
    for (HWND field : {name_, rate_}) SendMessageA(field, EM_SETSEL, 0, 0);
    SetFocus(c.from);
    SendMessageA(dialog_, WM_NEXTDLGCTL, c.wParam, c.lParam);
    EXPECT_EQ(GetFocus(), c.focus) << c.what;
    // A button has no text selection to ask for, so the {0, 0} in its row is not compared.
    if (c.focus != ok_) {
      EXPECT_EQ(selection(c.focus), c.selected) << c.what;
    }
  }
  // The last case left the focus on the button and name_ unselected. Without the selection made
  // here, typing at the start would give "Ontraffic".
  SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(name_), TRUE);
  wintest::typeText("On");
  wintest::runUntilIdle();
  EXPECT_EQ(text(name_), "On") << "typed over the selected text, not before it";
}

TEST_F(DialogFocusTest, SetFocusAloneKeepsTheCaretWhereItWas) {
  SendMessageA(name_, EM_SETSEL, 3, 3);
  SetFocus(name_);
  EXPECT_EQ(selection(name_), (std::pair<DWORD, DWORD>{3, 3}));
}

}  // namespace

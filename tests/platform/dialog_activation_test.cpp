// The layer's own dialogs made inactive and active again while they are up, as a window manager
// does while the pointer moves: the keys go back to the control that had them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_test_support.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace {

HWND plainWindow(const char* title, RECT r, HWND owner) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Plain";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "Plain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, owner, nullptr, nullptr, nullptr);
}

void print(HWND owner) {
  PRINTDLGA request{};
  request.lStructSize = PRINTDLG_SIZE_PACKED;
  request.hwndOwner = owner;
  PrintDlgA(&request);
}

// Activated again, or given the focus itself, the dialog gives the keys to the control that had
// them: the name field it opened with, or the control that Tab moved them to. Before, the dialog
// window took them, and the name typed next went nowhere.
TEST(DialogActivationTest, ADialogActivatedAgainGivesTheKeysBackToItsControl) {
  const struct {
    const char* dialog;
    std::function<void(HWND)> run;
    int tabs;
  } cases[] = {
      {"save as, its name field", [](HWND owner) { saveAs(owner, "/"); }, 0},
      {"save as, its file list", [](HWND owner) { saveAs(owner, "/"); }, 1},
      {"message box, its second button",
       [](HWND owner) { MessageBoxA(owner, "Save the changes?", "Question", MB_YESNOCANCEL); }, 1},
      {"print", print, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    wintest::resetLayer();
    HWND editor = plainWindow("copy1.str", RECT{10, 10, 610, 410}, nullptr);
    HWND other = plainWindow("Another window", RECT{650, 10, 850, 210}, nullptr);
    SetActiveWindow(editor);
    HWND had = nullptr, activatedAgain = nullptr, focusedItself = nullptr;
    bool aControl = false;
    wintest::whenIdle({[&] {
                         for (int i = 0; i < c.tabs; ++i) wintest::pressKey(VK_TAB);
                       },
                       [&] {
                         HWND box = GetActiveWindow();
                         had = GetFocus();
                         aControl = IsChild(box, had) != FALSE;
                         SetActiveWindow(other);
                         SetActiveWindow(box);
                         activatedAgain = GetFocus();
                         SetFocus(box);
                         focusedItself = GetFocus();
                         wintest::pressKey(VK_ESCAPE);
                       }});
    c.run(editor);
    EXPECT_TRUE(aControl);
    EXPECT_EQ(activatedAgain, had);
    EXPECT_EQ(focusedItself, had);
    DestroyWindow(other);
    DestroyWindow(editor);
  }
}

}  // namespace

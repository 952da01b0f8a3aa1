// Message boxes: answers by keys, by the close box and by script, modality and layout.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/platform/framing_presenter.h"

namespace {

class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override { wintest::resetLayer(); }
  void TearDown() override {
    wintest::setIdleHandler(nullptr);
    platform::setMessageBoxResponder(nullptr);
  }

  // Runs `whileUp` once, as soon as the box waits for the user.
  static void whenTheBoxIsUp(std::function<void(HWND box)> whileUp) {
    auto done = std::make_shared<bool>(false);
    wintest::setIdleHandler([whileUp, done]() {
      if (*done) return false;
      *done = true;
      whileUp(GetParent(GetFocus()));
      return true;
    });
  }
};

TEST_F(MessageBoxTest, KeysAnswerByTheBoxTypesRules) {
  const struct {
    UINT type;
    std::vector<BYTE> keys;
    int answer;
  } rows[] = {
      {MB_OK | MB_ICONINFORMATION, {VK_RETURN}, IDOK},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, {'N'}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},
      {MB_YESNOCANCEL, {VK_RIGHT, VK_RIGHT, VK_RETURN}, IDCANCEL},
  };
  for (const auto& row : rows) {
    whenTheBoxIsUp([&row](HWND) {
      for (BYTE key : row.keys) wintest::pressKey(key);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Some editor is open", "Question", row.type), row.answer) << row.type;
    EXPECT_EQ(wintest::liveWindowCount(), 0);
  }
}

// The box's button whose label is `label`.
HWND buttonLabelled(HWND box, const char* label) {
  for (HWND w = GetWindow(box, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char text[32] = "";
    GetWindowTextA(w, text, sizeof text);
    if (std::string(text) == label) return w;
  }
  return nullptr;
}

TEST_F(MessageBoxTest, AClickOnAButtonAnswersIt) {
  whenTheBoxIsUp([](HWND box) { wintest::click(buttonLabelled(box, "&No"), 10, 10); });
  EXPECT_EQ(MessageBoxA(nullptr, "Save work before exit ?", "Question", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
}

TEST_F(MessageBoxTest, TheCloseBoxAnswersCancelWhereThereIsOne) {
  whenTheBoxIsUp([](HWND box) { wintest::clickCloseBox(box); });
  EXPECT_EQ(MessageBoxA(nullptr, "Save work before exit ?", "Question", MB_YESNOCANCEL), IDCANCEL);
}

// A plain window of the class "Owner" (registered here), placed at `r`.
HWND plainWindow(const char* title, DWORD style, RECT r, HWND parent) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Owner";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "Owner", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                         nullptr, nullptr);
}

TEST_F(MessageBoxTest, TheOwnerIsTheTopLevelOfAChildAndIsDisabledMeanwhile) {
  HWND top = plainWindow("Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 410, 310}, nullptr);
  HWND child = plainWindow("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, top);
  HWND other = plainWindow("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 10, 600, 110}, nullptr);
  bool topEnabled = true, otherEnabled = false;
  HWND boxOwner = nullptr;
  whenTheBoxIsUp([&](HWND box) {
    topEnabled = IsWindowEnabled(top);
    otherEnabled = IsWindowEnabled(other);
    boxOwner = GetWindow(box, GW_OWNER);
    wintest::pressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxA(child, "Invalid name", "Error", MB_OK | MB_ICONHAND), IDOK);
  EXPECT_FALSE(topEnabled);
  EXPECT_TRUE(otherEnabled);
  EXPECT_EQ(boxOwner, top);
  EXPECT_TRUE(IsWindowEnabled(top));

  whenTheBoxIsUp([&](HWND) {
    topEnabled = IsWindowEnabled(top);
    otherEnabled = IsWindowEnabled(other);
    wintest::pressKey(VK_RETURN);
  });
  MessageBoxA(nullptr, "ERROR[ANY] Generic error", "ZUN Error", MB_TASKMODAL | MB_ICONERROR);
  EXPECT_FALSE(topEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(other));
}

// A box over a window that another modal dialog holds disabled (an error while a program dialog
// is up): when it ends, that dialog is active again and takes the keys, not the disabled window.
TEST_F(MessageBoxTest, ABoxOverAWindowADialogHoldsGivesTheDialogBackTheKeyboard) {
  HWND panel = plainWindow("Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 410, 310}, nullptr);
  HWND dialog = plainWindow("Run Program Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{60, 60, 260, 160}, panel);
  EnableWindow(panel, FALSE);
  SetActiveWindow(dialog);
  whenTheBoxIsUp([](HWND) { wintest::pressKey(VK_RETURN); });
  MessageBoxA(panel, "Error on exec command", "Error", MB_OK | MB_ICONHAND);
  EXPECT_FALSE(IsWindowEnabled(panel)) << "the dialog still holds it";
  EXPECT_EQ(GetActiveWindow(), dialog);
  // With nothing holding it, the owner is enabled and active again, as before.
  DestroyWindow(dialog);
  EnableWindow(panel, TRUE);
  whenTheBoxIsUp([](HWND) { wintest::pressKey(VK_RETURN); });
  MessageBoxA(panel, "Done", "Info", MB_OK);
  EXPECT_EQ(GetActiveWindow(), panel);
  DestroyWindow(panel);
}

// A box about a field of a modeless dialog, owned by the window behind the dialog (a refusal of
// what was typed): once answered, the field has the keyboard again, not that window.
TEST_F(MessageBoxTest, TheKeyboardGoesBackToTheFieldItWasIn) {
  HWND editor = plainWindow("Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 410, 310}, nullptr);
  HWND dialog = plainWindow("Modify", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{60, 60, 260, 160}, editor);
  HWND field = CreateWindowExA(0, "edit", "5.0", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, dialog, nullptr,
                               nullptr, nullptr);
  SetFocus(field);
  whenTheBoxIsUp([](HWND) { wintest::pressKey(VK_RETURN); });
  MessageBoxA(editor, "MaxValue: the same as MinValue", "Error", MB_OK | MB_ICONHAND);
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_TRUE(IsWindowEnabled(editor));
  DestroyWindow(editor);
}

// Centred on a window lower than itself (the command panel), a box covered the window's menu bar;
// it opens just below the bar, as over a large window. Under a manager that frames it (twm), its
// title bar covered the lower part of the bar.
TEST_F(MessageBoxTest, ABoxAndItsManagersFrameOverASmallWindowOpenBelowItsMenuBar) {
  HWND panel = plainWindow("Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{24, 24, 434, 151}, nullptr);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  SetMenu(panel, bar);
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed by a window manager" : "no window manager");
    std::optional<wmtest::FramedByAManager> manager;
    if (framed) manager.emplace();
    RECT placed{};
    whenTheBoxIsUp([&](HWND box) {
      placed = wmtest::framedRect(box);
      wintest::pressKey(VK_ESCAPE);
    });
    MessageBoxA(panel, "Some editor is open\nIf you continue it will be destroyed.\n\n Continue ?", "Question",
                MB_OKCANCEL | MB_ICONQUESTION);
    POINT barBottom{0, 0};
    ClientToScreen(panel, &barBottom);
    ASSERT_GT(placed.bottom, placed.top);
    EXPECT_EQ(placed.top, barBottom.y);
  }
  DestroyWindow(panel);
}

// With the frame a window manager puts round it, too: under twm a box at the screen's top had its
// title bar above the screen, where nothing can take hold of it.
TEST_F(MessageBoxTest, ABoxCentredOnASmallOwnerAtAScreenEdgeStaysOnTheScreenWithItsFrame) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Owner";
  RegisterClassA(&wc);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const POINT corners[] = {{0, 0}, {screenWidth - 60, screenHeight - 20}};
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed by a window manager" : "no window manager");
    std::optional<wmtest::FramedByAManager> manager;
    if (framed) manager.emplace();
    for (const POINT at : corners) {
      HWND owner = CreateWindowExA(0, "Owner", "Panel", WS_POPUP | WS_VISIBLE, at.x, at.y, 60, 20, nullptr, nullptr,
                                   nullptr, nullptr);
      RECT placed{};
      whenTheBoxIsUp([&](HWND box) {
        placed = wmtest::framedRect(box);
        wintest::pressKey(VK_RETURN);
      });
      MessageBoxA(owner, "A text long enough\nto make the box\nwider and taller\nthan its owner", "Info", MB_OK);
      EXPECT_GE(placed.left, 0) << at.x;
      EXPECT_GE(placed.top, 0) << at.y;
      EXPECT_LE(placed.right, screenWidth) << at.x;
      EXPECT_LE(placed.bottom, screenHeight) << at.y;
      DestroyWindow(owner);
    }
  }
}

// A handler the box's loop dispatches throws: the box goes and its owner comes back before the
// exception reaches the caller; no box stays up whose loop has gone.
TEST_F(MessageBoxTest, AnExceptionFromAHandlerEndsTheBoxCleanly) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) throw std::runtime_error("handler failed");
    return DefWindowProcA(w, m, wp, lp);
  };
  wc.lpszClassName = "Throwing";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "Throwing", "Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
  whenTheBoxIsUp([owner](HWND) { PostMessageA(owner, WM_USER, 0, 0); });
  EXPECT_THROW(MessageBoxA(owner, "Syntax error", "Error", MB_OK), std::runtime_error);
  EXPECT_EQ(wintest::liveWindowCount(), 1) << wintest::describeWindows();
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(MessageBoxTest, TheProgramsTimersKeepRunningWhileTheBoxIsUp) {
  static int fired = 0;
  fired = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
  // The box waits first for the timer, which fires inside its loop, then for the key.
  int idles = 0;
  wintest::setIdleHandler([&idles]() {
    if (++idles == 1) return false;
    if (idles == 2) wintest::pressKey(VK_RETURN);
    return idles == 2;
  });
  MessageBoxA(nullptr, "Working", "Info", MB_OK);
  KillTimer(nullptr, timer);
  EXPECT_GE(fired, 1);
}

TEST_F(MessageBoxTest, AScriptedResponderAnswersWithoutAWindow) {
  platform::setMessageBoxResponder([](const std::string& text, const std::string& caption, UINT type) {
    return text == "Continue ?" && caption == "Question" && (type & MB_TYPEMASK) == MB_OKCANCEL ? IDOK : IDCANCEL;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Continue ?", "Question", MB_OKCANCEL), IDOK);
  EXPECT_EQ(wintest::liveWindowCount(), 0);
}

TEST_F(MessageBoxTest, ButtonSetsAndCloseAnswers) {
  EXPECT_EQ(platform::messageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(platform::messageBoxButtons(MB_OK | MB_ICONHAND), (std::vector<int>{IDOK}));
  EXPECT_EQ(platform::messageBoxCloseAnswer(MB_YESNO), 0);
  EXPECT_EQ(platform::messageBoxCloseAnswer(MB_OK), IDOK);
}

}  // namespace

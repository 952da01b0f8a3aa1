// The "button" control: the pushed state as the pointer leaves and re-enters while held, BN_CLICKED
// only for a release inside (and on Space's release), the check of automatic buttons, the
// BM_* answers, the radio quirks the toolkit guards against, and a few pixels of its look.
#include "platform/controls/button_control.h"
#include "platform/controls/controls.h"
#include "tests/platform/controls_test_support.h"

namespace ctltest {
namespace {

// Drives real button windows with simulated mouse and keyboard input and with direct BM_ messages,
// then compares the pushed bit, the check, the notifications the parent received and single
// pixels. A table of scripts covers the input sequences, one test for each row; the remaining
// tests cover messages, focus, groups, subclassing and painting. The received messages collect in
// the record behind seen(), so tests clear it after creating their windows and before the action
// they measure. Posted input takes effect only when the queue is run until idle, which therefore
// comes before the checks.
bool pushed(HWND button) { return (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

// ---------------------------------------------------------------------------------------------
// Input scripts: each step, then whether the button looks pushed; at the end, the notifications.
enum class Act { Down, Up, Move, DoubleDown, SpaceDown, SpaceUp, FocusAway };

// The point is relative to the button, and may lie outside it; the keyboard and focus steps ignore
// it. pushedAfter is compared once the queue is idle after that step.
struct Step {
  Act act;
  int x, y;
  bool pushedAfter;
};

// One row of the table: the button's style, the steps, and what must hold at the end. The
// notifications are compared as an ordered list for the whole script, so a missing, extra or early
// one fails.
struct ScriptCase {
  const char* what;
  DWORD style;
  bool focusFirst;  // the keyboard needs the focus on the button
  std::vector<Step> steps;
  std::vector<int> notifications;
  UINT checkAfter;
};

class ButtonScripts : public ControlsTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ButtonScripts, PushedStateAndNotifications) {
  const ScriptCase& c = GetParam();
  HWND button = control("button", "OK", c.style, 10, 10, 80, 24);
  if (c.focusFirst) SetFocus(button);
  // Creating and focusing the button send messages of their own. They are worked off and dropped
  // here, so that only what the steps cause is compared.
  wintest::runUntilIdle();
  seen().clear();
  int n = 0;
  for (const Step& s : c.steps) {
    switch (s.act) {
      case Act::Down: wintest::mouseDown(button, s.x, s.y); break;
      case Act::Up: wintest::mouseUp(button, s.x, s.y); break;
      case Act::Move: wintest::moveMouse(button, s.x, s.y); break;
      // The same call as for Down. The separate name only tells the reader that this second press
      // counts as a double click.
      case Act::DoubleDown: wintest::mouseDown(button, s.x, s.y); break;  // within the time: a double click
      case Act::SpaceDown: wintest::keyDown(VK_SPACE); break;
      case Act::SpaceUp: wintest::keyUp(VK_SPACE); break;
      // Takes the focus while Space is still held, so the later key release no longer reaches the
      // button.
      case Act::FocusAway: SetFocus(parent); break;
    }
    wintest::runUntilIdle();
    EXPECT_EQ(pushed(button), s.pushedAfter) << c.what << ", step " << n;
    ++n;
  }
  EXPECT_EQ(commands(button), c.notifications) << c.what;
  EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.checkAfter)) << c.what;
  // However the script ended, by a release inside, a release outside or a loss of focus, the mouse
  // must not stay captured.
  EXPECT_EQ(GetCapture(), nullptr) << c.what;
}

// The button is 80 by 24, so x = 200 and y = 60 are outside it. On a radio button the second press
// of a double click reports BN_DOUBLECLICKED at once and does not push, so its release adds no
// click. On a check box that press is an ordinary one: two clicks, checked and then unchecked
// again. The three-state box goes from unchecked to checked to indeterminate, so two clicks end at
// BST_INDETERMINATE.
const ScriptCase kScripts[] = {
    {"a click", BS_PUSHBUTTON, false, {{Act::Down, 10, 5, true}, {Act::Up, 10, 5, false}}, {BN_CLICKED}, 0},
    {"leaving while held un-pushes, coming back re-pushes",
     BS_PUSHBUTTON,
     false,
     {{Act::Down, 10, 5, true}, {Act::Move, 200, 5, false}, {Act::Move, 12, 6, true}, {Act::Up, 12, 6, false}},
     {BN_CLICKED},
     0},
    {"released outside: no click",
     BS_PUSHBUTTON,
     false,
     {{Act::Down, 10, 5, true}, {Act::Move, 10, 60, false}, {Act::Up, 10, 60, false}},
     {},
     0},
    {"Space down pushes, its release clicks",
     BS_PUSHBUTTON,
     true,
     {{Act::SpaceDown, 0, 0, true}, {Act::SpaceUp, 0, 0, false}},
     {BN_CLICKED},
     0},
    {"Space down, then the focus goes: no click",
     BS_DEFPUSHBUTTON,
     true,
     {{Act::SpaceDown, 0, 0, true}, {Act::FocusAway, 0, 0, false}, {Act::SpaceUp, 0, 0, false}},
     {},
     0},
    {"an automatic check box checks itself",
     BS_AUTOCHECKBOX,
     false,
     {{Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}},
     {BN_CLICKED},
     BST_CHECKED},
    {"a plain check box only reports",
     BS_CHECKBOX,
     false,
     {{Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}},
     {BN_CLICKED},
     BST_UNCHECKED},
    {"Space on an automatic check box",
     BS_AUTOCHECKBOX,
     true,
     {{Act::SpaceDown, 0, 0, true}, {Act::SpaceUp, 0, 0, false}},
     {BN_CLICKED},
     BST_CHECKED},
    {"an automatic radio button checks itself",
     BS_AUTORADIOBUTTON,
     false,
     {{Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}},
     {BN_CLICKED},
     BST_CHECKED},
    {"a double click on a radio button: a click, then BN_DOUBLECLICKED",
     BS_RADIOBUTTON,
     false,
     {{Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}, {Act::DoubleDown, 5, 5, false}, {Act::Up, 5, 5, false}},
     {BN_CLICKED, BN_DOUBLECLICKED},
     0},
    {"a double click on a check box: two clicks",
     BS_AUTOCHECKBOX,
     false,
     {{Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}, {Act::DoubleDown, 5, 5, true}, {Act::Up, 5, 5, false}},
     {BN_CLICKED, BN_CLICKED},
     BST_UNCHECKED},
    {"an automatic three-state box cycles",
     BS_AUTO3STATE,
     false,
     {{Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}, {Act::Down, 5, 5, true}, {Act::Up, 5, 5, false}},
     {BN_CLICKED, BN_CLICKED},
     BST_INDETERMINATE},
};

// Each row becomes a test of its own with a fresh fixture, so no button state passes from one
// script to the next.
INSTANTIATE_TEST_SUITE_P(Table, ButtonScripts, ::testing::ValuesIn(kScripts));

// ---------------------------------------------------------------------------------------------
using Buttons = ControlsTest;

TEST_F(Buttons, StateAndCheckMessagesNotifyNothing) {
  HWND push = control("button", "Push", BS_PUSHBUTTON, 10, 10, 80, 24);
  HWND check = control("button", "Check", BS_CHECKBOX, 10, 40, 80, 24);
  HWND triple = control("button", "Three", BS_3STATE, 10, 70, 80, 24);
  seen().clear();
  EXPECT_EQ(SendMessageA(push, BM_GETSTATE, 0, 0), 0);
  SendMessageA(push, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessageA(push, BM_GETSTATE, 0, 0), BST_PUSHED);
  SendMessageA(push, BM_SETSTATE, FALSE, 0);
  // A push button accepts the message but keeps no check, so BM_GETCHECK still answers unchecked.
  SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a push button has no check";
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageA(check, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED);
  // A two-state box turns the indeterminate value into checked; the three-state box below keeps it
  // as it is.
  SendMessageA(check, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED) << "only three-state boxes are indeterminate";
  SendMessageA(triple, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(triple, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  SetFocus(check);
  // The box is still checked and pushed from the steps above, so the focus bit is masked out of
  // the combined state.
  EXPECT_EQ(SendMessageA(check, BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
  wintest::runUntilIdle();
  EXPECT_TRUE(commands(push).empty());
  EXPECT_TRUE(commands(check).empty());
  EXPECT_TRUE(commands(triple).empty());
}

TEST_F(Buttons, SetStyleReplacesTheTypeOnlyAndTheStyleShowsIt) {
  HWND button = control("button", "Push", BS_PUSHBUTTON, 10, 10, 80, 24);
  SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  // Only the bits under BS_TYPEMASK are replaced. If the message overwrote the whole style, the
  // button would lose WS_CHILD and WS_VISIBLE.
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  SendMessageA(button, BM_SETSTYLE, BS_RADIOBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
  // The answer to the dialog code follows the new type: the window was created as a push button
  // and now reports itself as a radio button.
  EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(Buttons, ARadioButtonReachedOtherwiseThanByAPressReportsAClickWhenUnchecked) {
  HWND radio = control("button", "One", BS_RADIOBUTTON, 10, 10, 80, 24);
  HWND autoRadio = control("button", "Two", BS_AUTORADIOBUTTON, 10, 40, 80, 24);
  HWND checkedRadio = control("button", "Three", BS_RADIOBUTTON, 10, 70, 80, 24);
  // Set before the record is cleared and before the focus arrives, since the check is what keeps
  // this button from reporting a click.
  SendMessageA(checkedRadio, BM_SETCHECK, BST_CHECKED, 0);
  seen().clear();
  // Focus set by code stands for reaching the button without a press. Unlike the check box in the
  // test above, an unchecked radio button answers it with BN_CLICKED.
  SetFocus(radio);
  SetFocus(autoRadio);
  SetFocus(checkedRadio);
  EXPECT_EQ(commands(radio), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(SendMessageA(radio, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a plain radio leaves its check to its owner";
  EXPECT_EQ(commands(autoRadio), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(SendMessageA(autoRadio, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(commands(checkedRadio).empty());
  seen().clear();
  SendMessageA(radio, BM_SETCHECK, BST_UNCHECKED, 0);
  // The focus moves away so that the next press has to bring it back. The press then has two
  // reasons to report a click, the arriving focus and the release, and must report one.
  SetFocus(parent);
  wintest::click(radio, 5, 5);
  wintest::runUntilIdle();
  EXPECT_EQ(commands(radio), (std::vector<int>{BN_CLICKED})) << "a press that gives the focus clicks once";
}

TEST_F(Buttons, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroup) {
  HWND a = control("button", "a", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, 20);
  HWND b = control("button", "b", BS_AUTORADIOBUTTON, 10, 30, 80, 20);
  HWND c = control("button", "c", BS_AUTORADIOBUTTON, 10, 50, 80, 20);
  HWND d = control("button", "d", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 80, 20);
  // WS_GROUP on a and d makes a, b and c one group and starts another at d. With a and c both
  // checked, the click on b has to clear a button before it and one after it, and stop at d.
  for (HWND h : {a, c, d}) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
  wintest::click(b, 5, 5);
  wintest::runUntilIdle();
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(d, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
}

// CppCommand's procedure fires "CommandPress" on WM_LBUTTONUP while the button is pushed, before
// the native handling, and relies on the native handling to release the capture and the look.
struct ToolkitRecord {
  // What the procedure saw when the release arrived, before the control handled it. Both flags
  // start false, so they stay false if no pushed release comes.
  bool pushedAtRelease = false;
  bool capturedAtRelease = false;
  int presses = 0;
};
// Outside the test because a window procedure receives no pointer to it; the test resets it before
// clicking.
ToolkitRecord record;

LRESULT CALLBACK commandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // BM_GETSTATE goes to the same window and so enters this procedure again. That nested call is no
  // WM_LBUTTONUP and passes straight on, so it does not recurse further.
  if (message == WM_LBUTTONUP && (SendMessageA(window, BM_GETSTATE, 0, 0) & BST_PUSHED)) {
    record.pushedAtRelease = true;
    // Read before the call below, because the control's own handling of the release gives the
    // capture up.
    record.capturedAtRelease = GetCapture() == window;
    ++record.presses;
  }
  // Every message is passed on, the release included. Without this the button would stay pushed,
  // keep the mouse and send no BN_CLICKED.
  return CallWindowProcA(platform::controls::buttonProc, window, message, wParam, lParam);
}

TEST_F(Buttons, TheNativeHandlingAfterTheToolkitsReleaseFreesTheCaptureAndTheLook) {
  HWND button = control("button", "OK", BS_PUSHBUTTON, 10, 10, 80, 24);
  // The procedure replaced here need not be kept, as commandProc calls buttonProc by name.
  SetWindowLongA(button, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(commandProc));
  record = ToolkitRecord{};
  seen().clear();
  wintest::click(button, 20, 10);
  wintest::runUntilIdle();
  EXPECT_EQ(record.presses, 1);
  EXPECT_TRUE(record.pushedAtRelease);
  EXPECT_TRUE(record.capturedAtRelease);
  EXPECT_FALSE(pushed(button));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(commands(button), (std::vector<int>{BN_CLICKED}));
}

TEST_F(Buttons, BmClickClicksAndADisabledButtonTakesNoClick) {
  HWND button = control("button", "OK", BS_PUSHBUTTON, 10, 10, 80, 24);
  seen().clear();
  // A sent message is handled before the call returns, so the click can be checked without running
  // the queue.
  SendMessageA(button, BM_CLICK, 0, 0);
  EXPECT_EQ(commands(button), (std::vector<int>{BN_CLICKED}));
  seen().clear();
  EnableWindow(button, FALSE);
  wintest::click(button, 20, 10);
  wintest::runUntilIdle();
  EXPECT_TRUE(commands(button).empty());
  EXPECT_FALSE(pushed(button));
}

TEST_F(Buttons, AGroupBoxIsTransparentToTheMouse) {
  HWND group = control("button", "Group", BS_GROUPBOX, 10, 10, 150, 80);
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(group, 40, 40);
  wintest::runUntilIdle();
  // The click is aimed at a point inside the group box, yet the press and the release arrive at
  // the parent, in that order.
  EXPECT_EQ(wmtest::describe(wmtest::messages(parent, {WM_LBUTTONDOWN, WM_LBUTTONUP})), "WM_LBUTTONDOWN WM_LBUTTONUP");
}

TEST_F(Buttons, KeepAndReportTheirFont) {
  HWND button = control("button", "OK", BS_PUSHBUTTON, 10, 10, 80, 24);
  EXPECT_EQ(SendMessageA(button, WM_GETFONT, 0, 0), 0) << "a fresh control draws with the system font";
  const HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageA(button, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // The control uses the font but does not own it, so the window goes first and the test then
  // deletes the font.
  DestroyWindow(button);
  DeleteObject(font);
}

// ---------------------------------------------------------------------------------------------
// The look: a few pixels.
TEST_F(Buttons, PushButtonsAreRaisedPushedLooksSunkenAndTheDefaultOneHasAFrame) {
  HWND plain = control("button", "A", BS_PUSHBUTTON, 10, 10, 60, 24);
  HWND def = control("button", "B", BS_DEFPUSHBUTTON, 80, 10, 60, 24);
  HWND down = control("button", "C", BS_PUSHBUTTON, 150, 10, 60, 24);
  // Pushed by message and left so, to have the sunken look painted without holding the mouse.
  SendMessageA(down, BM_SETSTATE, TRUE, 0);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(plain, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The button is 60 by 24, so (59, 23) is its last pixel and (58, 22) the one diagonally inside
  // it: a dark outer edge and a lighter inner one. The default button's frame takes the outermost
  // pixel, which moves its highlight to (1, 1). The pushed button has shadow and highlight in
  // exchanged corners.
  EXPECT_EQ(wintest::pixel(plain, 59, 23), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(wintest::pixel(plain, 58, 22), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(wintest::pixel(plain, 4, 4), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(wintest::pixel(def, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(wintest::pixel(def, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(wintest::pixel(down, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(wintest::pixel(down, 59, 23), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Push buttons ask WM_CTLCOLORBTN, check boxes WM_CTLCOLORSTATIC.
  EXPECT_FALSE(wmtest::messages(parent, {WM_CTLCOLORBTN}).empty());
}

TEST_F(Buttons, TheFocusedButtonShowsItsDottedFocusRectangle) {
  HWND button = control("button", "A", BS_PUSHBUTTON, 10, 10, 60, 24);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(button, 3, 3), GetSysColor(COLOR_BTNFACE));
  SetFocus(button);
  wintest::runUntilIdle();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The focus rectangle inverts the pixels it covers, so the expected colour is 255 minus each
  // channel of the face. It starts at (3, 3) and covers every other pixel: 3 and 5 are inverted, 4
  // keeps the face.
  const COLORREF inverted = RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face));
  EXPECT_EQ(wintest::pixel(button, 3, 3), inverted);
  EXPECT_EQ(wintest::pixel(button, 4, 3), face) << "dotted";
  EXPECT_EQ(wintest::pixel(button, 5, 3), inverted);
}

TEST_F(Buttons, CheckBoxesShowTheirMarkOnTheParentsBrush) {
  // Installed before the box exists, so that its first painting already asks this handler.
  wmtest::react(parent, WM_CTLCOLORSTATIC, [](HWND, UINT, WPARAM dc, LPARAM, LRESULT* result) {
    // A colour different from the brush's, which shows that the empty area is filled with the
    // returned brush and not with the DC's background colour.
    SetBkColor(reinterpret_cast<HDC>(dc), RGB(0, 0, 255));
    *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_HIGHLIGHT));
    return true;
  });
  HWND box = control("button", "Check", BS_AUTOCHECKBOX, 10, 10, 100, 20);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(box, 6, 10), GetSysColor(COLOR_WINDOW)) << "unchecked";
  // The last pixel of the top row of a control 100 wide, far from the box and its text, so only
  // the background can be there.
  EXPECT_EQ(wintest::pixel(box, 99, 0), GetSysColor(COLOR_HIGHLIGHT)) << "the parent's brush";
  SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(box, 6, 10), GetSysColor(COLOR_WINDOWTEXT)) << "the check mark";
  // Inside the box but beside the mark, so checking must leave it in the window colour.
  EXPECT_EQ(wintest::pixel(box, 2, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(wintest::pixel(box, 0, 3), GetSysColor(COLOR_BTNSHADOW)) << "the sunken box";
}

TEST_F(Buttons, DisabledButtonsGrayTheirText) {
  HWND button = control("button", "WWW", BS_PUSHBUTTON, 10, 10, 80, 24);
  wintest::runUntilIdle();
  // Leaves out a border of 3 pixels on each side of the 80 by 24 button, so that edge colours are
  // not counted as text.
  const RECT inside{3, 3, 77, 21};
  EXPECT_GT(countPixels(button, inside, GetSysColor(COLOR_BTNTEXT)), 0);
  EnableWindow(button, FALSE);
  wintest::runUntilIdle();
  // Counting none of the normal text colour shows that the old text was painted over, and the grey
  // count after it that the text was drawn again.
  EXPECT_EQ(countPixels(button, inside, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(countPixels(button, inside, GetSysColor(COLOR_GRAYTEXT)), 0);
}

}  // namespace
}  // namespace ctltest

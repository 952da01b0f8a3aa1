// The "edit" control under the user's hands: caret and selection keys over "\r\n", typing and
// deleting, the clipboard keys, selection with the mouse (captured, scrolling while outside, the
// toolkit's synthetic presses), scrolling and its scroll bars, and a few pixels of its look.
#include "platform/controls/clipboard_text.h"
#include "tests/platform/edit_test_support.h"

namespace ctltest {
namespace {

// EM_POSFROMCHAR packs x and y into two 16-bit halves. The casts to SHORT keep the sign, which
// matters for a position scrolled out above or to the left.
POINT pointOf(HWND edit, int position) {
  const LRESULT p = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(position), 0);
  return POINT{static_cast<SHORT>(LOWORD(p)), static_cast<SHORT>(HIWORD(p))};
}

// The answer is a line number in a multi-line control but a character position in a single-line
// one; the tests below use both.
int firstVisible(HWND edit) { return static_cast<int>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }

// No line end follows the last line, so for a count of 1 or more the control shows exactly count
// lines, the last one being "line count-1".
std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "\r\nline " : "line ") + std::to_string(i);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Keys: a text, a selection (anchor, caret), keys pressed, then the text and the selection.
struct Key {
  BYTE vk;
  unsigned modifiers;
};

// anchor may lie behind caret, as in the row that selects from 5 back to 2. selected is the
// ordered pair (start, end), so it does not tell which end holds the caret. The keys come before
// the typed text, so a row cannot type first and press a key afterwards.
struct KeyCase {
  const char* what;
  bool multiLine;
  const char* text;
  int anchor, caret;
  std::vector<Key> keys;
  const char* typed;
  const char* after;
  std::pair<int, int> selected;
};

class EditKeys : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, MoveSelectAndEdit) {
  const KeyCase& c = GetParam();
  HWND edit = control("edit", c.text, c.multiLine ? kMultiLine : kSingleLine, 10, 10, 200, 100);
  SetFocus(edit);
  select(edit, c.anchor, c.caret);
  for (const Key& k : c.keys) wintest::pressKey(k.vk, k.modifiers);
  wintest::typeText(c.typed);
  // Keyboard input is worked off here; the text and the selection are compared only after that.
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), c.after) << c.what;
  EXPECT_EQ(selection(edit), c.selected) << c.what;
}

constexpr unsigned S = wintest::kShift, C = wintest::kCtrl;

// Positions are raw, so a line end counts as two. In "the column survives a short line" the lines
// start at 0, 8 and 11: Down from 5 stops at the end of "x", at 9, and the next Down goes to 11 +
// 5 = 16, because the wanted column is remembered and not taken anew from the short line. In "one
// two  three" the words start at 0, 4 and 9, so the second Ctrl+Right skips both spaces.
const KeyCase kKeyCases[] = {
    {"Right twice", true, "hello\r\nworld", 0, 0, {{VK_RIGHT, 0}, {VK_RIGHT, 0}}, "", "hello\r\nworld", {2, 2}},
    {"Shift+Right twice selects",
     true,
     "hello\r\nworld",
     0,
     0,
     {{VK_RIGHT, S}, {VK_RIGHT, S}},
     "",
     "hello\r\nworld",
     {0, 2}},
    {"End", true, "hello\r\nworld", 2, 2, {{VK_END, 0}}, "", "hello\r\nworld", {5, 5}},
    {"Shift+Home from the middle", true, "hello\r\nworld", 3, 3, {{VK_HOME, S}}, "", "hello\r\nworld", {0, 3}},
    {"Right steps over the line end", true, "hello\r\nworld", 5, 5, {{VK_RIGHT, 0}}, "", "hello\r\nworld", {7, 7}},
    {"Left steps back over it", true, "hello\r\nworld", 7, 7, {{VK_LEFT, 0}}, "", "hello\r\nworld", {5, 5}},
    {"Down keeps the column", true, "hello\r\nhello", 2, 2, {{VK_DOWN, 0}}, "", "hello\r\nhello", {9, 9}},
    {"Up from the second line", true, "hello\r\nhello", 10, 10, {{VK_UP, 0}}, "", "hello\r\nhello", {3, 3}},
    {"the column survives a short line",
     true,
     "abcdef\r\nx\r\nabcdef",
     5,
     5,
     {{VK_DOWN, 0}, {VK_DOWN, 0}},
     "",
     "abcdef\r\nx\r\nabcdef",
     {16, 16}},
    {"Ctrl+End, Ctrl+Home", true, "hello\r\nworld", 3, 3, {{VK_END, C}}, "", "hello\r\nworld", {12, 12}},
    {"Shift+Ctrl+Home", true, "hello\r\nworld", 9, 9, {{VK_HOME, S | C}}, "", "hello\r\nworld", {0, 9}},
    {"Ctrl+Right to the next word",
     true,
     "one two  three",
     0,
     0,
     {{VK_RIGHT, C}, {VK_RIGHT, C}},
     "",
     "one two  three",
     {9, 9}},
    {"Ctrl+Left to the word before", true, "one two", 7, 7, {{VK_LEFT, C}}, "", "one two", {4, 4}},
    {"Left collapses a selection to its start", true, "hello", 2, 5, {{VK_LEFT, 0}}, "", "hello", {2, 2}},
    {"Right collapses it to its end", true, "hello", 5, 2, {{VK_RIGHT, 0}}, "", "hello", {5, 5}},
    {"Delete at a line end joins the lines", true, "hello\r\nworld", 5, 5, {{VK_DELETE, 0}}, "", "helloworld", {5, 5}},
    {"Backspace at a line start joins them", true, "hello\r\nworld", 7, 7, {{VK_BACK, 0}}, "", "helloworld", {5, 5}},
    {"Enter inserts a line end", true, "hello\r\nworld", 5, 5, {{VK_RETURN, 0}}, "", "hello\r\n\r\nworld", {7, 7}},
    {"Tab inserts a tab", true, "ab", 1, 1, {{VK_TAB, 0}}, "", "a\tb", {2, 2}},
    {"typing replaces the selection", true, "hello\r\nworld", 0, 5, {}, "Z", "Z\r\nworld", {1, 1}},
    {"typing at the caret", true, "hello", 0, 0, {}, "XY", "XYhello", {2, 2}},
    {"a single line takes no Enter and no Tab", false, "ab", 1, 1, {{VK_RETURN, 0}, {VK_TAB, 0}}, "", "ab", {1, 1}},
    {"in a single line Up goes left and Down right", false, "abc", 1, 1, {{VK_UP, 0}}, "", "abc", {0, 0}},
    {"Shift+Delete cuts, Shift+Insert pastes",
     true,
     "abc",
     0,
     1,
     {{VK_DELETE, S}, {VK_END, 0}, {VK_INSERT, S}},
     "",
     "bca",
     {3, 3}},
    {"Ctrl+C, Ctrl+V", true, "abc", 0, 2, {{'C', C}, {VK_END, 0}, {'V', C}}, "", "abcab", {5, 5}},
    {"Ctrl+Insert copies, Ctrl+X cuts",
     true,
     "abc",
     1,
     3,
     {{VK_INSERT, C}, {'X', C}, {'V', C}, {'V', C}},
     "",
     "abcbc",
     {5, 5}},
};

INSTANTIATE_TEST_SUITE_P(Table, EditKeys, ::testing::ValuesIn(kKeyCases));

using EditInput = ControlsTest;

TEST_F(EditInput, ASingleLinePastesTheClipboardsFirstLine) {
  HWND edit = control("edit", "", kSingleLine, 10, 10, 200, 22);
  // The text is put on the clipboard directly, because a single-line control could not supply one
  // with a line end by copying its own typed text.
  platform::controls::putClipboardText(parent, "first\r\nsecond");
  SetFocus(edit);
  wintest::pressKey('V', wintest::kCtrl);
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "first");
}

TEST_F(EditInput, MouseSelectsWithCaptureAndShiftExtends) {
  HWND edit = control("edit", "hello world", kMultiLine, 10, 10, 200, 60);
  wintest::runUntilIdle();
  // The points are taken before the first press. The + 2 on y below moves the pointer off the top
  // edge and into the line.
  const POINT p2 = pointOf(edit, 2), p5 = pointOf(edit, 5), p8 = pointOf(edit, 8);
  wintest::mouseDown(edit, p2.x, p2.y + 2);
  // The press has to be handled before focus and capture are looked at; the capture is what keeps
  // the drag with this control until the release.
  wintest::runUntilIdle();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetCapture(), edit);
  wintest::moveMouse(edit, p5.x, p5.y + 2);
  wintest::mouseUp(edit, p5.x, p5.y + 2);
  wintest::runUntilIdle();
  EXPECT_EQ(selection(edit), std::make_pair(2, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  // Shift has to be down during the click. The selection then grows from the anchor of the drag,
  // 2, and not from its end, 5, so the result is (2, 8).
  wintest::keyDown(VK_SHIFT);
  wintest::click(edit, p8.x, p8.y + 2);
  wintest::keyUp(VK_SHIFT);
  wintest::runUntilIdle();
  EXPECT_EQ(selection(edit), std::make_pair(2, 8));
}

TEST_F(EditInput, ADoubleClickSelectsAWord) {
  HWND edit = control("edit", "one two three", kMultiLine, 10, 10, 200, 60);
  wintest::runUntilIdle();
  // Position 5 is the "w" of "two". The word is 4 to 7, without the space behind it.
  const POINT p = pointOf(edit, 5);
  wintest::doubleClick(edit, p.x + 1, p.y + 2);
  wintest::runUntilIdle();
  EXPECT_EQ(selection(edit), std::make_pair(4, 7));
}

// CppText moves the caret under the pointer by sending a press and a release itself.
TEST_F(EditInput, TheToolkitsSyntheticPressMovesTheCaret) {
  HWND edit = control("edit", "hello\r\nworld", kMultiLine, 10, 10, 200, 60);
  const POINT p = pointOf(edit, 9);
  // SendMessage returns only after the control has handled the message, so no message loop has to
  // run before the checks. Position 9 is the third character of the second line, which starts at
  // 7. With no move between press and release the selection stays empty, and the release has to
  // give the capture back.
  SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y + 2));
  SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y + 2));
  EXPECT_EQ(selection(edit), std::make_pair(9, 9));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageA(edit, WM_MBUTTONDOWN, 0, MAKELPARAM(p.x, p.y)), 0) << "the middle button does nothing";
}

TEST_F(EditInput, DraggingBelowTheBottomScrollsOnTheClock) {
  HWND edit = control("edit", lines(50).c_str(), kMultiLine, 10, 10, 200, 60);
  wintest::runUntilIdle();
  wintest::mouseDown(edit, 10, 5);
  wintest::moveMouse(edit, 10, 200);
  // Handling the move alone scrolls nothing: the view goes on only as time passes, so 500 ms make
  // five steps of one line.
  wintest::runUntilIdle();
  EXPECT_EQ(firstVisible(edit), 0);
  wintest::runFor(500);
  EXPECT_EQ(firstVisible(edit), 5) << "a line every 100 ms";
  wintest::mouseUp(edit, 10, 200);
  wintest::runUntilIdle();
  EXPECT_GT(selection(edit).second, static_cast<int>(SendMessageA(edit, EM_LINEINDEX, 7, 0)));
  // The release has to stop the scroll timer too, or the view would go on moving with no button
  // down.
  EXPECT_EQ(wintest::liveTimerCount(), 0);
}

// ---------------------------------------------------------------------------------------------
TEST_F(EditInput, ScrollCaretShowsTheCaretAndLineScrollMovesTheView) {
  HWND edit = control("edit", lines(30).c_str(), kMultiLine, 10, 10, 200, 62);
  RECT format{};
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // The number of whole lines is worked out from the formatting rectangle, so the expected
  // positions below do not depend on the height of the font.
  const int visible = (format.bottom - format.top) / metricsOf(nullptr).tmHeight;
  ASSERT_GT(visible, 1);
  select(edit, 100000, 100000);
  EXPECT_EQ(firstVisible(edit), 0) << "EM_SETSEL alone does not scroll";
  EXPECT_TRUE(SendMessageA(edit, EM_SCROLLCARET, 0, 0));
  // The caret's line becomes the last visible one. With 4 visible lines, say, the first visible
  // line would be 26 here, 16 after the scroll by -10 and 12 after the page up.
  EXPECT_EQ(firstVisible(edit), 30 - visible);
  EXPECT_TRUE(SendMessageA(edit, EM_LINESCROLL, 0, -10));
  EXPECT_EQ(firstVisible(edit), 20 - visible);
  // The low word of the answer is the number of lines scrolled, positive even though the view goes
  // up; the high word TRUE says the request was carried out. A request that is not handled, such
  // as SB_THUMBTRACK, answers FALSE.
  EXPECT_EQ(SendMessageA(edit, EM_SCROLL, SB_PAGEUP, 0), MAKELRESULT(visible, TRUE));
  EXPECT_EQ(firstVisible(edit), 20 - 2 * visible);
  EXPECT_EQ(SendMessageA(edit, EM_SCROLL, SB_THUMBTRACK, 0), FALSE);
}

TEST_F(EditInput, TypingAndAppendingKeepTheCaretInView) {
  HWND edit = control("edit", "", kMultiLine, 10, 10, 200, 62);
  SetFocus(edit);
  for (int i = 0; i < 10; ++i) wintest::pressKey(VK_RETURN);
  wintest::runUntilIdle();
  EXPECT_GT(firstVisible(edit), 0);
  HWND console = control("edit", "", kMultiLine | ES_READONLY, 10, 80, 200, 62);
  for (int i = 0; i < 20; ++i) {
    // This form only drops the selection and leaves the caret, which stands behind the last
    // insertion, so the output is appended in order. No EM_SCROLLCARET is sent: EM_REPLACESEL has
    // to bring the caret into view itself, in a read-only control as well.
    select(console, -1, -1);
    SendMessageA(console, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("output line\r\n"));
  }
  EXPECT_GT(firstVisible(console), 15) << "the console follows its output";
}

TEST_F(EditInput, ASingleLineScrollsSidewaysToTheCaret) {
  HWND edit = control("edit", "", kSingleLine, 10, 10, 80, 22);
  SetFocus(edit);
  wintest::typeText(std::string(30, 'W'));
  wintest::runUntilIdle();
  EXPECT_GT(firstVisible(edit), 0) << "the first visible character";
  wintest::pressKey(VK_HOME);
  wintest::runUntilIdle();
  EXPECT_EQ(firstVisible(edit), 0);
}

TEST_F(EditInput, WithoutAutoHorizontalScrollASingleLineTakesWhatFits) {
  // The style lacks ES_AUTOHSCROLL, so the width of the control limits the text. How many letters
  // fit depends on the font, hence only the bounds 0 and 30.
  HWND edit = control("edit", "", WS_BORDER, 10, 10, 60, 22);
  SetFocus(edit);
  // Drops what creation and the focus change reported, so that the EN_MAXTEXT found below comes
  // from the typing.
  seen().clear();
  wintest::typeText(std::string(30, 'W'));
  wintest::runUntilIdle();
  const int kept = GetWindowTextLengthA(edit);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 30);
  EXPECT_FALSE(commands(edit, {EN_MAXTEXT}).empty());
}

TEST_F(EditInput, TheVerticalBarFollowsTheTextAndItsArrowScrolls) {
  HWND edit = control("edit", lines(20).c_str(), kMultiLine | WS_VSCROLL | WS_HSCROLL, 10, 10, 200, 100);
  wintest::runUntilIdle();
  // GetScrollInfo needs the structure's size filled in beforehand, and the mask says which fields
  // to fetch.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
  RECT format{};
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(info.nMin, 0);
  // nMax is the last line number and not the count: 20 lines make 0 to 19. nPage is the number of
  // whole lines that the formatting rectangle holds.
  EXPECT_EQ(info.nMax, 19);
  EXPECT_EQ(info.nPage, static_cast<UINT>((format.bottom - format.top) / metricsOf(nullptr).tmHeight));
  EXPECT_EQ(info.nPos, 0);
  // The down arrow of the bar, in client coordinates just right of the client area.
  RECT client;
  GetClientRect(edit, &client);
  const HWND focus = GetFocus();
  seen().clear();
  // The horizontal bar lies below the client area, so the vertical one ends level with
  // client.bottom, and 8 pixels up from there is inside its down arrow.
  wintest::click(edit, client.right + 8, client.bottom - 8);
  wintest::runUntilIdle();
  EXPECT_EQ(firstVisible(edit), 1);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 1);
  EXPECT_EQ(commands(edit, {EN_VSCROLL}), (std::vector<int>{EN_VSCROLL}));
  EXPECT_EQ(GetFocus(), focus) << "a press on the bar leaves the focus where it was";
  // A short text disables the bar rather than hiding it.
  SetWindowTextA(edit, "short");
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & WS_VSCROLL);
}

// The horizontal bar spans the widest line. A fixed-pitch font measures a line of printable ASCII
// by its length; any other character in it, wherever it stands, is measured as the text it is.
TEST_F(EditInput, TheHorizontalBarSpansTheWidestLineWhateverItHolds) {
  HWND edit = control("edit", "", kMultiLine | WS_VSCROLL | WS_HSCROLL, 10, 10, 200, 100);
  const HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The replacements are nothing at all, control characters, and bytes above 0x7f alone and in
  // runs of two and three. The positions take in the first character, 0, and the last, 59, so that
  // a character at either edge of the line cannot be missed by the measuring.
  for (const char* other : {"", "\x7f", "\x1f", "\r", "\xc3\xa9", "\xe4\xb8\xad", "\xff"})
    for (size_t at : {0, 7, 8, 15, 31, 44, 56, 59}) {
      std::string line(60, 'x');
      line.replace(at, 1, other);
      // The neighbours are short, so the line under test is the widest one and alone sets the
      // range.
      SetWindowTextA(edit, ("short\r\n" + line + "\r\nx").c_str());
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      ASSERT_TRUE(GetScrollInfo(edit, SB_HORZ, &info));
      // nMax is the last pixel column, counted from 0, so the width is one more. The reference
      // width is measured with the same font.
      EXPECT_EQ(info.nMax + 1, textWidthOf(font, line.c_str())) << "\"" << other << "\" at " << at;
    }
  // The control goes first, because it still uses the font that WM_SETFONT gave it; the font
  // remains the caller's to delete.
  DestroyWindow(edit);
  DeleteObject(font);
}

TEST_F(EditInput, WmSetRedrawOffKeepsThePixelsUntilItIsOnAgain) {
  HWND edit = control("edit", "", kMultiLine, 10, 10, 200, 60);
  wintest::runUntilIdle();
  const RECT area{0, 0, 100, 20};
  SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
  SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("WWWW"));
  // Even with the queue worked off, the new text must not be painted while redrawing is off.
  wintest::runUntilIdle();
  EXPECT_EQ(countPixels(edit, area, GetSysColor(COLOR_WINDOWTEXT)), 0);
  // Nothing is invalidated by the test itself, so switching redrawing on has to bring the pending
  // change to the screen.
  SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
  wintest::runUntilIdle();
  EXPECT_GT(countPixels(edit, area, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

// ---------------------------------------------------------------------------------------------
TEST_F(EditInput, TheSelectionShowsInTheHighlightColoursAndHidesWithoutFocusUnlessNohidesel) {
  // Only this control lacks ES_NOHIDESEL. Text and size are the same in both, so a point taken
  // from one is valid in the other.
  HWND hiding = control("edit", "WWWW", ES_MULTILINE | ES_AUTOHSCROLL, 10, 10, 150, 30);
  HWND keeping = control("edit", "WWWW", kMultiLine, 10, 50, 150, 30);
  select(hiding, 0, 2);
  select(keeping, 0, 2);
  wintest::runUntilIdle();
  // The point is the top left corner of the cell of character 1, where the background colour is
  // expected to show rather than the letter.
  const POINT inside = pointOf(keeping, 1);
  EXPECT_EQ(wintest::pixel(keeping, inside.x, inside.y), GetSysColor(COLOR_HIGHLIGHT)) << "ES_NOHIDESEL";
  EXPECT_EQ(wintest::pixel(hiding, inside.x, inside.y), GetSysColor(COLOR_WINDOW));
  SetFocus(hiding);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(hiding, inside.x, inside.y), GetSysColor(COLOR_HIGHLIGHT));
  // Character 3 lies outside the selection 0 to 2 and shows that the highlight ends with it.
  const POINT unselected = pointOf(keeping, 3);
  EXPECT_EQ(wintest::pixel(keeping, unselected.x, unselected.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(EditInput, TheFocusedControlShowsItsCaretAsAnInvertedColumn) {
  HWND edit = control("edit", "ab", kMultiLine, 10, 10, 150, 30);
  select(edit, 1, 1);
  wintest::runUntilIdle();
  const POINT at = pointOf(edit, 1);
  // The same pixel is read before and after the focus change, so the difference is the caret. The
  // later comparison with black needs a white window colour here.
  EXPECT_EQ(wintest::pixel(edit, at.x, at.y), GetSysColor(COLOR_WINDOW));
  SetFocus(edit);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(edit, at.x, at.y), RGB(0, 0, 0)) << "white inverted";
}

}  // namespace
}  // namespace ctltest

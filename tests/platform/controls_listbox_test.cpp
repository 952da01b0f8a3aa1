// The "listbox" control: the LB_* answers and their LB_ERR cases, sorting, tab stops, LBN_SELCHANGE
// for the user's changes only (clicks, arrows, type-ahead), LBN_DBLCLK, extended selection, its
// scroll bars shown only when needed, and the highlight of the selected item.
#include "platform/controls/listbox_state.h"
#include "tests/platform/controls_test_support.h"

namespace ctltest {
namespace {

// LBS_NOTIFY is what lets the tests see notifications at all. Without LBS_SORT the items stay in
// the order they were added, so the fixed indices used below hold.
constexpr DWORD kToolkitList = LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;

LRESULT add(HWND list, const char* text) { return SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

// Asks for the length first, then reads the text into a buffer one byte longer, because LB_GETTEXT
// also writes the terminating zero, which the resize drops again. An index out of range comes back
// as the text "<LB_ERR>", so it can be compared like any other item and -1 is never used as a
// size.
std::string itemText(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return "<LB_ERR>";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Fixture for lists holding alpha, beta, gamma, delta and epsilon at indices 0 to 4. The queue is
// run before the record of notifications is cleared, so a test sees only what it caused itself.
class Lists : public ControlsTest {
 protected:
  HWND list(DWORD style = kToolkitList, int height = 100) {
    HWND l = control("listbox", "list", style, 10, 10, 160, height);
    for (const char* item : {"alpha", "beta", "gamma", "delta", "epsilon"}) add(l, item);
    wintest::runUntilIdle();
    seen().clear();
    return l;
  }
  int itemHeight(HWND l) { return static_cast<int>(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0)); }
  // A point inside item `index` (with the list scrolled to the top).
  void clickItem(HWND l, int index) { wintest::click(l, 20, index * itemHeight(l) + 2); }
};

// ---------------------------------------------------------------------------------------------
struct AnswerCase {
  // Goes into the failure message, since the rows of the table are otherwise told apart by number
  // only.
  const char* what;
  UINT message;
  WPARAM wParam;
  const char* text;  // the lParam string, when the message takes one
  LRESULT answer;
};

class ListAnswers : public Lists, public ::testing::WithParamInterface<AnswerCase> {};

// Each row gets a list of its own, so a row that adds or deletes an item cannot shift the answers
// of the next. A null text goes out as an lParam of 0.
TEST_P(ListAnswers, AnswerAsDocumented) {
  const AnswerCase& c = GetParam();
  HWND l = list();
  EXPECT_EQ(SendMessageA(l, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)), c.answer) << c.what;
}

// All answers assume the five items, so 5 is the first index out of range. A search starts after
// the given index: from 3 it looks at epsilon, then wraps to alpha, which matches "al" at 0.
// LB_SETCURSEL with -1 answers LB_ERR even though clearing the selection is a valid request, so
// that answer alone does not mean failure.
const AnswerCase kAnswers[] = {
    {"LB_GETCOUNT", LB_GETCOUNT, 0, nullptr, 5},
    {"LB_ADDSTRING answers the new index", LB_ADDSTRING, 0, "zeta", 5},
    {"LB_INSERTSTRING at an index", LB_INSERTSTRING, 2, "new", 2},
    {"LB_INSERTSTRING at -1 appends", LB_INSERTSTRING, static_cast<WPARAM>(-1), "new", 5},
    {"LB_INSERTSTRING past the end", LB_INSERTSTRING, 6, "new", LB_ERR},
    {"LB_DELETESTRING answers the count left", LB_DELETESTRING, 1, nullptr, 4},
    {"LB_DELETESTRING out of range", LB_DELETESTRING, 5, nullptr, LB_ERR},
    {"LB_GETTEXTLEN", LB_GETTEXTLEN, 2, nullptr, 5},
    {"LB_GETTEXTLEN out of range", LB_GETTEXTLEN, 9, nullptr, LB_ERR},
    {"LB_GETCURSEL with none selected", LB_GETCURSEL, 0, nullptr, LB_ERR},
    {"LB_SETCURSEL answers the index", LB_SETCURSEL, 3, nullptr, 3},
    {"LB_SETCURSEL -1 clears and answers LB_ERR", LB_SETCURSEL, static_cast<WPARAM>(-1), nullptr, LB_ERR},
    {"LB_SETCURSEL out of range", LB_SETCURSEL, 5, nullptr, LB_ERR},
    {"LB_GETSELCOUNT on a single-selection list", LB_GETSELCOUNT, 0, nullptr, LB_ERR},
    {"LB_GETSELITEMS on a single-selection list", LB_GETSELITEMS, 4, nullptr, LB_ERR},
    {"LB_SETSEL on a single-selection list", LB_SETSEL, TRUE, nullptr, LB_ERR},
    {"LB_FINDSTRING by prefix, any case", LB_FINDSTRING, static_cast<WPARAM>(-1), "GA", 2},
    {"LB_FINDSTRING from an index wraps round", LB_FINDSTRING, 3, "al", 0},
    {"LB_FINDSTRINGEXACT", LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "Delta", 3},
    {"LB_FINDSTRING without a match", LB_FINDSTRING, static_cast<WPARAM>(-1), "x", LB_ERR},
    {"LB_SETTABSTOPS with LBS_USETABSTOPS", LB_SETTABSTOPS, 0, nullptr, TRUE},
    {"LB_GETTOPINDEX", LB_GETTOPINDEX, 0, nullptr, 0},
    {"LB_SETTOPINDEX out of range", LB_SETTOPINDEX, 7, nullptr, LB_ERR},
    {"LB_GETCARETINDEX", LB_GETCARETINDEX, 0, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ListAnswers, ::testing::ValuesIn(kAnswers));

TEST_F(Lists, ItemsComeBackInOrderAndASortedListSortsWithoutRegardToCase) {
  HWND l = list();
  EXPECT_EQ(itemText(l, 0), "alpha");
  EXPECT_EQ(itemText(l, 4), "epsilon");
  EXPECT_EQ(itemText(l, 5), "<LB_ERR>");
  // Cherry goes in last, among Apple, banana, fig and pear. Ignoring case it belongs after banana,
  // at index 2; a plain byte comparison would put the capital C before the small b and answer 1.
  HWND sorted = control("listbox", "", LBS_SORT, 10, 120, 100, 50);
  for (const char* item : {"pear", "Apple", "fig", "banana"}) add(sorted, item);
  EXPECT_EQ(add(sorted, "Cherry"), 2);
  std::vector<std::string> got;
  for (int i = 0; i < 5; ++i) got.push_back(itemText(sorted, i));
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "banana", "Cherry", "fig", "pear"}));
}

TEST_F(Lists, DeletingAndResettingKeepTheSelectionInStep) {
  HWND l = list();
  // Delta is selected at 3. Deleting beta at 1 moves delta to 2, and the selection must follow the
  // item, not the number. Deleting index 2 then removes delta itself, which leaves nothing
  // selected rather than passing the selection to a neighbour.
  SendMessageA(l, LB_SETCURSEL, 3, 0);
  SendMessageA(l, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2) << "the same item, one up";
  SendMessageA(l, LB_DELETESTRING, 2, 0);
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), LB_ERR) << "its item is gone";
  SendMessageA(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(l, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(l, LB_DELETESTRING, 0, 0), LB_ERR) << "CppList::clear on an empty list";
  // Checked without a filter on the code: selecting, deleting and resetting by message must send
  // no notification of any kind.
  EXPECT_TRUE(commands(l).empty());
}

// ---------------------------------------------------------------------------------------------
// Notifications: LBN_SELCHANGE for the user's changes only.
TEST_F(Lists, SetCurSelReportsNothing) {
  HWND l = list();
  SendMessageA(l, LB_SETCARETINDEX, 2, 0);
  SendMessageA(l, LB_SETCURSEL, 2, 0);
  wintest::runUntilIdle();
  EXPECT_TRUE(commands(l).empty());
  // Shows that the selection really changed, so the silence above is not that of an ignored
  // message.
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(Lists, AClickReportsItsChangeAtTheReleaseAndAClickOnTheSelectedItemNothing) {
  HWND l = list();
  clickItem(l, 1);
  wintest::runUntilIdle();
  EXPECT_EQ(commands(l, {LBN_SELCHANGE, LBN_DBLCLK}), (std::vector<int>{LBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), l);
  seen().clear();
  // The second click lands on the same point as the first, so without the clock moving on the two
  // would count as a double click.
  wintest::advanceClock(1000);  // not a double click
  clickItem(l, 1);
  wintest::runUntilIdle();
  EXPECT_TRUE(commands(l, {LBN_SELCHANGE}).empty());
}

TEST_F(Lists, ADoubleClickReportsTheChangeThenTheDoubleClick) {
  HWND l = list();
  wintest::doubleClick(l, 20, 2 * itemHeight(l) + 2);
  wintest::runUntilIdle();
  EXPECT_EQ(commands(l, {LBN_SELCHANGE, LBN_DBLCLK}), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2);
}

// The press lands on item 0 and the pointer moves to item 3 with the button down. The whole drag
// counts as one change, sent at the release, however many items it passed over. The mouse capture
// must be gone afterwards, or later mouse input would still go to the list.
TEST_F(Lists, DraggingWithTheButtonHeldSelectsUnderThePointer) {
  HWND l = list();
  wintest::mouseDown(l, 20, 2);
  wintest::moveMouse(l, 20, 3 * itemHeight(l) + 2);
  wintest::runUntilIdle();
  EXPECT_TRUE(commands(l, {LBN_SELCHANGE}).empty()) << "reported at the release";
  wintest::mouseUp(l, 20, 3 * itemHeight(l) + 2);
  wintest::runUntilIdle();
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(commands(l, {LBN_SELCHANGE}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

// One run of the keyboard: the keys are pressed first, then the text is typed. The number of
// changes is the exact count of LBN_SELCHANGE expected, so 0 demands silence.
struct KeyCase {
  const char* what;
  int selectedBefore;  // -1: none
  std::vector<BYTE> keys;
  const char* typed;
  int selectedAfter;
  size_t changes;
};

class ListKeys : public Lists, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeys, MoveTheSelectionAndReportEachChange) {
  const KeyCase& c = GetParam();
  HWND l = list();
  // The caret is set along with the selection because arrows and type-ahead start from it. With -1
  // neither message is sent, and the caret stays on item 0, where a new list has it.
  if (c.selectedBefore >= 0) {
    SendMessageA(l, LB_SETCARETINDEX, static_cast<WPARAM>(c.selectedBefore), 0);
    SendMessageA(l, LB_SETCURSEL, static_cast<WPARAM>(c.selectedBefore), 0);
  }
  SetFocus(l);
  seen().clear();
  for (BYTE key : c.keys) wintest::pressKey(key);
  wintest::typeText(c.typed);
  wintest::runUntilIdle();
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
  EXPECT_EQ(commands(l, {LBN_SELCHANGE}).size(), c.changes) << c.what;
  EXPECT_TRUE(commands(l, {LBN_DBLCLK}).empty()) << c.what;
}

// A key that moves the selection reports once per step: End then Home from 1 goes to 4 and then 0,
// which makes two changes. With nothing selected, Down takes the caret item 0 instead of moving on
// to 1. Typing "a" from 3 passes epsilon and goes round to alpha at 0.
const KeyCase kListKeys[] = {
    {"the first arrow selects the caret item", -1, {VK_DOWN}, "", 0, 1},
    {"Down, Down", 0, {VK_DOWN, VK_DOWN}, "", 2, 2},
    {"Up at the top changes nothing", 0, {VK_UP}, "", 0, 0},
    {"End, Home", 1, {VK_END, VK_HOME}, "", 0, 2},
    {"type-ahead", 0, {}, "d", 3, 1},
    {"type-ahead goes round from the caret", 3, {}, "a", 0, 1},
    {"Enter does nothing natively", 2, {VK_RETURN}, "", 2, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ListKeys, ::testing::ValuesIn(kListKeys));

TEST_F(Lists, WithoutLbsNotifyNothingIsReported) {
  // The same list without LBS_NOTIFY; a click and a double click must both stay silent, whatever
  // the code.
  HWND l = list(LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
  clickItem(l, 1);
  wintest::doubleClick(l, 20, 2);
  wintest::runUntilIdle();
  EXPECT_TRUE(commands(l).empty());
}

TEST_F(Lists, ExtendedSelectionTakesShiftAndCtrlClicks) {
  HWND l = list(kToolkitList | LBS_EXTENDEDSEL);
  // The plain click on 1 sets the anchor, the Shift click on 3 selects the range 1 to 3, which is
  // three items, and the Ctrl click on 2 takes that one out again, leaving 1 and 3. Each of the
  // three clicks reports one change. The clock moves on between them so that no two pair up as a
  // double click.
  clickItem(l, 1);
  wintest::keyDown(VK_SHIFT);
  wintest::advanceClock(1000);
  clickItem(l, 3);
  wintest::keyUp(VK_SHIFT);
  wintest::runUntilIdle();
  EXPECT_EQ(SendMessageA(l, LB_GETSELCOUNT, 0, 0), 3);
  wintest::keyDown(VK_CONTROL);
  wintest::advanceClock(1000);
  clickItem(l, 2);
  wintest::keyUp(VK_CONTROL);
  wintest::runUntilIdle();
  INT items[8] = {};
  // The wParam is the room in the array and the answer is the number of indices written. The test
  // stops here if that is not 2, before the entries are read.
  ASSERT_EQ(SendMessageA(l, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, 1, 0), LB_ERR) << "not for multiple-selection lists";
  EXPECT_EQ(commands(l, {LBN_SELCHANGE}).size(), 3u);
}

// ---------------------------------------------------------------------------------------------
TEST_F(Lists, ItemHeightFollowsTheFontAndTopIndexClamps) {
  HWND l = list(kToolkitList, 100);
  // No font has been set yet, so the height comes from the default font.
  EXPECT_EQ(itemHeight(l), metricsOf(nullptr).tmHeight);
  const HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SendMessageA(l, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageA(l, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  EXPECT_EQ(itemHeight(l), 15);
  for (int i = 0; i < 20; ++i) add(l, "more");
  EXPECT_EQ(SendMessageA(l, LB_SETTOPINDEX, 20, 0), LB_OKAY);
  // With 20 more items there are 25, and 100 / 15 gives 6 whole rows, so the last page starts at
  // 19. The request for 20 is a valid index: it is answered with LB_OKAY and held at 19.
  EXPECT_EQ(SendMessageA(l, LB_GETTOPINDEX, 0, 0), 25 - 100 / 15) << "no further than the last page";
  // The list goes before the font it is still using.
  DestroyWindow(l);
  DeleteObject(font);
}

TEST_F(Lists, WithoutNoIntegralHeightTheListKeepsToWholeItems) {
  HWND l = control("listbox", "", LBS_HASSTRINGS, 10, 10, 100, 100);
  RECT client;
  GetClientRect(l, &client);
  EXPECT_EQ(client.bottom % itemHeight(l), 0);
  HWND free = control("listbox", "", kToolkitList, 120, 10, 100, 100);
  GetClientRect(free, &client);
  EXPECT_EQ(client.bottom, 100);
}

TEST_F(Lists, ScrollBarsShowOnlyWhenNeeded) {
  HWND l = list(kToolkitList | WS_VSCROLL | WS_HSCROLL, 100);
  // Read afresh at each check, because showing or hiding a bar changes these style bits.
  auto style = [&] { return static_cast<DWORD>(GetWindowLongA(l, GWL_STYLE)); };
  EXPECT_FALSE(style() & WS_VSCROLL) << "five items fit";
  EXPECT_FALSE(style() & WS_HSCROLL);
  for (int i = 0; i < 10; ++i) add(l, "more");
  EXPECT_TRUE(style() & WS_VSCROLL);
  SendMessageA(l, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_TRUE(style() & WS_HSCROLL);
  SendMessageA(l, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_GT(GetScrollPos(l, SB_HORZ), 0);
  SendMessageA(l, WM_HSCROLL, SB_LEFT, 0);  // CppList::clear
  EXPECT_EQ(GetScrollPos(l, SB_HORZ), 0);
  SendMessageA(l, LB_SETHORIZONTALEXTENT, 50, 0);
  EXPECT_FALSE(style() & WS_HSCROLL);
  SendMessageA(l, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(style() & WS_VSCROLL);
}

TEST_F(Lists, TheVerticalBarsArrowScrollsTheList) {
  HWND l = list(kToolkitList | WS_VSCROLL, 60);
  for (int i = 0; i < 10; ++i) add(l, "more");
  wintest::runUntilIdle();
  RECT client;
  GetClientRect(l, &client);
  // The bar lies outside the client area, just right of it, so this point is on the arrow at its
  // lower end. One click moves the list by one line.
  wintest::click(l, client.right + 8, client.bottom - 4);
  wintest::runUntilIdle();
  EXPECT_EQ(SendMessageA(l, LB_GETTOPINDEX, 0, 0), 1);
}

// ---------------------------------------------------------------------------------------------
TEST_F(Lists, TheSelectedItemIsHighlightedAndTabsStopAtTheTabStop) {
  HWND l = control("listbox", "", kToolkitList, 10, 10, 200, 100);
  add(l, "a\tI");
  add(l, "second");
  INT stop = 40;  // dialog units: 10 average widths of the list's font
  EXPECT_TRUE(SendMessageA(l, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  SendMessageA(l, LB_SETCURSEL, 1, 0);
  wintest::runUntilIdle();
  const int h = itemHeight(l);
  // Column 150 is clear of the text, so the pixel shows the background of the row: highlighted in
  // row 1, plain in row 0.
  EXPECT_EQ(wintest::pixel(l, 150, h + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(wintest::pixel(l, 150, 1), GetSysColor(COLOR_WINDOW));
  // The I after the tab starts at the stop (2 pixels of indent).
  const int base = platform::controls::FontMeasure::of(nullptr).dialogBaseX;
  // Four horizontal dialog units make one base width, so a stop of 40 lies 10 base widths in: with
  // a base of 6 that is 2 + 60 = 62.
  const int at = 2 + MulDiv(40, base, 4);
  // The search starts 4 pixels past the width of "a", so that letter's own ink is not taken for
  // the I. The upper bound allows for the blank space a glyph may have on its left.
  const auto ink = inkColumns(l, RECT{textWidthOf(nullptr, "a") + 4, 0, 200, h});
  EXPECT_GE(ink.first, at);
  EXPECT_LE(ink.first, at + textWidthOf(nullptr, "I"));
}

TEST_F(Lists, TheFocusedListDrawsAFocusRectangleAroundTheCaretItem) {
  HWND l = list();
  const COLORREF white = GetSysColor(COLOR_WINDOW);
  // The baseline before the focus arrives: nothing is selected, so the corner of caret item 0 is
  // plain background.
  EXPECT_EQ(wintest::pixel(l, 0, 0), white);
  SetFocus(l);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(l, 0, 0), RGB(0, 0, 0)) << "white inverted";
  EXPECT_EQ(wintest::pixel(l, 1, 0), white) << "dotted";
}

}  // namespace
}  // namespace ctltest

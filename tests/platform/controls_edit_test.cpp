// The "edit" control's messages: EM_SETSEL and EM_GETSEL (the -1 forms), the line queries,
// EM_REPLACESEL, WM_SETTEXT and the timing of EN_CHANGE, single-level undo, the text limit and
// read-only mode, as the toolkit's CppText and LineText use them.
#include "tests/platform/edit_test_support.h"

namespace ctltest {
namespace {

// canUndo is the wParam of EM_REPLACESEL. With the default FALSE the replacement cannot be undone
// and also empties the undo record, so undo tests have to pass TRUE.
void replace(HWND edit, const char* text, BOOL canUndo = FALSE) {
  SendMessageA(edit, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}

// multi and single place their controls one above the other, the first ending at y 110 by default
// and the second starting at 120, so a test can hold both at once. A height above 110 would make
// them overlap.
class Edits : public ControlsTest {
 protected:
  HWND multi(const char* text, int width = 200, int height = 100) {
    return control("edit", text, kMultiLine, 10, 10, width, height);
  }
  HWND single(const char* text) { return control("edit", text, kSingleLine, 10, 120, 120, 22); }
};

// ---------------------------------------------------------------------------------------------
struct SelCase {
  // What EM_SETSEL is given: start becomes the fixed end of the selection and end becomes the
  // caret, also when end is the smaller number.
  int start, end;
  std::pair<int, int> got;        // EM_GETSEL afterwards
  std::pair<int, int> collapsed;  // after EM_SETSEL(-1, -1): the caret stays
};

class EditSetSel : public Edits, public ::testing::WithParamInterface<SelCase> {};

// EM_GETSEL gives the two ends in order and so hides which one is the caret. Dropping the
// selection with (-1, -1) reveals it: (7, 3) reads as (3, 7) and then collapses to 3.
TEST_P(EditSetSel, TakesEitherOrderAndTheMinusOneForms) {
  const SelCase& c = GetParam();
  HWND edit = multi("hello\r\nworld");
  select(edit, c.start, c.end);
  EXPECT_EQ(selection(edit), c.got) << c.start << ", " << c.end;
  select(edit, -1, -1);
  EXPECT_EQ(selection(edit), c.collapsed) << c.start << ", " << c.end;
  // Without pointers the answer packs both positions into 16-bit halves, which is enough for this
  // short text.
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(c.collapsed.first, c.collapsed.second));
}

// The text is 5 + 2 + 5 = 12 positions long, so 12 is the end in these rows. (-5, 2) therefore
// means from 12 back to 2, with the caret at 2.
const SelCase kSelCases[] = {
    {0, -1, {0, 12}, {12, 12}},                                // select everything; the caret at the end
    {2, 5, {2, 5}, {5, 5}},         {7, 3, {3, 7}, {3, 3}},    // backwards: the caret at the second number
    {100, 200, {12, 12}, {12, 12}}, {-5, 2, {2, 12}, {2, 2}},  // a start below -1 counts as past the end
    {4, -1, {4, 12}, {12, 12}},     {-1, 3, {0, 0}, {0, 0}},   // start -1 only deselects (the caret was at 0)
};

INSTANTIATE_TEST_SUITE_P(Table, EditSetSel, ::testing::ValuesIn(kSelCases));

// ---------------------------------------------------------------------------------------------
struct LineCase {
  UINT message;
  WPARAM wParam;
  LRESULT answer;
};

class EditLineQueries : public Edits, public ::testing::WithParamInterface<LineCase> {};

TEST_P(EditLineQueries, CountRawPositions) {
  const LineCase& c = GetParam();
  HWND edit = multi("ab\r\n\r\ncde\r\n");  // lines "ab", "", "cde", ""
  select(edit, 7, 7);
  EXPECT_EQ(SendMessageA(edit, c.message, c.wParam, 0), c.answer)
      << std::hex << c.message << " " << std::dec << static_cast<int>(c.wParam);
}

const LineCase kLineCases[] = {
    {EM_GETLINECOUNT, 0, 4},
    {EM_LINEINDEX, 0, 0},
    {EM_LINEINDEX, 1, 4},
    {EM_LINEINDEX, 2, 6},
    {EM_LINEINDEX, 3, 11},
    {EM_LINEINDEX, 4, -1},
    {EM_LINEINDEX, static_cast<WPARAM>(-1), 6},  // the caret's line
    {EM_LINELENGTH, 0, 2},
    {EM_LINELENGTH, 4, 0},
    {EM_LINELENGTH, 8, 3},
    {EM_LINELENGTH, 11, 0},
    {EM_LINELENGTH, 100, 0},
    {EM_LINEFROMCHAR, 3, 0},
    {EM_LINEFROMCHAR, 5, 1},
    {EM_LINEFROMCHAR, 9, 2},
    {EM_LINEFROMCHAR, 100, 3},
    {EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 2},
    {WM_GETTEXTLENGTH, 0, 11},
};

INSTANTIATE_TEST_SUITE_P(Table, EditLineQueries, ::testing::ValuesIn(kLineCases));

TEST_F(Edits, AnEmptyControlHasOneLineAndGetLineCopiesWithoutATerminator) {
  HWND empty = multi("");
  EXPECT_EQ(SendMessageA(empty, EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(empty, EM_LINEINDEX, 0, 0), 0);
  HWND edit = multi("ab\r\ncde");
  // EM_GETLINE reads the capacity from the first WORD of the buffer and then overwrites it. With
  // room for 2, "cde" is cut to "cd" and the answer is the number copied, so the string below is
  // built with an explicit length.
  char buffer[16] = {};
  *reinterpret_cast<WORD*>(buffer) = 2;
  EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_EQ(std::string(buffer, 2), "cd");
}

// ---------------------------------------------------------------------------------------------
struct ReplaceCase {
  const char* what;
  const char* before;
  // The selection set before the replacement; equal numbers make it an insertion.
  int start, end;
  const char* replacement;
  const char* after;
  std::pair<int, int> selected;
  // The codes expected from the control, in order; empty where the call changes nothing.
  std::vector<int> notifications;
};

class EditReplaceSel : public Edits, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(EditReplaceSel, ReplacesTheSelectionAndReportsAfterTheChange) {
  const ReplaceCase& c = GetParam();
  HWND edit = multi(c.before);
  select(edit, c.start, c.end);
  std::string textWhenTold;
  // Reads the control's text while the parent is being told of EN_CHANGE, to show that it already
  // holds the new text at that moment.
  wmtest::react(parent, WM_COMMAND, [&](HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
    if (HIWORD(wParam) == EN_CHANGE) textWhenTold = windowText(edit);
    return false;
  });
  // Forgets what creating the control and selecting have sent, so that the exact comparison of the
  // codes covers the replacement alone.
  seen().clear();
  replace(edit, c.replacement);
  EXPECT_EQ(windowText(edit), c.after) << c.what;
  EXPECT_EQ(selection(edit), c.selected) << c.what;
  EXPECT_EQ(commands(edit), c.notifications) << c.what;
  // Without a notification textWhenTold stays empty, so it can be compared only where one is
  // expected.
  if (!c.notifications.empty()) {
    EXPECT_EQ(textWhenTold, c.after) << "EN_CHANGE comes after the change";
  }
}

// After a replacement the caret stands behind the new text with nothing selected: "\r\nc" put at 4
// leaves it at 4 + 3 = 7. The bare "\n" counts as one position, so 6 + 2 = 8; were it expanded to
// a pair, the caret would be at 9.
const ReplaceCase kReplaceCases[] = {
    {"insert at an empty selection", "abc", 1, 1, "XY", "aXYbc", {3, 3}, {EN_UPDATE, EN_CHANGE}},
    {"replace the selection", "abc", 0, 2, "Z", "Zc", {1, 1}, {EN_UPDATE, EN_CHANGE}},
    {"delete the selection", "abc", 1, 3, "", "a", {1, 1}, {EN_UPDATE, EN_CHANGE}},
    {"nothing to do", "abc", 1, 1, "", "abc", {1, 1}, {}},
    {"append lines after the deselect form", "a\r\nb", 4, 4, "\r\nc", "a\r\nb\r\nc", {7, 7}, {EN_UPDATE, EN_CHANGE}},
    {"a bare newline is stored as it is", "ab\r\ncd", 6, 6, "\nx", "ab\r\ncd\nx", {8, 8}, {EN_UPDATE, EN_CHANGE}},
};

INSTANTIATE_TEST_SUITE_P(Table, EditReplaceSel, ::testing::ValuesIn(kReplaceCases));

TEST_F(Edits, WmSetTextReportsAChangeOnlyInASingleLineControl) {
  HWND m = multi("old");
  HWND s = single("old");
  seen().clear();
  EXPECT_TRUE(SetWindowTextA(m, "one\r\ntwo"));
  EXPECT_TRUE(SetWindowTextA(s, "new"));
  EXPECT_EQ(windowText(m), "one\r\ntwo");
  EXPECT_EQ(SendMessageA(m, EM_GETLINECOUNT, 0, 0), 2);
  // A new text puts the caret back to the start, and further down the modified flag is clear,
  // unlike after typing.
  EXPECT_EQ(selection(m), std::make_pair(0, 0));
  EXPECT_TRUE(commands(m).empty());
  EXPECT_EQ(commands(s), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessageA(m, EM_GETMODIFY, 0, 0));
}

TEST_F(Edits, WmSetTextFailsAboveTheBufferMaximumAndTheControlKeepsItsText) {
  HWND edit = multi("kept");
  seen().clear();
  // One character more than the maximum of 0x02000000, which is 33,554,432.
  const std::string huge(0x02000000 + 1, 'a');
  EXPECT_FALSE(SetWindowTextA(edit, huge.c_str()));
  EXPECT_EQ(windowText(edit), "kept");
  EXPECT_EQ(commands(edit), (std::vector<int>{EN_ERRSPACE}));
  // A refused text leaves the control usable: the next one that fits is taken.
  EXPECT_TRUE(SetWindowTextA(edit, "Windows Text buffer is full"));
}

TEST_F(Edits, TypingReportsEachChangeAndFocusChangesAreReported) {
  HWND edit = multi("");
  seen().clear();
  SetFocus(edit);
  wintest::typeText("ab");
  // The typed characters must be handled before the focus moves on, so that EN_KILLFOCUS comes
  // last. Each character reports its own EN_UPDATE and EN_CHANGE.
  wintest::runUntilIdle();
  SetFocus(parent);
  EXPECT_EQ(commands(edit), (std::vector<int>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Undo: after each script, EM_UNDO once and twice (the second redoes).
enum class Do { Type, Backspace, Left, ReplaceUndoable, ReplaceNotUndoable, SetText };

struct UndoStep {
  Do what;
  // Used by the typing, replacing and WM_SETTEXT steps; the key steps ignore it.
  const char* text;
};

// When afterUndo equals afterSteps, the row says that there is nothing to undo, and
// selectedAfterUndo is then not looked at.
struct UndoCase {
  const char* what;
  const char* initial;
  std::vector<UndoStep> steps;
  const char* afterSteps;
  const char* afterUndo;
  std::pair<int, int> selectedAfterUndo;
  const char* afterSecondUndo;
};

class EditUndo : public Edits, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(EditUndo, UndoesTheLastChangeAndASecondUndoRedoesIt) {
  const UndoCase& c = GetParam();
  HWND edit = multi(c.initial);
  SetFocus(edit);
  select(edit, -1, -1);
  // Puts the caret at the end of the initial text: for "hello" the start is 5 and -1 means up to
  // the end, also 5. Typing then appends and Backspace eats from the end.
  select(edit, static_cast<int>(std::string(c.initial).size()), -1);
  for (const UndoStep& step : c.steps) {
    switch (step.what) {
      case Do::Type: wintest::typeText(step.text); break;
      case Do::Backspace: wintest::pressKey(VK_BACK); break;
      case Do::Left: wintest::pressKey(VK_LEFT); break;
      case Do::ReplaceUndoable: replace(edit, step.text, TRUE); break;
      case Do::ReplaceNotUndoable: replace(edit, step.text, FALSE); break;
      case Do::SetText: SetWindowTextA(edit, step.text); break;
    }
    // Keyboard steps are worked off before the next step, because a replacement or a new text is
    // sent directly and could otherwise overtake them. The row with "d" typed and "e" replaced
    // relies on this order.
    wintest::runUntilIdle();
  }
  EXPECT_EQ(windowText(edit), c.afterSteps) << c.what;
  // EM_CANUNDO and the answer of EM_UNDO have to agree with the row: both true if undoing changes
  // the text, both false if the record is empty.
  const bool canUndo = std::string(c.afterUndo) != c.afterSteps;
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0) != 0, canUndo) << c.what;
  EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0) != 0, canUndo) << c.what;
  EXPECT_EQ(windowText(edit), c.afterUndo) << c.what;
  if (canUndo) {
    EXPECT_EQ(selection(edit), c.selectedAfterUndo) << c.what;
  }
  // Sent even when the first undo did nothing; the text must then stay as it is.
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(windowText(edit), c.afterSecondUndo) << c.what;
}

// Undo takes back a whole run and not one key. After "ab", Left and "c" the text is "acb"; the
// caret move ended the first run, so undo removes only the "c" and leaves the caret at 1. Two
// backspaces on "hello" form one run too: undo brings "lo" back selected, 3 to 5, and the second
// undo removes it again.
const UndoCase kUndoCases[] = {
    {"a run of typing", "", {{Do::Type, "abc"}}, "abc", "", {0, 0}, "abc"},
    {"typing after a caret move starts a new run",
     "",
     {{Do::Type, "ab"}, {Do::Left, ""}, {Do::Type, "c"}},
     "acb",
     "ab",
     {1, 1},
     "acb"},
    {"a run of backspaces; the text comes back selected",
     "hello",
     {{Do::Backspace, ""}, {Do::Backspace, ""}},
     "hel",
     "hello",
     {3, 5},
     "hel"},
    {"an undoable replacement", "abc", {{Do::ReplaceUndoable, "XY"}}, "abcXY", "abc", {3, 3}, "abcXY"},
    {"a replacement without undo empties the record",
     "abc",
     {{Do::Type, "d"}, {Do::ReplaceNotUndoable, "e"}},
     "abcde",
     "abcde",
     {0, 0},
     "abcde"},
    {"WM_SETTEXT empties the record", "", {{Do::Type, "x"}, {Do::SetText, "new"}}, "new", "new", {0, 0}, "new"},
};

INSTANTIATE_TEST_SUITE_P(Table, EditUndo, ::testing::ValuesIn(kUndoCases));

TEST_F(Edits, CtrlZUndoesAndUndoReportsTheChange) {
  HWND edit = multi("");
  SetFocus(edit);
  wintest::typeText("xyz");
  wintest::runUntilIdle();
  seen().clear();
  wintest::pressKey('Z', wintest::kCtrl);
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "");
  // The three typed characters go in one step, so there is one pair of notifications and not
  // three.
  EXPECT_EQ(commands(edit), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
}

// Ctrl+A did nothing: a path typed next went after the text already there ("*.strmy/path").
TEST_F(Edits, CtrlASelectsTheWholeTextSoThatTypingReplacesIt) {
  for (HWND edit : {single("*.str"), multi("first\r\nsecond")}) {
    SetFocus(edit);
    // Moves the caret away from the start first, so that Ctrl+A has to set both ends of the
    // selection.
    wintest::pressKey(VK_END);
    wintest::pressKey('A', wintest::kCtrl);
    wintest::runUntilIdle();
    DWORD start = 0, end = 0;
    // With pointers EM_GETSEL delivers full 32-bit positions. The end is the raw text length, line
    // ends included: 13 for "first\r\nsecond".
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthA(edit)));
    wintest::typeText("my/path");
    wintest::runUntilIdle();
    EXPECT_EQ(windowText(edit), "my/path");
  }
}

// ---------------------------------------------------------------------------------------------
TEST_F(Edits, TheLimitBindsTypingAndReplacementsButNotWmSetText) {
  HWND edit = multi("");
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 32767) << "a control never given EM_LIMITTEXT";
  // From here on the room for new text is the limit less the characters outside the selection, and
  // it counts as 0 when they already exceed the limit.
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  SetFocus(edit);
  seen().clear();
  wintest::typeText("abcdefg");
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "abcde");
  // One report for each refused character; the first five are kept.
  EXPECT_EQ(commands(edit, {EN_MAXTEXT}).size(), 2u) << "f and g";
  // The program may set 10 characters in spite of the limit of 5, which leaves the control over
  // its limit for the next steps.
  EXPECT_TRUE(SetWindowTextA(edit, "0123456789"));
  EXPECT_EQ(windowText(edit), "0123456789");
  select(edit, 10, 10);
  seen().clear();
  replace(edit, "XYZ");
  EXPECT_EQ(windowText(edit), "0123456789");
  // Only EN_MAXTEXT: with nothing selected and no room the text does not change, so EN_UPDATE and
  // EN_CHANGE must not come.
  EXPECT_EQ(commands(edit), (std::vector<int>{EN_MAXTEXT}));
  select(edit, 0, 4);
  replace(edit, "ABCDEFG");  // 6 other characters: nothing of it fits, the selection still goes
  EXPECT_EQ(windowText(edit), "456789");
  SendMessageA(edit, EM_LIMITTEXT, 8, 0);
  select(edit, 0, 4);
  replace(edit, "ABCDEFG");  // 2 others, room for 6: cut
  EXPECT_EQ(windowText(edit), "ABCDEF89");
}

TEST_F(Edits, LimitZeroMeansThePlatformsLargest) {
  HWND m = multi("");
  HWND s = single("");
  SendMessageA(m, EM_LIMITTEXT, 0, 0);
  SendMessageA(s, EM_LIMITTEXT, 0, 0);
  // Cast to DWORD so that only the low 32 bits count, however the LRESULT was widened.
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(m, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(s, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
}

TEST_F(Edits, AReadOnlyControlRefusesTheUserButNotTheProgram) {
  HWND edit = multi("text");
  EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, TRUE, 0));
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
  SetFocus(edit);
  // The refused keys must not disturb this selection either: Ctrl+C and the program's replacement
  // further down both work on it, and "program" takes the place of the whole text only if 0 to 4
  // is still selected.
  select(edit, 0, 4);
  seen().clear();
  wintest::typeText("x");
  wintest::pressKey(VK_BACK);
  wintest::pressKey(VK_DELETE);
  wintest::pressKey('X', wintest::kCtrl);
  wintest::pressKey('V', wintest::kCtrl);
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "text");
  EXPECT_TRUE(commands(edit, {EN_CHANGE}).empty());
  wintest::pressKey('C', wintest::kCtrl);  // copying stays possible
  wintest::runUntilIdle();
  replace(edit, "program");
  EXPECT_EQ(windowText(edit), "program");
  // Read-only controls ask the parent with WM_CTLCOLORSTATIC.
  seen().clear();
  // Painting is what makes the control ask its parent for colours, so a repaint is forced after
  // the record was cleared.
  InvalidateRect(edit, nullptr, TRUE);
  wintest::runUntilIdle();
  EXPECT_FALSE(wmtest::messages(parent, {WM_CTLCOLORSTATIC}).empty());
  EXPECT_TRUE(wmtest::messages(parent, {WM_CTLCOLOREDIT}).empty());
  // With the flag off again the same Ctrl+V that was refused above has to work.
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  select(edit, 0, -1);
  wintest::pressKey('V', wintest::kCtrl);
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "text") << "what was copied";
}

TEST_F(Edits, KeepAndReportTheirFontAndFormatWithIt) {
  HWND edit = multi("a\r\nb", 200, 100);
  // Before a WM_SETFONT the answer is 0, meaning that no font was set.
  EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0), 0);
  const HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  RECT format{};
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  RECT client;
  GetClientRect(edit, &client);
  const TEXTMETRICA m = metricsOf(font);
  EXPECT_EQ((format.bottom - format.top) % m.tmHeight, 0) << "a whole number of lines";
  // Both sides are a number of visible lines. For a line height of 15 without external leading and
  // a client height of 98, (98 - 1) / 15 is 6, so the formatting rectangle has to be 90 high.
  EXPECT_EQ((format.bottom - format.top) / (m.tmHeight + m.tmExternalLeading), (client.bottom - 1) / m.tmHeight)
      << "CppText's visibleLineCount";
  EXPECT_LE(format.right, client.right);
  EXPECT_GE(format.left, client.left + 1) << "clear of CppText's border";
  DestroyWindow(edit);
  DeleteObject(font);
}

// CppText::appendText with maxLines: deselect, insert at the caret, and cut the lines above the
// last maxLines keeping the selection's raw numbers (replaceRangeKeepingSelection).
TEST_F(Edits, TheToolkitsAppendWithALineLimitDropsTheOldestLines) {
  HWND edit = multi("");
  auto append = [&](const std::string& text, int maxLines) {
    // Relies on the caret still being at the end after the previous append, since this form does
    // not move it.
    select(edit, -1, -1);
    replace(edit, text.c_str());
    const int count = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    if (maxLines <= 0 || count <= maxLines) return;
    const int cut = static_cast<int>(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(count - maxLines), 0));
    if (cut <= 0) return;
    // Redrawing is off during the cut, so that the temporary selection does not show. The early
    // returns stand above this line; one placed below it would leave the control without
    // redrawing.
    SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
    const auto kept = selection(edit);
    select(edit, 0, cut);
    replace(edit, "");
    // The old numbers are given back unchanged although the text is shorter. At the first cut the
    // caret was at 80 and 72 characters remain, so 80 is taken as the end, which is where the next
    // append needs the caret.
    select(edit, kept.first, kept.second);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
  };
  for (int i = 0; i < 12; ++i) append("line " + std::to_string(i) + "\r\n", 10);
  append("end", 10);
  // 13 lines ("line 0" .. "line 11", "end") cut to the last 10.
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 10);
  EXPECT_EQ(windowText(edit).substr(0, 8), "line 3\r\n");
}

}  // namespace
}  // namespace ctltest

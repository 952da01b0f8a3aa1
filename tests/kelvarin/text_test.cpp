// CppText and LineText: line ends, typing and its callbacks, keys for the traversal, the primary
// selection and appending with a line limit.
#include "kelvarin/text.h"

#include <string>
#include <vector>

#include "kelvarin/viewport.h"
#include "kelvarin_fixture.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"

namespace kt {
namespace {

// One list shared by the tests in this file, reached by reference. Entries stay until someone
// clears them, so a test that compares the list first empties it of what its own preparation
// fired.
std::vector<std::string>& events = firedReasons();

// Typed 'x' becomes 'y'; typed 'z' is dropped.
int rewrite(Cback& cb) {
  // The character travels as an Integer in the call data and is changed in place; the return value
  // plays no part in the rewriting. A value of 0 means the key is dropped. The second test reads
  // the value again, but an 'x' has become 'y' by then, so the two rules never meet.
  Integer* character = static_cast<Integer*>(cb.callData());
  if (character->value() == 'x') character->value('y');
  if (character->value() == 'z') character->value(0);
  return 0;
}

class Text : public ::testing::Test {
 protected:
  // The fixture object, and with it top_, is new for each test; the primary selection and the
  // event list outlive a test, so they are reset here.
  void SetUp() override {
    top_->show();
    box_ = new Box(top_, "box", 400, 300);
    events.clear();
    primarySelection() = "";
  }
  // Deleting the top level is the only cleanup for box_ and for texts a test leaves in it. The
  // selection is emptied after that, so nothing copied here can be pasted in a later test.
  void TearDown() override {
    delete top_;
    primarySelection() = "";
  }
  // Makes a text of either class with a fixed size of 200 by 60 and records four of its reasons.
  // KeyboardPress is not among them; a test that wants it adds its own callback.
  template <typename T>
  T* make(const char* name) {
    T* text = new T(box_, name, 0);
    text->resize(200, 60);
    for (const Symbol* s : {&CppTextChanged, &FocusInCback, &FocusOutCback, &TextActivate})
      text->addCallback(*s, recordReason, nil);
    return text;
  }
  // Client point of a raw position, a little inside the character.
  static POINT pointOf(CppText* text, int position) {
    // The control packs both client coordinates into one result, 16 bits each. The casts to short
    // keep the sign, since a character scrolled out to the left or above has negative coordinates.
    const LRESULT p = SendMessageA(text->getHWnd(), EM_POSFROMCHAR, static_cast<WPARAM>(position), 0);
    return POINT{static_cast<short>(LOWORD(p)) + 1, static_cast<short>(HIWORD(p)) + 2};
  }
  // Typing only queues the keys; drain lets the text handle them, so a caller can check the
  // outcome directly afterwards.
  static void type(const std::string& keys) {
    wintest::typeText(keys);
    drain();
  }
  CppTopLevel* top_ = new CppTopLevel("text tests");
  Box* box_ = nullptr;
};

TEST(TextLineEnds, ControlTextAndPositions) {
  struct Case {
    const char* text;
    const char* stored;
  };
  // A lone "\n" becomes "\r\n", but a text that already holds a "\r\n" is expected back untouched:
  // in the second case even the single "\n" before "c" stays as it is.
  for (const Case& c : {Case{"a\nb\n", "a\r\nb\r\n"}, Case{"a\r\nb\nc", "a\r\nb\nc"}, Case{"plain", "plain"},
                        Case{"", ""}}) {
    EXPECT_STREQ(toControlText(c.text).chars(), c.stored) << c.text;
  }
  // The way back turns each pair into "\n" and keeps a "\n" that stands alone, so mixed line ends
  // come out uniform.
  EXPECT_STREQ(fromControlText("a\r\nb\nc\r\n").chars(), "a\nb\nc\n");
  struct Position {
    const char* raw;
    int cooked, rawPos;
  };
  // A cooked position counts a line end as one character, a raw one as two. In "ab\r\ncd" cooked 3
  // is the "c", raw 4, while cooked 2 is still in front of the line end and stays 2. Cooked 9 lies
  // past the end and is cut to the raw length, 6.
  for (const Position& p : {Position{"ab\r\ncd", 3, 4}, Position{"ab\r\ncd", 2, 2}, Position{"ab\r\ncd", 9, 6},
                            Position{"\r\n\r\nx", 2, 4}, Position{"ab\r\n", 3, 4}}) {
    EXPECT_EQ(rawPosition(p.raw, p.cooked), p.rawPos) << p.raw << " " << p.cooked;
  }
  // The range "b\nc" of "ab\ncd": raw 1 to 5.
  EXPECT_EQ(rawRangeEnd("ab\r\ncd", 1, 3), 5);
  // Only four cooked characters follow raw 1, so a length of 30 stops at the end of the text, raw
  // 6.
  EXPECT_EQ(rawRangeEnd("ab\r\ncd", 1, 30), 6);
}

TEST_F(Text, SetTextStoresControlLineEndsAndGetTextHidesThem) {
  CppText* text = make<CppText>("text");
  struct Case {
    const char* text;
    const char* raw;
    const char* cooked;
  };
  for (const Case& c : {Case{"one\ntwo", "one\r\ntwo", "one\ntwo"}, Case{"a\r\nb\nc", "a\r\nb\nc", "a\nb\nc"}}) {
    text->setText(c.text, 1, 1000);
    EXPECT_STREQ(text->getRawText().chars(), c.raw);
    EXPECT_STREQ(text->getText().chars(), c.cooked);
  }
  text->setText("ab\ncd", 1, 100);
  // Cooked 3 is in front of "c". The same place reads as 4 through selectionStart, which is raw,
  // and as 3 through cursorPosition, which is cooked.
  text->setCursorPosition(3);
  EXPECT_EQ(text->selectionStart(), 4);
  EXPECT_EQ(text->cursorPosition(), 3);
  // The second number is a cooked length: from 1, three characters are "b\nc", so "a" and "d"
  // remain around the new text.
  text->replaceTextRange(1, 3, "X\nY");
  EXPECT_STREQ(text->getRawText().chars(), "aX\r\nYd");
  // Here the second number is an end position, not a length: 1 to 4 of "aX\nYd" is "X\nY". The cut
  // text comes back with plain line ends.
  text->setSelection(1, 4);
  EXPECT_STREQ(text->cutSelection().chars(), "X\nY");
  EXPECT_STREQ(text->getText().chars(), "ad");
  text->replaceText("new\ntext");
  EXPECT_STREQ(text->getText().chars(), "new\ntext");
  // Cooked position 4 is just after "new\n", so that much is kept and the rest is replaced.
  text->replaceTextFrom(4, "end");
  EXPECT_STREQ(text->getText().chars(), "new\nend");
}

TEST_F(Text, ReadOnlyTextIgnoresTyping) {
  CppText* text = make<CppText>("text");
  // The second argument, 0, makes the text read-only; the tests that type or paste pass 1.
  text->setText("fixed", 0, 100);
  text->setFocus();
  type("abc");
  EXPECT_STREQ(text->getText().chars(), "fixed");
}

TEST_F(Text, TypingReportsChangesAndKeyboardPressMayRewriteCharacters) {
  CppText* text = make<CppText>("text");
  text->setText("", 1, 100);
  text->addCallback(KeyboardPress, rewrite, nil);
  text->setFocus();
  // Taking the focus fires a callback too. It must be delivered before the list is cleared, or it
  // would show up among the typing events.
  drain();
  events.clear();
  // Four keys but three changes: "a", the "x" stored as "y", and "b". The dropped "z" alters
  // nothing and reports nothing.
  type("axbz");
  EXPECT_STREQ(text->getText().chars(), "ayb");
  EXPECT_EQ(events, (std::vector<std::string>{"CppTextChanged", "CppTextChanged", "CppTextChanged"}));
}

TEST_F(Text, FocusChangesAreReported) {
  CppText* a = make<CppText>("a");
  CppText* b = make<CppText>("b");
  a->setFocus();
  drain();
  events.clear();
  b->setFocus();
  drain();
  // The order matters: the text that loses the focus reports before the one that gains it.
  EXPECT_EQ(events, (std::vector<std::string>{"FocusOutCback", "FocusInCback"}));
}

// A multi-line text keeps Tab and Enter; Shift+Tab goes to the composite, which moves the focus.
TEST_F(Text, ShiftTabGoesToTheCompositeAndOtherKeysToTheText) {
  CppText* a = make<CppText>("a");
  CppText* b = make<CppText>("b");
  a->setText("", 1, 100);
  b->setText("", 1, 100);
  b->setFocus();
  drain();
  wintest::pressKey(VK_TAB);
  wintest::pressKey(VK_RETURN);
  drain();
  // Enter is stored as "\r\n" and read back as one "\n", so the two keys give two characters.
  EXPECT_STREQ(b->getText().chars(), "\t\n");
  EXPECT_EQ(GetFocus(), b->getHWnd());
  wintest::pressKey(VK_TAB, wintest::kShift);
  drain();
  // The focus goes back to a, which was made before b, and the Tab is typed into neither text.
  EXPECT_EQ(GetFocus(), a->getHWnd());
  EXPECT_STREQ(b->getText().chars(), "\t\n");
  EXPECT_STREQ(a->getText().chars(), "");
}

TEST_F(Text, EnterInALineTextActivatesItAndTabMovesOn) {
  LineText* line = make<LineText>("field");
  LineText* next = make<LineText>("next");
  line->setText("", 1, 100);
  line->setFocus();
  drain();
  events.clear();
  type("ab");
  wintest::pressKey(VK_RETURN);
  drain();
  EXPECT_STREQ(line->getText().chars(), "ab");
  // Two typed characters give two changes. Enter adds only TextActivate and leaves the text as
  // "ab".
  EXPECT_EQ(events, (std::vector<std::string>{"CppTextChanged", "CppTextChanged", "TextActivate"}));
  wintest::pressKey(VK_TAB);
  drain();
  EXPECT_EQ(GetFocus(), next->getHWnd());
  EXPECT_STREQ(line->getText().chars(), "ab");
  // No text was set here, so this is the name, which a new LineText shows. It also proves that the
  // Tab did not end up in the field.
  EXPECT_STREQ(next->getText().chars(), "next");
}

TEST_F(Text, ALineTextIsSizedToItsNameAndFourCharacters) {
  // Made directly, because make would resize it and hide the size it chose for itself.
  LineText* line = new LineText(box_, "abcdef", 0);
  int width = 0, height = 0;
  line->textExtent("abcdef", width, height, 0, 4);
  EXPECT_EQ(line->width(), width);
  EXPECT_EQ(line->height(), height + 8);
  EXPECT_STREQ(line->getText().chars(), "abcdef");
}

TEST_F(Text, APrimarySelectionIsPastedWithTheMiddleOrRightButton) {
  struct Case {
    wintest::Button button;
    const char* before;
    const char* after;
  };
  // With an empty selection the round first drags over "abc" in the source text; with "kept" the
  // drag is skipped and the string already there is pasted. Either lands between "12" and "34".
  for (const Case& c : {Case{wintest::Button::Right, "", "12abc34"}, Case{wintest::Button::Middle, "", "12abc34"},
                        Case{wintest::Button::Right, "kept", "12kept34"}}) {
    primarySelection() = c.before;
    CppText* from = make<CppText>("from");
    CppText* to = make<CppText>("to");
    // The source text is 60 high, so moving the target down to 100 keeps the two from overlapping
    // and the mouse events from reaching the wrong one.
    to->moveTo(0, 100);
    from->setText("abc def", 1, 100);
    to->setText("1234", 1, 100);
    if (*c.before == '\0') {
      // Taking 1 off x below undoes the shift in pointOf and gives the left edge of a character.
      // From the edge of 0 to the edge of 3 the drag covers exactly "abc".
      const POINT a = pointOf(from, 0), b = pointOf(from, 3);
      wintest::mouseDown(from->getHWnd(), a.x - 1, a.y);
      wintest::moveMouse(from->getHWnd(), b.x - 1, b.y);
      wintest::mouseUp(from->getHWnd(), b.x - 1, b.y);
      drain();
    }
    const POINT at = pointOf(to, 2);
    wintest::click(to->getHWnd(), at.x - 1, at.y, c.button);
    drain();
    EXPECT_STREQ(to->getText().chars(), c.after) << c.before;
    delete from;
    delete to;
  }
}

TEST_F(Text, WithoutAPrimarySelectionTheRightButtonPastesNothing) {
  CppText* to = make<CppText>("to");
  to->setText("1234", 1, 100);
  const POINT at = pointOf(to, 2);
  wintest::click(to->getHWnd(), at.x - 1, at.y, wintest::Button::Right);
  drain();
  EXPECT_STREQ(to->getText().chars(), "1234");
}

// Lines "l1" to "l<n>", then "\nx\ny" appended.
TEST_F(Text, AppendingDropsTheOldestLinesBeyondTheLimit) {
  CppText* text = make<CppText>("text");
  struct Case {
    int lines, maxLines;
    const char* first;
  };
  // Five lines and two appended make 7; a limit of 4 drops three, so "l4" comes first. A limit of
  // 0 means none, and 7 lines just fit a limit of 7. With 1001 lines, 1003 are cut to 1000, again
  // starting at "l4".
  for (const Case& c : {Case{5, 4, "l4"}, Case{5, 0, "l1"}, Case{5, 7, "l1"}, Case{1001, 1000, "l4"}}) {
    std::string all = "l1";
    for (int i = 2; i <= c.lines; ++i) all += "\nl" + std::to_string(i);
    text->setText(all.c_str(), 1, 1000);
    // The string has plain "\n" line ends, so its size is also the cooked position of its end.
    text->setCursorPosition(static_cast<int>(all.size()));
    text->appendText("\nx\ny", c.maxLines);
    const String got = text->getText();
    EXPECT_EQ(std::string(got.chars()).substr(0, 2), c.first) << c.lines << " " << c.maxLines;
    EXPECT_EQ(std::string(got.chars()).substr(got.length() - 4), "\nx\ny");
    const int count = static_cast<int>(SendMessageA(text->getHWnd(), EM_GETLINECOUNT, 0, 0));
    EXPECT_EQ(count, c.maxLines > 0 && c.lines + 2 > c.maxLines ? c.maxLines : c.lines + 2);
  }
}

// The sunken border is painted only when buttons have the window's colour.
TEST_F(Text, TheBorderIsSunkenWhenButtonsHaveTheWindowColour) {
  CppText* text = make<CppText>("text");
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (bool flat : {true, false}) {
    // The colour is global to the test program, so the old one is saved before the loop and put
    // back after it. RGB(1, 2, 3) merely stands for a button colour unlike the window's.
    wintest::setSysColor(COLOR_BTNFACE, flat ? GetSysColor(COLOR_WINDOW) : RGB(1, 2, 3));
    text->redraw(1);
    drain();
    const HWND w = text->getHWnd();
    // The two leftmost pixel columns, halfway down a text 60 high, must both have the shadow
    // colour.
    const bool shadowed = wintest::pixel(w, 0, 30) == GetSysColor(COLOR_BTNSHADOW) &&
                          wintest::pixel(w, 1, 30) == GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(shadowed, flat);
  }
  wintest::setSysColor(COLOR_BTNFACE, face);
}

TEST_F(Text, ATextInAViewportHasScrollBarsOfItsOwn) {
  CppViewport* viewport = new CppViewport(box_, "viewport", 0);
  CppText* inside = new CppText(viewport, "inside", 0);
  CppText* outside = new CppText(box_, "outside", 0);
  const LONG bars = WS_VSCROLL | WS_HSCROLL;
  // The parent decides: a text in a viewport gets both bars, one in a plain box gets neither.
  EXPECT_EQ(GetWindowLongA(inside->getHWnd(), GWL_STYLE) & bars, bars);
  EXPECT_EQ(GetWindowLongA(outside->getHWnd(), GWL_STYLE) & bars, 0);
}

TEST(TextClasses, TheCreatorsAreRefused) {
  // If a creator did return an object, the delete would free it and the comparison would then
  // fail.
  for (const Class* cls : {&class_CppText, &class_LineText})
    EXPECT_EQ(raisedCode([&] { delete cls->create(); }), ILLEGALMETHOD) << cls->name();
}

}  // namespace
}  // namespace kt

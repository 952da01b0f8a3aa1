// CppLabel, CppCommand and ToggleButton: sizes from the text, mnemonics, presses and toggles.
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/togglebt.h"
#include "kelvarin_fixture.h"
#include "zun/cback.h"
#include "zun/symbol.h"

namespace kt {
namespace {

// Firings in the order they arrived, shared by the tests of this file. The vector outlives each
// test, so SetUp has to empty it, or counts from an earlier test would carry over.
std::vector<std::string>& fired() {
  static std::vector<std::string> names;
  return names;
}

// Copies the reason's characters into a string of its own, so an entry does not depend on the
// callback object once the firing is over.
int record(Cback& cb) {
  fired().push_back(cb.reason().chars());
  return 0;
}

void listen(CppWidget* w, std::initializer_list<const Symbol*> reasons) {
  for (const Symbol* r : reasons) w->addCallback(*r, record, nil);
}

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    top_->show();
    // Room for the buttons, so clicks reach them.
    wintest::resizeWindow(top_->getHWnd(), 400, 300);
    fired().clear();
  }
  // Deletes only the top level: the tests leave the widgets they make under it to this one delete.
  void TearDown() override { delete top_; }

  // Average character width and character height of a widget's font.
  static void charSize(CppWidget* w, int& average, int& height) {
    HDC dc = GetDC(w->getHWnd());
    // A fresh device context does not carry the window's font, so the font is asked of the window
    // and selected before measuring; otherwise the metrics would be those of another font.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(w->getHWnd(), WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old object goes back before the release, so the widget's font is not left selected in a
    // context given up.
    SelectObject(dc, old);
    ReleaseDC(w->getHWnd(), dc);
    average = tm.tmAveCharWidth;
    height = tm.tmHeight;
  }

  // Declared before form_ because members are initialised in this order and form_ takes top_ as
  // its parent.
  CppTopLevel* top_ = new CppTopLevel("button tests");
  CppForm* form_ = new CppForm(top_, "form", 0);
};

TEST_F(Buttons, EachKindSizesItselfToItsTextWithItsOwnMargins) {
  struct Case {
    CppLabel* widget;
    // Margins beyond the text: columns counts average character widths, the extras are pixels.
    int columns, extraWidth, extraHeight;
  };
  // Not yet laid out, unlike form_ under the shown top level.
  CppForm* form = new CppForm(top_, "sizes", 0);
  const Case cases[] = {{new CppLabel(form, "Hello", 0), 6, 0, 6},
                        {new CppCommand(form, "Hello", 0), 4, 5, 10},
                        {new ToggleButton(form, "Hello", 0), 4, 15, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget->className());
    int average = 0, height = 0;
    charSize(c.widget, average, height);
    ASSERT_GT(average, 0);
    // The 5 is the length of "Hello". With an average width of 7, the label is 11 * 7 = 77 wide,
    // the command 9 * 7 + 5 = 68 and the toggle 9 * 7 + 15 = 78.
    EXPECT_EQ(c.widget->width(), (5 + c.columns) * average + c.extraWidth);
    EXPECT_EQ(c.widget->height(), height + c.extraHeight);
    c.widget->setLabel(String("Hi\nthere"));
    // The longest line, "there", also has 5 characters, so the width stays; the second line adds
    // one text height, while the margin counts once.
    EXPECT_EQ(c.widget->width(), (5 + c.columns) * average + c.extraWidth);
    EXPECT_EQ(c.widget->height(), 2 * height + c.extraHeight);
  }
  form->manage();
  cases[0].widget->setLabel(String("A much longer text"));
  // The command still holds two lines, 2 * height + 10. The label stays at its old 2 * height + 6,
  // four less, although its new text has one line: after manage, setLabel no longer resizes it.
  EXPECT_EQ(cases[0].widget->height(), cases[1].widget->height() - 4) << "laid out: the text only";
  char text[64] = "";
  GetWindowTextA(cases[0].widget->getHWnd(), text, sizeof text);
  EXPECT_STREQ(text, "A much longer text");
}

TEST_F(Buttons, MnemonicMarksTheFirstOccurrenceOnly) {
  CppLabel* label = new CppLabel(form_, "Apple & pear", 0);
  // No 'z' occurs, so no marker is inserted, and SS_NOPREFIX keeps the text's own ampersand a
  // plain character.
  label->setMnemonic('z');
  EXPECT_STREQ(label->getLabel().chars(), "Apple & pear");
  EXPECT_NE(GetWindowLongA(label->getHWnd(), GWL_STYLE) & SS_NOPREFIX, 0);
  label->setMnemonic('p');
  // The marker goes before the first 'p', and SS_NOPREFIX has to go too, or the control would draw
  // the ampersand instead of underlining the letter.
  EXPECT_STREQ(label->getLabel().chars(), "A&pple & pear");
  EXPECT_EQ(GetWindowLongA(label->getHWnd(), GWL_STYLE) & SS_NOPREFIX, 0);
  label->alignRight();
  // Masking both alignment bits also shows that centring is off, not just that right alignment is
  // on.
  EXPECT_EQ(GetWindowLongA(label->getHWnd(), GWL_STYLE) & (SS_CENTER | SS_RIGHT), SS_RIGHT);
}

TEST_F(Buttons, CommandPressFollowsTheReleaseWhilePushedAndEnabled) {
  CppCommand* button = new CppCommand(form_, "OK", 0);
  form_->manage();
  listen(button, {&CommandPress});
  HWND h = button->getHWnd();
  struct Step {
    const char* what;
    std::function<void()> act;
    // Running total after the step, not the step's own presses. The steps share one button and one
    // record, so their order matters: a step that must not press repeats the count before it.
    size_t presses;
  };
  const Step steps[] = {
      {"a click", [&] { wintest::click(h, 3, 3); }, 1},
      {"released outside",
       [&] {
         wintest::mouseDown(h, 3, 3);
         wintest::moveMouse(h, 300, 300);
         wintest::mouseUp(h, 300, 300);
       },
       1},
      {"Enter on a button that is not the default", [&] { button->setFocus(), wintest::pressKey(VK_RETURN); }, 1},
      {"Space", [&] { button->setFocus(), wintest::pressKey(VK_SPACE); }, 2},
      {"Enter on the default button", [&] { button->setFocus(), button->setDefault(1), wintest::pressKey(VK_RETURN); },
       3},
      {"disabled",
       [&] {
         // Nothing enables the button again, so this step has to stay last.
         button->setSensitive(0);
         wintest::click(h, 3, 3);
       },
       3},
  };
  for (const Step& s : steps) {
    s.act();
    // Handles what the step left waiting, so that a late press is counted under the step that
    // caused it.
    drain();
    EXPECT_EQ(fired().size(), s.presses) << s.what;
    EXPECT_FALSE(button->isPushed()) << s.what;
  }
}

TEST_F(Buttons, ADefaultButtonLosesItsLookWithTheFocus) {
  CppCommand* ok = new CppCommand(form_, "OK", 0);
  CppCommand* other = new CppCommand(form_, "Other", 0);
  ok->setFocus();
  ok->setDefault(1);
  other->setFocus();
  EXPECT_EQ(GetWindowLongA(ok->getHWnd(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

// Regression: a press handler that deleted its button left the procedure working on a dead window.
TEST_F(Buttons, APressMayDeleteItsButton) {
  CppCommand* button = new CppCommand(form_, "Close", 0);
  form_->manage();
  // The comma expression deletes the button first, then yields 0 as the handler's result, so the
  // button is gone before its own press handling resumes.
  button->addCallback(CommandPress, [](Cback& cb) { return delete static_cast<CppWidget*>(cb.owner()), 0; }, nil);
  wintest::click(button->getHWnd(), 3, 3);
  drain();
  EXPECT_EQ(form_->size(), 0u);
}

TEST_F(Buttons, AToggleChangeMayDeleteItsButton) {
  ToggleButton* toggle = new ToggleButton(form_, "Bold", 0);
  form_->manage();
  // ToggleButtonChanged is the first of a click's two reports, so the button dies while the set or
  // reset report is still to come.
  toggle->addCallback(ToggleButtonChanged, [](Cback& cb) { return delete static_cast<CppWidget*>(cb.owner()), 0; },
                      nil);
  wintest::click(toggle->getHWnd(), 3, 3);
  drain();
  EXPECT_EQ(form_->size(), 0u);
}

TEST_F(Buttons, ToggleReportsEachClickAndNothingElse) {
  ToggleButton* toggle = new ToggleButton(form_, "Bold", 0);
  form_->manage();
  listen(toggle, {&ToggleButtonChanged, &ToggleButtonSet, &ToggleButtonReset});
  // Changes made by the program, and gaining the focus, must report nothing. Draining before the
  // check catches a report that would arrive late.
  toggle->setState(1);
  toggle->reset();
  toggle->setFocus();
  drain();
  EXPECT_TRUE(fired().empty());
  EXPECT_EQ(toggle->isSet(), 0);
  wintest::click(toggle->getHWnd(), 3, 3);
  drain();
  EXPECT_EQ(toggle->isSet(), 1);
  wintest::click(toggle->getHWnd(), 3, 3);
  drain();
  EXPECT_EQ(toggle->isSet(), 0);
  // Each click gives a pair: the change first, then set or reset according to the new state.
  EXPECT_EQ(fired(), (std::vector<std::string>{"ToggleButtonChanged", "ToggleButtonSet", "ToggleButtonChanged",
                                               "ToggleButtonReset"}));
}

TEST_F(Buttons, ALabelTakesNoFocusAndTheButtonsDo) {
  EXPECT_EQ((new CppLabel(form_, "l", 0))->traversalOn(), 0);
  EXPECT_EQ((new CppCommand(form_, "c", 0))->traversalOn(), 1);
  EXPECT_EQ((new ToggleButton(form_, "t", 0))->traversalOn(), 1);
  // raisedCode answers -1 if nothing is raised, so a create that succeeded would fail here, and
  // the delete would dispose of its result.
  for (const Class* cls : {&class_CppLabel, &class_CppCommand, &class_ToggleButton})
    EXPECT_EQ(raisedCode([&] { delete cls->create(); }), ILLEGALMETHOD) << cls->name();
}

}  // namespace
}  // namespace kt

// Text field: the key table (caret keys, typing up to the maximum length, keypad, deleting, the
// veto), the clipboard keys with pasted text filtered as typed text, UTF-8 text kept whole, the
// shown window and the caret line, the pointer, focus, settings, and both stored forms with
// hostile caret records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/inputicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/toplevel.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"
#include "zun/cback.h"
#include "zun/lookupkey.h"

namespace {

// The modifier bit that goes with the control codes pressed below: 3 copies, 22 pastes and 24
// cuts. These are the letters' places in the alphabet, as C is 3.
constexpr int kControl = 8;

// What the field fired, in order: names, and for each validation the proposed text and key.
struct Seen {
  // A validation is entered as "validate" and the other notifications by their reason's own name,
  // so comparing this list checks both which ones fired and their order.
  std::vector<std::string> events;
  std::vector<std::string> proposed;
  std::vector<int> keys;
  // While set, onValidate rejects each change put to it. Assigning {} to the whole record also
  // resets this to false.
  bool refuse = false;
};
// The callbacks are plain functions with no object of their own, so they reach the running test's
// record through this pointer. It is set only while a Field fixture lives, and a watched field
// must not fire outside that time.
Seen* seen = nullptr;

// Runs before the change is made, so the call data still holds the proposal and can carry the
// refusal back to the field. The const_cast is needed because callData() gives a const object
// while rejectChange writes to it.
int onValidate(Cback& cb) {
  seen->events.push_back("validate");
  seen->proposed.push_back(InputIcon::proposedText(cb.callData()).chars());
  seen->keys.push_back(InputIcon::validationKey(cb.callData()));
  if (seen->refuse) InputIcon::rejectChange(const_cast<Object*>(cb.callData()));
  return 0;
}
int onEvent(Cback& cb) { return seen->events.push_back(cb.reason().chars()), 0; }

// Owns a view, a field watched by the callbacks above and the record they fill. Tests that need
// another size or position make their own InputIcon and, where its events matter, pass it to
// watch().
class Field : public testing::Test {
 protected:
  Field() {
    seen = &fired;
    watch(field);
  }
  ~Field() override {
    seen = nullptr;
    // The field goes before the view, and both go while fired still exists, since members are
    // destroyed only after this body.
    delete &field;
    delete view;
  }
  static void watch(InputIcon& f) {
    f.addCallback(InputIconValidate, onValidate, nil);
    for (const Symbol* s : {&InputIconChanged, &InputIconEnter, &InputButtonPress}) f.addCallback(*s, onEvent, nil);
  }
  // A key press as the panel's view sends it; the view's window holds the clipboard.
  int press(int code, int modifiers = 0) { return keyOn(field, KeyPressGraphic, code, modifiers); }
  // Calls handleKey directly and returns its answer: 1 when the field took the key, 0 when it
  // leaves it to others. The key code travels in the event's button member, and the view is passed
  // as the callback's owner for clipboard access.
  int keyOn(InputIcon& f, const Symbol& reason, int code, int modifiers) {
    GraphicEventData event;
    event.button = code;
    event.modifiers = modifiers;
    Cback cb(view, reason, nullptr, nullptr, &event);
    return f.handleKey(&cb);
  }
  void type(const std::string& text) {
    // The cast keeps bytes above 127 from becoming negative key codes where char is signed.
    for (char c : text) press(static_cast<unsigned char>(c));
  }
  std::string text() const { return field.text().chars(); }
  // What the label displays, which is only the visible part of a long text. Tests call
  // updateWindow before they rely on it.
  std::string shown() const { return static_cast<const LabelIcon&>(field).labelText().chars(); }

  CppTopLevel* view = new CppTopLevel("field");
  InputIcon& field = *new InputIcon(0, 0, 200, 50, 6);
  Seen fired;
};

TEST_F(Field, TypingStopsAtTheMaximumLengthAndTheKeypadTypes) {
  // The frame and margins take 8.4 of the width: (200 - 8.4) / 6 = 31.9, so 31 whole characters.
  EXPECT_EQ(field.maxLength(), 31);
  EXPECT_EQ(InputIcon(0, 0, 10, 30, 6).maxLength(), 1) << "narrower than the frame still takes one";
  EXPECT_EQ(InputIcon(0, 0, 200, 50, 0).maxLength() > 31, true) << "no division by a zero width";
  type(std::string(30, 'a'));
  // Keypad digits count up from 352 for 0, so 359 types 7, here as the 31st and last character
  // that fits.
  EXPECT_EQ(press(359), 1);
  EXPECT_EQ(text(), std::string(30, 'a') + "7");
  fired = {};
  EXPECT_EQ(press('b'), 1);
  EXPECT_EQ(text().size(), 31u);
  EXPECT_TRUE(fired.events.empty()) << "the 32nd character fires nothing";
  const struct {
    int key;
    const char* typed;
  } keypad[] = {{352, "0"}, {361, "9"}, {362, "*"}, {363, "+"}, {365, "-"}, {366, "."}, {367, "/"}};
  for (const auto& k : keypad) {
    field.setText("", 0);
    press(k.key);
    EXPECT_EQ(text(), k.typed) << k.key;
  }
  field.setText("", 0);
  // Each key is taken, so it goes no further, yet types nothing. 'x' | 256 is 376, whose low byte
  // is 'x': cutting the code down to a char before checking it would type an x.
  for (int key : {364, 7, 127, 200, 300, 'x' | 256}) EXPECT_EQ(press(key), 1) << key;
  EXPECT_EQ(text(), "") << "no control, no code beyond the C locale's printables";
  EXPECT_EQ(press(265), 0) << "Tab is the panel's";
  EXPECT_EQ(keyOn(field, KeyReleaseGraphic, 265, 0), 1);
  EXPECT_EQ(keyOn(field, KeyReleaseGraphic, 'a', 0), 0);
}

TEST_F(Field, CaretKeysAndDeletingByTable) {
  field.setText("hello", 1000);
  EXPECT_EQ(field.caretPosition(), 5);
  // Negative caret values are not all alike: -3 is held to 0, but -1 selects the whole text and -2
  // puts the caret at its end, as later tests use them.
  field.setText("hello", -3);
  EXPECT_EQ(field.caretPosition(), 0);
  field.setText("hello", 2);
  // The steps build on each other, starting from "hello" with the caret at 2. Each caret or delete
  // key has a second code 256 higher that must act the same, such as 293 and 549 for left, or 302
  // and 558 for Delete.
  const struct {
    int key;
    std::string text;
    int caret;
  } steps[] = {{293, "hello", 1}, {549, "hello", 0}, {293, "hello", 0},  {295, "hello", 1}, {291, "hello", 5},
               {551, "hello", 5}, {292, "hello", 0}, {264, "hello", 0},  {302, "ello", 0},  {547, "ello", 4},
               {558, "ello", 4},  {264, "ell", 3},   {548, "ell", 0},    {'X', "Xell", 1}};
  for (const auto& s : steps) {
    EXPECT_EQ(press(s.key), 1) << s.key;
    EXPECT_EQ(text(), s.text) << s.key;
    EXPECT_EQ(field.caretPosition(), s.caret) << s.key;
  }
  // Only three steps change the text: Delete at 0, BackSpace at 4 and the typed X. Each validates
  // first and reports the change after; moving the caret fires nothing.
  EXPECT_EQ(fired.events, (std::vector<std::string>{"validate", "InputIconChanged", "validate", "InputIconChanged",
                                                    "validate", "InputIconChanged"}))
      << "BackSpace at 0 and Delete at the end fire nothing";
  fired = {};
  // Enter also has two codes 256 apart, 269 and 525, and neither asks for validation.
  EXPECT_EQ(press(269), 1);
  EXPECT_EQ(press(525), 1);
  EXPECT_EQ(fired.events, (std::vector<std::string>{"InputIconEnter", "InputIconEnter"}));
}

TEST_F(Field, VetoLeavesTextAndKeyUnhandled) {
  field.setText("ab", 1);
  field.updateWindow(nullptr);
  fired.refuse = true;
  const struct {
    int key, modifiers;
    const char* proposed;
  } refused[] = {{'x', 0, "axb"}, {264, 0, "b"}, {302, 0, "a"}, {24, kControl, ""}};
  for (const auto& r : refused) {
    // Only these two lists are emptied for each row. Resetting the whole record would turn refuse
    // off, and events must pile up for the check after the loop.
    fired.proposed.clear();
    fired.keys.clear();
    EXPECT_EQ(press(r.key, r.modifiers), 0) << r.key;
    EXPECT_EQ(fired.proposed, std::vector<std::string>{r.proposed}) << r.key;
    EXPECT_EQ(fired.keys, std::vector<int>{r.key});
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(field.caretPosition(), 1);
    EXPECT_EQ(shown(), "ab");
  }
  EXPECT_EQ(view->getClipboardText().chars(), std::string("ab")) << "Control+X copies even when refused";
  for (const std::string& e : fired.events) EXPECT_NE(e, "InputIconChanged");
}

TEST_F(Field, DoubleClickSelectsAllAndTypingReplacesIt) {
  field.setText("old text", 3);
  int focus = 0;
  panelt::mouse(field, DoubleClickGraphic, 20, 10, view, &focus);
  EXPECT_EQ(field.selected(), 1);
  EXPECT_EQ(field.caretPosition(), 8);
  // Drops the InputIconEnter that the double click fired. Replacing the selection must then show
  // as one validation and one change, not a deletion followed by an insertion.
  fired = {};
  EXPECT_EQ(press('n'), 1);
  EXPECT_EQ(text(), "n");
  EXPECT_EQ(field.selected(), 0);
  EXPECT_EQ(fired.events, (std::vector<std::string>{"validate", "InputIconChanged"}));
  press(3, kControl);
  EXPECT_EQ(view->getClipboardText().chars(), std::string("n"));
}

TEST_F(Field, ClipboardKeysAndPastedTextFilteredAsTyped) {
  field.setText("0123456789012345678901234567", 28);  // 3 characters of room
  view->putClipboardText("abcdef");
  EXPECT_EQ(press(22, kControl), 1);
  EXPECT_EQ(text(), "0123456789012345678901234567abc");
  EXPECT_EQ(field.caretPosition(), 31);
  EXPECT_EQ(press(22, kControl), 1) << "full";
  EXPECT_EQ(text().size(), 31u);
  press(292);
  press(3, kControl);
  EXPECT_EQ(view->getClipboardText().chars(), text()) << "Control+C copies all whatever the caret";
  // A paste stops at a line break, while other control characters are dropped and the text after
  // them kept. That includes U+0085 and U+009F, which take two bytes in UTF-8. The second literal
  // is split because "\x7fc" would be read as one longer hex escape.
  const struct {
    const char* clip;
    const char* pasted;
  } cases[] = {{"one\ntwo", "one"}, {"a\tb\x7f" "c\r\nd", "abc"}, {"\x1b[31mred", "[31mred"},
               {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"}, {"\xc2\x85x\xc2\x9fy", "xy"}};
  for (const auto& c : cases) {
    field.setText("", 0);
    view->putClipboardText(c.clip);
    press(22, kControl);
    EXPECT_EQ(text(), c.pasted) << c.clip;
  }
  field.setText("abc", -1);
  view->putClipboardText("xyz");
  press(22, kControl);
  EXPECT_EQ(text(), "xyz") << "a selection is replaced";
  // Nothing is selected after the paste, so Control+X cuts the whole text.
  press(24, kControl);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(view->getClipboardText().chars(), std::string("xyz"));
}

// A field refusing digits refuses them in pasted text too.
class LettersOnly : public InputIcon {
 public:
  using InputIcon::InputIcon;
  // Zero refuses the character. The field asks this for typed and pasted characters alike.
  int acceptChar(int& c) override { return !(c >= '0' && c <= '9'); }
};

TEST_F(Field, PasteAsksTheCharacterFilterAsTypingDoes) {
  LettersOnly letters(0, 0, 200, 50, 6);
  view->putClipboardText("a1b2c3");
  keyOn(letters, KeyPressGraphic, 22, kControl);
  keyOn(letters, KeyPressGraphic, '4', 0);
  EXPECT_STREQ(letters.text().chars(), "abc");
}

// Characters of several bytes count once, and no limit, caret or window cuts one.
TEST_F(Field, MultiByteCharactersStayWhole) {
  InputIcon narrow(0, 0, 50, 30, 6);  // holds 6 characters, shows 6 of width 6 in 41.6
  watch(narrow);
  const std::string e = "\xc3\xa9";      // é, two bytes
  const std::string euro = "\xe2\x82\xac";  // €, three bytes
  view->putClipboardText((e + euro + e + euro + e + euro + "xyz").c_str());
  keyOn(narrow, KeyPressGraphic, 22, kControl);
  EXPECT_EQ(narrow.text().chars(), e + euro + e + euro + e + euro) << "six characters, fifteen bytes";
  EXPECT_EQ(narrow.caretPosition(), 6);
  keyOn(narrow, KeyPressGraphic, 264, 0);
  EXPECT_EQ(narrow.text().chars(), e + euro + e + euro + e);
  // Left moves the caret from 5 to 4, so Delete takes the two-byte character after it, both bytes
  // at once.
  keyOn(narrow, KeyPressGraphic, 293, 0);
  keyOn(narrow, KeyPressGraphic, 302, 0);
  EXPECT_EQ(narrow.text().chars(), e + euro + e + euro);
  // The maximum of 6 limits typing and pasting but not setText, which keeps all nine characters.
  // With the caret at the end, the window starts at 9 - 6 = 3.
  narrow.setText((e + e + e + e + e + e + e + e + euro).c_str(), -2);
  narrow.updateWindow(nullptr);
  EXPECT_EQ(narrow.firstVisible(), 3);
  EXPECT_EQ(static_cast<LabelIcon&>(narrow).labelText().chars(), e + e + e + e + e + euro);
}

TEST_F(Field, WindowFollowsTheCaretAndTheCaretLineStandsAfterIt) {
  InputIcon small(0, 0, 100, 30, 6);  // room 91.6: fifteen characters
  const double labelX = 8;
  small.setText("abcdefghijklmnopqrstuvwxyz", -2);
  small.updateWindow(nullptr);
  // 91.6 / 6 gives 15 whole characters, and with the caret at 26 the window starts at 26 - 15 =
  // 11.
  EXPECT_EQ(small.firstVisible(), 11);
  EXPECT_EQ(small.visibleLength(), 15);
  EXPECT_NEAR(small.caretLine().x(), labelX + 0.3 + 90, 1e-4);
  const struct {
    int key;
    int first, caret;
    const char* shown;
  } steps[] = {{292, 0, 0, "abcdefghijklmno"}, {295, 0, 1, "abcdefghijklmno"}, {291, 11, 26, "lmnopqrstuvwxyz"},
               {293, 11, 25, "lmnopqrstuvwxyz"}};
  // The window moves only when the caret would leave it: going from 26 to 25 keeps the start at
  // 11, and the caret line moves to 8.3 + 6 * 14 = 92.3.
  for (const auto& s : steps) {
    keyOn(small, KeyPressGraphic, s.key, 0);
    small.updateWindow(nullptr);
    EXPECT_EQ(small.firstVisible(), s.first) << s.key;
    EXPECT_EQ(small.caretPosition(), s.caret) << s.key;
    EXPECT_STREQ(static_cast<LabelIcon&>(small).labelText().chars(), s.shown) << s.key;
    EXPECT_NEAR(small.caretLine().x(), labelX + 0.3 + 6 * (s.caret - s.first), 1e-4) << s.key;
  }
  InputIcon tiny(0, 0, 8, 30, 6);  // no room at all: two characters before the caret
  tiny.setText("abcdef", 5);
  tiny.updateWindow(nullptr);
  EXPECT_EQ(tiny.firstVisible(), 3);
}

TEST_F(Field, PointerPlacesTheCaretAndAsksForTheFocus) {
  InputIcon placed(10, 20, 200, 50, 6);
  watch(placed);
  placed.setText("abcdef", 0);
  placed.updateWindow(nullptr);
  // The label starts 8 inside the field; the caret passes a character once the pointer, plus a
  // third of a character width, is beyond the character's right edge.
  const struct {
    double x;
    int caret;
  } presses[] = {{10 + 8 + 13, 2}, {10 + 8 + 3.9, 0}, {10 + 8 + 4.1, 1}, {0, 0}, {500, 6}};
  // At 13 into the label, 13 + 2 = 15 is past the second edge at 12 but not the third at 18, so
  // the caret is 2. Likewise 3.9 + 2 stays below 6 and 4.1 + 2 passes it. Positions beyond either
  // end give 0 or the text's length.
  for (const auto& p : presses) {
    int focus = 0;
    EXPECT_EQ(panelt::mouse(placed, DownGraphic, p.x, 30, view, &focus), 1);
    EXPECT_EQ(placed.caretPosition(), p.caret) << p.x;
    EXPECT_EQ(focus, 1);
  }
  fired = {};
  // The last press left the caret at 6, so the release must place it by itself.
  EXPECT_EQ(panelt::mouse(placed, UpGraphic, 10 + 8 + 13, 30, view), 1);
  EXPECT_EQ(placed.caretPosition(), 2);
  // The caret line's x is measured from the field's own corner, so the field's position of 10 does
  // not appear in it.
  EXPECT_NEAR(placed.caretLine().x(), 8 + 0.3 + 12, 1e-4);
  EXPECT_EQ(panelt::mouse(placed, MoveDownGraphic, 0, 0, view), 0);
  EXPECT_EQ(fired.events, std::vector<std::string>{"InputButtonPress"});
}

TEST_F(Field, CaretLineIsAMemberOnlyWithTheFocus) {
  const unsigned members = field.size();
  field.setFocus(1);
  ASSERT_EQ(field.size(), members + 1);
  EXPECT_EQ(field.atIndex(static_cast<int>(members)), &field.caretLine());
  double x, y, w, h;
  field.caretLine().getBoundingBox(x, y, w, h);
  // The inside is 50 less a border of 2 on each side, 46 high. The line leaves a tenth free above
  // and below, running from 6.6 for 36.8.
  EXPECT_NEAR(y, 46 * 0.1 + 2, 1e-4);
  EXPECT_NEAR(h, 46 * 0.8, 1e-4);
  EXPECT_STREQ(field.caretLine().foreground().chars(), "selectColor");
  field.setFocus(1);
  EXPECT_EQ(field.size(), members + 1);
  field.setFocus(0);
  EXPECT_EQ(field.size(), members);
}

TEST_F(Field, SettingsTakeTheTextButNotTheMaximumLength) {
  field.setText("visible", 0);
  field.updateWindow(nullptr);
  panelt::Settings got;
  field.getParameters(got.list);
  EXPECT_EQ(got.texts(), (std::vector<std::string>{"Name:", "Width:200", "Height:50", "CharWidth:6", "Label:visible",
                                                   "Background:background"}));
  // The name loses its outer blanks and the text keeps them. Width 400 and character width 8 would
  // give room for 48 characters, yet the maximum stays 31.
  panelt::Settings edited({" in ", "400", "50", "8", " spaced ", "grey"});
  field.setParameters(edited.list);
  EXPECT_STREQ(field.name().chars(), "in");
  EXPECT_EQ(text(), " spaced ");
  EXPECT_EQ(field.caretPosition(), 0);
  EXPECT_EQ(field.maxLength(), 31);
  EXPECT_STREQ(field.background().chars(), "grey");
  String type;
  EXPECT_STREQ(field.typeName(type).chars(), "Text Input");
}

TEST_F(Field, StoredFormsAndCopiesKeepTheTextAndAnOwnCaret) {
  field.setText("stored \xc3\xa9", -2);
  field.updateWindow(nullptr);
  // Stored while focused, so the caret line is among the members written; reading must take it out
  // again.
  field.setFocus(1);
  for (auto& read : {kt::readBackText(kt::storedText(field)), kt::readBackBytes(kt::storedBytes(field))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_InputIcon));
    auto& back = static_cast<InputIcon&>(*read);
    EXPECT_STREQ(back.text().chars(), "stored \xc3\xa9");
    EXPECT_EQ(back.caretPosition(), 0);
    EXPECT_EQ(back.active(), 1);
    EXPECT_EQ(back.maxLength(), 31);
    EXPECT_EQ(back.size(), 3u) << "a field read has no focus: its caret is no member";
    back.setFocus(1);
    EXPECT_EQ(back.size(), 4u);
    back.setFocus(0);
  }
  field.setFocus(0);
  // Copies are made without and with the focus, as the caret line is a member only in the second
  // case. Changing the copy's text and focus must leave the original alone.
  for (int focused : {0, 1}) {
    field.setFocus(focused);
    std::unique_ptr<InputIcon> copy(static_cast<InputIcon*>(field.copyShallow()));
    EXPECT_NE(&copy->caretLine(), &field.caretLine());
    EXPECT_EQ(copy->size(), field.size());
    copy->setText("changed", 0);
    copy->setFocus(1 - focused);
    EXPECT_STREQ(field.text().chars(), "stored \xc3\xa9");
  }
  field.setFocus(0);
}

// After the LabelIcon part: the text, then the caret line, a record of its own when the field
// had no focus.
TEST_F(Field, StoredCaretMustBeTheFieldsOwnLine) {
  InputIcon stored(0, 0, 200, 50, 6);
  stored.setText("t", 0);
  const std::string text = kt::storedText(stored);
  const size_t caret = text.rfind("\"t\"}");
  ASSERT_NE(caret, std::string::npos) << text;
  // Keeps everything up to the text and its closing brace, four characters, so a reference can be
  // put in place of the caret's record.
  const std::string head = text.substr(0, caret + 4);
  const size_t label = text.find(":DrawString.");
  ASSERT_NE(label, std::string::npos);
  const int labelRecord = kt::recordNumberAt(text, label);
  EXPECT_NE(kt::refusedText(head + "@" + std::to_string(labelRecord) + " }"), "") << "the label as caret";
  EXPECT_NE(kt::refusedText(head + "@0 }"), "") << "no caret";
  EXPECT_NE(kt::refusedText(head + "@1 }"), "") << "the field itself";
  // A read failing after a focused field, whose caret it took out of the members, frees it.
  OrderedCltn pair(4);
  auto* focused = new InputIcon(0, 0, 200, 50, 6);
  focused->setFocus(1);
  pair.add(focused);
  pair.add(new InputIcon(0, 60, 200, 50, 6));
  std::string both = kt::storedText(pair);
  pair.deleteContents();
  const size_t lastCaret = both.rfind("\"\"}");
  ASSERT_NE(lastCaret, std::string::npos);
  // The last empty text belongs to the second field. Its caret becomes the nil reference, so
  // reading fails when the first field is already complete.
  EXPECT_NE(kt::refusedText(both.substr(0, lastCaret + 3) + "@0 }}"), "");
  // An older field without a text of its own shows its label's.
  InputIcon labelled(0, 0, 200, 50, 6);
  labelled.setLabel("from label");
  const std::string labelledText = kt::storedText(labelled);
  auto read = kt::readBackText(labelledText);
  ASSERT_TRUE(read);
  EXPECT_STREQ(static_cast<InputIcon&>(*read).text().chars(), "from label");
}

// A handler may close the panel, field and all, on what the field fires: the field touches
// nothing of itself after a pointer event's or an edit's notification when it is gone.
int deleteOwner(Cback& cb) {
  delete cb.owner();
  return 0;
}

TEST_F(Field, AHandlerMayDeleteTheFieldOnWhatItFires) {
  // A row with a reason is sent as a pointer event, and one without as a key press. BackSpace at
  // caret 4 really removes a character, which is needed for InputIconChanged to fire.
  const struct {
    const Symbol* fired;
    const Symbol* reason;
    int key;
  } cases[] = {
      {&InputIconEnter, &DoubleClickGraphic, 0},
      {&InputButtonPress, &UpGraphic, 0},
      {&InputIconChanged, nullptr, 264},  // Backspace
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fired->chars());
    auto* doomed = new InputIcon(10, 10, 200, 50, 6);
    doomed->setText(String("abcdef"), 4);
    doomed->addCallback(*c.fired, deleteOwner, nil);
    if (c.reason != nullptr)
      EXPECT_EQ(panelt::mouse(*doomed, *c.reason, 20, 30, view), 1);
    else
      EXPECT_EQ(keyOn(*doomed, KeyPressGraphic, c.key, 0), 1);
    // The handler has already deleted the field, so doomed is only an address here and must not be
    // dereferenced or deleted again.
    EXPECT_FALSE(validObject(doomed));
  }
}

}  // namespace

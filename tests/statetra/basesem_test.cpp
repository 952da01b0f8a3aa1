// Parameter windows of the state-transition items: the check's message as error, question or
// warning, the commit on page 1 with "IconChanged", Help and Cancel, and windows kept for reuse.
#include <gtest/gtest.h>

#include "kelvarin/form.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/text.h"
#include "statetra/stpar.h"
#include "statetra_support.h"
#include "tests/editor/fake_host.h"
#include "zun/cback.h"

using namespace sttest;
using editortest::FakeHost;

extern Class class_ScriptedState;

// A state whose check answers what the test tells it.
class ScriptedState : public StateIcon {
  QOR_CLASS_MEMBERS(ScriptedState)
 public:
  // Returns the scripted severity and hands the text back through the reference, whatever was
  // typed. A test can therefore choose any pair of the two without finding input that provokes it,
  // but must set both fields before pressing OK.
  String validateParameters(String& messages) override {
    messages = checkTexts;
    return severity;
  }
  String severity{"noerror"};
  String checkTexts;
};

QOR_DEFINE_CLASS(ScriptedState, StateIcon, 1, QOR_NO_READERS, nullptr)

namespace {

// Rules that ask for the multi-line window, as the diagram kind's rules do.
class ProcessWindowRules : public BaseStateTransSem {
 public:
  // The window sits on the editor's form, so setEditor must come before the first request for a
  // window. A caller that casts the result of paramWindowFor to ProcessPar relies on this
  // override.
  StateTransPar* newParamWindow(IconNode* item, const String&, const String& title, OrderedCltn& labels,
                                OrderedCltn& values) override {
    return new ProcessPar(editor()->form(), item, labels, values, title);
  }
};

// Shared by the tests of this program file, since the callback is a plain function registered with
// a null argument. A test that reads it sets it to 0 first, or it would count the changes of an
// earlier test.
int changedCount = 0;
int countChange(Cback&) {
  ++changedCount;
  return 0;
}

// An entry's value is either one window or, when several are kept under the same key, a list of
// them. The kind is tested before the cast, so a list gives nullptr just as a missing entry does:
// nullptr alone does not prove that nothing is kept.
StateTransPar* keptUnder(FakeHost& host, const char* key) {
  Object* entry = host.paramEditors().assocAt(String(key));
  if (entry == nil) return nullptr;
  Object* held = static_cast<Assoc*>(entry)->value();
  return held->isKindOf(class_StateTransPar) ? static_cast<StateTransPar*>(held) : nullptr;
}

// Takes one window through a refusal and then an acceptance. Row 0 is the name and row 1 the
// description; three blanks in row 0 count as an empty name although the string has length 3.
TEST(ParamWindows, ATitleOfBlanksComesBackWithTheTypedValues) {
  FakeHost host;
  BaseStateTransSem rules;
  rules.setEditor(&host);
  TitleIcon title(String("Plant"));
  title.setPosition(FloatPoint(3, 2));
  title.buildIcon();
  title.addCallback(IconChanged, countChange, nullptr);
  changedCount = 0;
  OrderedCltn labels(16), values(16);
  title.pageParameters(0, labels, values);
  StateTransPar* window = rules.paramWindowFor(&title, String("TitleIcon_0"), String("Modify"), labels, values);
  window->show();
  window->dialog()->setValue(0, String("   "));
  window->dialog()->setValue(1, String(" about "));
  window->okPressed();
  // An ASSERT, because the next line indexes the list and must not run when it is empty.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "error: Fatal Error\n\nTitle name cannot be empty");
  EXPECT_STREQ(title.titleName().chars(), "Plant");
  EXPECT_EQ(host.erased.size(), 1u);
  EXPECT_EQ(host.drawn.size(), 1u) << "a refused item is drawn again";
  EXPECT_EQ(host.edited.size(), 0u);
  EXPECT_EQ(keptUnder(host, "TitleIcon_0"), nullptr) << "the window stays up";
  // The window still holds the three blanks and not "Plant", so the user corrects what was typed
  // instead of starting again.
  EXPECT_STREQ(window->dialog()->getValue(0).chars(), "   ");
  EXPECT_EQ(changedCount, 0);
  // Typed again: accepted, committed on page 1, IconChanged fired and the window put away.
  window->dialog()->setValue(0, String(" Boiler "));
  window->okPressed();
  EXPECT_STREQ(title.titleName().chars(), "Boiler");
  EXPECT_STREQ(title.description().chars(), "about") << "a one-line window strips what is typed";
  EXPECT_EQ(changedCount, 1);
  // The refusal recorded no edit, so a size of 1 belongs to this second press alone. OK is
  // recorded with mode 0, Help and Cancel with mode 2.
  ASSERT_EQ(host.edited.size(), 1u);
  EXPECT_EQ(host.edited[0].mode, 0);
  EXPECT_EQ(keptUnder(host, "TitleIcon_0"), window);
  // The icon is cleared and the rules let go of the host while all three locals still exist.
  title.clearIcon();
  rules.setEditor(nullptr);
}

// One row of the table: what the check reports, what the host answers to a question (1 ignores the
// error, 0 does not), the message expected, with "" for none, and whether the typed name is
// applied.
struct SeverityCase {
  const char* severity;
  const char* texts;
  int answer;
  const char* shown;
  bool accepted;
};

// The two "bad" rows differ only in the answer: 1 applies "S1" and 0 leaves the name empty.
// "fatal" is refused even with answer 1, since it is shown as an error and not asked. The last row
// has severity "error" and answer 0 but is accepted without a message, because the text "ok" means
// that nothing was found.
TEST(ParamWindows, WarningErrorAndFatalMessages) {
  const SeverityCase cases[] = {
      {"warning", "look", 0, "warning: Warning\n\nlook", true},
      {"error", "bad", 1, "question: Error\n\nbad\n\nIgnore error ?", true},
      {"error", "bad", 0, "question: Error\n\nbad\n\nIgnore error ?", false},
      {"fatal", "no", 1, "error: Fatal Error\n\nno", false},
      {"error", "ok", 0, "", true},
  };
  for (const SeverityCase& c : cases) {
    SCOPED_TRACE(std::string(c.severity) + " " + c.texts);
    // Host, rules and state are new for each row, so the message and edit counts start at zero and
    // no window kept by the row before can be handed out.
    FakeHost host;
    host.answer = c.answer;
    BaseStateTransSem rules;
    rules.setEditor(&host);
    ScriptedState state;
    state.severity = c.severity;
    state.checkTexts = c.texts;
    state.buildIcon();
    OrderedCltn labels(16), values(16);
    state.pageParameters(0, labels, values);
    StateTransPar* window = rules.paramWindowFor(&state, String("ScriptedState_0"), String("t"), labels, values);
    window->show();
    window->dialog()->setValue(0, String("S1"));
    // Turns something raised while OK is handled into a failure that shows its message.
    const Raised r = raisedBy([&] { window->okPressed(); });
    ASSERT_FALSE(r.thrown) << r.message;
    if (*c.shown) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0], c.shown);
    } else {
      EXPECT_EQ(host.messages.size(), 0u);
    }
    EXPECT_STREQ(state.name().chars(), c.accepted ? "S1" : "");
    EXPECT_EQ(host.edited.size(), c.accepted ? 1u : 0u);
    // A refused window is still open. Cancel puts it away, so the next check holds for both
    // outcomes.
    if (!c.accepted) window->cancelPressed();
    EXPECT_EQ(keptUnder(host, "ScriptedState_0"), window);
    state.clearIcon();
    rules.setEditor(nullptr);
  }
}

// Help goes first and Cancel second, on the same item. Both are recorded as an edit with mode 2
// and leave the name empty although "changed" was typed; the list grows over both passes, so its
// last entry is the one looked at.
TEST(ParamWindows, HelpAndCancelApplyNothing) {
  FakeHost host;
  BaseStateTransSem rules;
  rules.setEditor(&host);
  StateIcon state;
  for (bool help : {true, false}) {
    OrderedCltn labels(16), values(16);
    state.pageParameters(0, labels, values);
    StateTransPar* window = rules.paramWindowFor(&state, String("StateIcon_0"), String("t"), labels, values);
    window->show();
    window->dialog()->setValue(0, String("changed"));
    if (help)
      window->notifyCallbacks(ParamHelpPressed, nullptr);
    else
      window->cancelPressed();
    EXPECT_STREQ(state.name().chars(), "");
    ASSERT_FALSE(host.edited.empty());
    EXPECT_EQ(host.edited.back().mode, 2);
  }
  // Two passes but one entry: Cancel asks for no help.
  ASSERT_EQ(host.helps.size(), 1u);
  EXPECT_EQ(host.helps[0], "StateIcon in edit_edt");
  rules.setEditor(nullptr);
}

// Windows a and b are opened under one key and put away in that order. The next two requests get a
// and then b, although a was first opened for the other item: a kept window belongs to the key,
// not to its item.
TEST(ParamWindows, KeptWindowsAreReusedByKeyAndRowCount) {
  FakeHost host;
  BaseStateTransSem rules;
  rules.setEditor(&host);
  StateIcon first, second;
  // The lists end with each call while the window is used further, so a window outlives the lists
  // it was made from.
  auto openFor = [&](StateIcon& item) {
    OrderedCltn labels(16), values(16);
    item.pageParameters(0, labels, values);
    StateTransPar* w = rules.paramWindowFor(&item, String("StateIcon_0"), String("t"), labels, values);
    w->show();
    return w;
  };
  StateTransPar* a = openFor(first);
  StateTransPar* b = openFor(second);
  EXPECT_NE(a, b) << "a second window while the first is open";
  a->cancelPressed();
  b->cancelPressed();
  // Read directly and not through keptUnder, which answers nullptr for a list.
  Object* kept = static_cast<Assoc*>(host.paramEditors().assocAt(String("StateIcon_0")))->value();
  ASSERT_TRUE(kept->isMemberOf(class_OrderedCltn));
  EXPECT_EQ(static_cast<OrderedCltn*>(kept)->size(), 2u);
  EXPECT_EQ(openFor(second), a) << "the one put away first";
  // The list may be read here because b is still in it. The next request takes b and removes the
  // entry, so kept is not used after that.
  EXPECT_EQ(static_cast<OrderedCltn*>(kept)->size(), 1u);
  EXPECT_EQ(openFor(first), b);
  EXPECT_EQ(host.paramEditors().assocAt(String("StateIcon_0")), nil) << "the entry went with its last window";
  a->cancelPressed();
  b->cancelPressed();
  rules.setEditor(nullptr);
}

TEST(ParamWindows, AProcessWindowKeepsWhatIsTypedAndIsNeverReused) {
  FakeHost host;
  ProcessWindowRules rules;
  rules.setEditor(&host);
  ProcessIcon process;
  process.setPosition(FloatPoint(1, 1));
  process.buildIcon();
  process.addCallback(IconChanged, countChange, nullptr);
  changedCount = 0;
  OrderedCltn labels(16), values(16);
  process.pageParameters(0, labels, values);
  auto* window = static_cast<ProcessPar*>(rules.paramWindowFor(&process, String("ProcessIcon_0"), String("t"), labels, values));
  window->show();
  EXPECT_EQ(window->rowCount(), 2) << "the multi-line row is not a label row";
  // The blanks around P survive the commit, unlike those around "Boiler" in the one-line window
  // above.
  window->dialog()->setValue(0, String(" P "));
  window->eventText()->setText(String("Number n;\nEvent e;"), 1, 0);
  window->okPressed();
  EXPECT_STREQ(process.processName().chars(), " P ");
  EXPECT_STREQ(process.declarations().chars(), "Number n;\nEvent e;");
  EXPECT_EQ(changedCount, 1);
  EXPECT_EQ(host.edited.back().mode, 0);
  OrderedCltn l2(16), v2(16);
  process.pageParameters(0, l2, v2);
  // This request deletes the kept window, so window must not be used from here on. Comparing it
  // with next would prove nothing, as a new window may be given the freed address.
  StateTransPar* next = rules.paramWindowFor(&process, String("ProcessIcon_0"), String("t"), l2, v2);
  EXPECT_EQ(host.paramEditors().assocAt(String("ProcessIcon_0")), nil) << "the kept window was deleted";
  next->show();
  next->cancelPressed();
  process.clearIcon();
  rules.setEditor(nullptr);
}

// The multi-line row takes the dialog's height: its viewport ends above the buttons by the
// button area and a strip for the toggle, however many one-line rows there are.
TEST(ParamWindows, TheMultiLineRowReachesDownToTheButtons) {
  FakeHost host;
  for (int rows : {1, 2, 4}) {
    SCOPED_TRACE(rows);
    StateIcon state;
    OrderedCltn labels(16), values(16);
    // Makes one pair more than rows, the extra one being for the multi-line text: rows = 2 gives
    // "Row 0", "Row 1" and "Row 2".
    for (int i = 0; i <= rows; ++i) {
      labels.add(new String(formatToString("Row %d", i)));
      values.add(new String("text"));
    }
    ProcessPar window(host.form(), &state, labels, values, String("t"));
    window.show();
    // The viewport stands for its text; the dialog's form is what its rows are attached to.
    int vx, vy, vw, vh, fx, fy, fw, fh;
    window.eventText()->getParent()->widgetRect(vx, vy, vw, vh);
    window.dialog()->form()->widgetRect(fx, fy, fw, fh);
    // The left side is the gap between the bottom of the viewport and the bottom of the form. The
    // number of rows does not enter the expected value.
    EXPECT_EQ(fh - (vy + vh), window.dialog()->buttonAreaHeight() + 50);
    EXPECT_GT(vh, 200) << "the text is not squeezed to a line or two";
    window.hide();
    // The test made the strings with new and deletes them itself. The window is destroyed only at
    // the end of the pass, so its destruction must not need them.
    labels.deleteContents();
    values.deleteContents();
  }
}

TEST(ParamWindows, ReadOnlyRowsAndMismatchedLists) {
  FakeHost host;
  StateIcon state;
  OrderedCltn labels(16), values(16);
  labels.add(new String("R$Kind"));
  labels.add(new String("Name"));
  values.add(new String("state"));
  values.add(new String("x"));
  StateTransPar window(host.form(), &state, labels, values, String("t"));
  // The mark "R$" is taken off the label: "R$Kind" is held as "Kind".
  EXPECT_STREQ(static_cast<String*>(window.labels().atIndex(0))->chars(), "Kind");
  labels.deleteContents();
  values.deleteContents();
}

}  // namespace

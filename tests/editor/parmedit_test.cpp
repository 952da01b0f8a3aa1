// Parameter windows: OK writes the fields into the icon's own Strings, Cancel leaves them, the
// check box chooses how OK ends, Help keeps the window up, an idle window is loaded for the next
// icon of its class, and the rules object reuses idle windows in the order they were closed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/classarc.h"
#include "editor/iconarc.h"
#include "editor/linkparm.h"
#include "editor/parmedit.h"
#include "editor/semantic.h"
#include "editor_support.h"
#include "fake_host.h"
#include "kelvarin/command.h"
#include "kelvarin/formdial.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/togglebt.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/object.h"

using namespace editortest;

namespace {

// The reasons fired on a parameter editor, in order.
struct Fired : Object {
  std::vector<std::string> reasons;
  int record(Cback& cb) {
    reasons.push_back(cb.reason().chars());
    return 0;
  }
  void listenTo(ParamEditor* editor) {
    for (const Symbol* r : {&ParamCancelPressed, &ParamConfirmPressed, &ParamCommentPressed, &ParamHelpPressed})
      editor->addCallback(*r, static_cast<CbackMemberFn>(&Fired::record), this, nil);
  }
  const Class* isA() const override { return &class_Object; }
};

// Clicks one of the dialog's buttons, with the dialog brought above the other dialogs.
void press(ParamEditor* editor, CppCommand* (FormDialog::*button)() const) {
  FormDialog* dialog = editor->dialog();
  SetWindowPos(dialog->dialogWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  wintest::click((dialog->*button)()->getHWnd(), 5, 5);
  wintest::runUntilIdle();
}

const auto ok = &FormDialog::okButton;
const auto cancel = &FormDialog::cancelButton;
const auto help = &FormDialog::helpButton;

// A node kind with two parameter rows whose labels come from its name; it never shows its entry
// as its label.
struct TwoRows : IconNode {
  std::string first = "speed", second = "mode";
  std::vector<std::string> taken;
  void getParameters(OrderedCltn& labels, OrderedCltn& values) override {
    labels.add(new String((std::string("Speed of ") + name()->chars()).c_str()));
    labels.add(new String("Mode"));
    values.add(new String(first.c_str()));
    values.add(new String(second.c_str()));
  }
  void setParameters(OrderedCltn& labels, OrderedCltn& values) override {
    taken.clear();
    for (unsigned i = 0; i < values.size(); ++i)
      taken.push_back(static_cast<String*>(values.atIndex(static_cast<int>(i)))->chars());
    values.deleteContents();
    labels.deleteContents();
  }
  int canUseAsLabel() override { return 0; }
};

struct Lists {
  OrderedCltn labels, values;
  Lists(std::vector<const char*> l, std::vector<const char*> v) {
    for (const char* t : l) labels.add(new String(t));
    for (const char* t : v) values.add(new String(t));
  }
  ~Lists() {
    labels.deleteContents();
    values.deleteContents();
  }
};

class ParamWindows : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ("", err_.text()); }
  ErrorStreamCapture err_;
  std::unique_ptr<FakeHost> ownHost_{new FakeHost()};
  FakeHost& host_ = *ownHost_;
};

}  // namespace

TEST_F(ParamWindows, OkWritesTheFieldsInPlaceAndCancelLeavesThem) {
  IconNode node;
  node.buildComment();  // the node already shows its entry: the check box starts set
  Lists lists({"Width", "Height"}, {"3", "4"});
  String* width = static_cast<String*>(lists.values.atIndex(0));
  std::unique_ptr<ParamEditor> editor(
      new ParamEditor(host_.form(), &node, lists.labels, lists.values, String("Modify Parameters of Node")));
  ASSERT_EQ(2, editor->labelCount());
  ASSERT_EQ(2, editor->valueCount());
  EXPECT_EQ(width, editor->values().atIndex(0)) << "the editor holds the caller's Strings";
  ASSERT_NE(nullptr, editor->labelToggle());
  EXPECT_TRUE(editor->labelToggle()->isSet());
  Fired fired;
  fired.listenTo(editor.get());

  editor->show();
  editor->dialog()->setValue(0, String("12"));
  press(editor.get(), cancel);
  EXPECT_STREQ("3", width->chars());
  press(editor.get(), help);
  editor->labelToggle()->setState(0);
  press(editor.get(), ok);
  EXPECT_STREQ("12", width->chars());
  EXPECT_STREQ("4", static_cast<String*>(lists.values.atIndex(1))->chars());
  editor->labelToggle()->setState(1);
  press(editor.get(), ok);
  EXPECT_EQ((std::vector<std::string>{"ParamCancelPressed", "ParamHelpPressed", "ParamConfirmPressed",
                                      "ParamCommentPressed"}),
            fired.reasons);

  editor->hide();
  editor->dialog()->notifyCallbacks(OkButtonPressed, nullptr);
  EXPECT_EQ(4u, fired.reasons.size()) << "a hidden window's buttons fire nothing";
  editor->clear();
  EXPECT_EQ(0, editor->valueCount());
  EXPECT_EQ(nullptr, editor->icon());
}

TEST_F(ParamWindows, LoadingFillsTheSameRowsAndChecksTheRowCounts) {
  IconNode shown, bare;
  shown.buildComment();
  Lists first({"Label"}, {"one"});
  std::unique_ptr<ParamEditor> editor(new ParamEditor(host_.form(), &shown, first.labels, first.values, String("t")));
  Lists second({"Name"}, {"two"});
  EXPECT_TRUE(mentions(raisedBy([&] { editor->load(&bare, second.labels, second.values); }),
                       "labels.isEmpty() && values.isEmpty()"));
  editor->clear();
  editor->load(&bare, second.labels, second.values);
  EXPECT_EQ(&bare, editor->icon());
  EXPECT_STREQ("two", editor->dialog()->getValue(0).chars());
  EXPECT_FALSE(editor->labelToggle()->isSet()) << "the check box follows the new icon";

  Lists tooMany({"a", "b"}, {"1", "2"});
  editor->clear();
  EXPECT_TRUE(mentions(raisedBy([&] { editor->load(&bare, tooMany.labels, tooMany.values); }),
                       "labels.size() == labSz"));
  Lists fewerValues({"a"}, {});
  editor->clear();
  EXPECT_TRUE(mentions(raisedBy([&] { editor->load(&bare, fewerValues.labels, fewerValues.values); }),
                       "values.size() == valSz"));

  // An icon that cannot show its entry as label gets no check box.
  IconArc link;
  Lists plain({"x"}, {"y"});
  ParamEditor noToggle(host_.form(), &link, plain.labels, plain.values, String("t"));
  EXPECT_EQ(nullptr, noToggle.labelToggle());
  std::ostringstream out;
  EXPECT_EQ(ILLEGALMETHOD, raisedBy([&] { noToggle.storer(out); }).code);
}

TEST_F(ParamWindows, TheRulesObjectReusesClosedWindowsInTheOrderTheyWereClosed) {
  Semantic rules;
  rules.setEditor(&host_);
  TwoRows a, b, c, d;
  for (auto* n : {&a, &b, &c, &d}) n->setX(3);
  a.setName(String("a"));
  b.setName(String("b"));
  c.setName(String("c"));
  d.setName(String("d"));

  ParamEditor* first = rules.paramEditorFor(&c, c.isA(), String("x"));
  ParamEditor* second = rules.paramEditorFor(&d, d.isA(), String("y"));
  ASSERT_NE(first, second);
  first->show();
  second->show();
  first->dialog()->setValue(0, String("fast"));
  press(first, ok);
  press(second, cancel);
  ASSERT_EQ(2u, host_.edited.size());
  EXPECT_EQ(&c, host_.edited[0].icon);
  EXPECT_EQ(0, host_.edited[0].mode);
  EXPECT_EQ((std::vector<std::string>{"fast", "mode"}), c.taken);
  EXPECT_EQ(&d, host_.edited[1].icon);
  EXPECT_EQ(2, host_.edited[1].mode);
  EXPECT_EQ((std::vector<std::string>{"speed", "mode"}), d.taken) << "Cancel still hands the lists back";
  EXPECT_EQ((std::vector<IconNode*>{&c, &d}), host_.erased) << "placed nodes are erased before they change";

  // The two idle windows come back oldest first, loaded for the new nodes; then the class has none.
  ASSERT_EQ(1, rules.editParameters(&a, String("Modify Parameters of A")));
  EXPECT_EQ(&a, first->icon());
  EXPECT_STREQ("Speed of a", static_cast<String*>(first->labels().atIndex(0))->chars());
  EXPECT_EQ(second, rules.paramEditorFor(&b, b.isA(), String("again")));
  EXPECT_FALSE(host_.paramEditors().includesKey(*a.isA()));

  // Help leaves the window up with its callbacks and out of the idle list.
  press(first, help);
  ASSERT_EQ(1u, host_.helps.size());
  EXPECT_NE(std::string::npos, host_.helps[0].find(" in edit_edt")) << host_.helps[0];
  EXPECT_FALSE(host_.paramEditors().includesKey(*a.isA()));
  press(first, ok);
  EXPECT_EQ(3u, host_.edited.size());
  EXPECT_EQ(&a, host_.edited[2].icon);
  second->dialog()->notifyCallbacks(OkButtonPressed, nullptr);
  EXPECT_EQ(3u, host_.edited.size()) << "a window loaded but not shown fires nothing";
  second->show();
  press(second, ok);
  EXPECT_EQ(4u, host_.edited.size());
  EXPECT_TRUE(host_.paramEditors().includesKey(*a.isA()));
}

TEST_F(ParamWindows, NothingToEditShowsNothing) {
  Semantic rules;
  rules.setEditor(&host_);
  IconArc link;  // a plain link has no parameters
  EXPECT_EQ(nullptr, rules.paramEditorFor(&link, link.isA(), String("t")));
  EXPECT_EQ(0, rules.editParameters(&link, String("t")));
}

// A copy edits the same Strings without a window of its own: deleting it leaves the original's
// window and the registry of live objects as they were.
TEST_F(ParamWindows, ACopyHasNoWindowAndLeavesTheLiveCountAsItWas) {
  IconNode node;
  ClassArc link;
  Lists lists({"Name"}, {"first"});
  const struct {
    const char* name;
    std::function<ParamEditor*()> make;
  } kinds[] = {
      {"ParamEditor",
       [&] { return new ParamEditor(host_.form(), &node, lists.labels, lists.values, String("Parameters")); }},
      {"LinkParamEdt",
       [&] { return new LinkParamEdt(host_.form(), &link, lists.labels, lists.values, String("Link")); }},
  };
  for (const auto& kind : kinds) {
    std::unique_ptr<ParamEditor> editor(kind.make());
    ASSERT_NE(nullptr, editor->dialog()) << kind.name;
    for (bool deep : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (deep ? " deep copy" : " shallow copy"));
      const size_t live = liveObjectPages.markers();
      auto* copy = static_cast<ParamEditor*>(deep ? editor->deepCopy() : editor->copyShallow());
      EXPECT_EQ(nullptr, copy->dialog());
      EXPECT_EQ(editor->icon(), copy->icon());
      ASSERT_EQ(1, copy->valueCount());
      delete copy;
      // One marker too many unregistered would make live objects of the same page look deleted.
      EXPECT_EQ(live, liveObjectPages.markers());
      editor->show();
      editor->hide();
    }
  }
}

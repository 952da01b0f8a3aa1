// ParamDialog: the row shapes and their placement, reading and writing fields by position, and the
// refusals.
#include "kelvarin/paramdia.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/label.h"
#include "kelvarin/text.h"
#include "kelvarin_fixture.h"
#include "zun/error.h"
#include "zun/integer.h"

namespace kt {
namespace {

using Texts = std::vector<std::string>;

// The elements are cast without a check, so the list must hold Strings and nothing else. The texts
// come back as copies, which stay valid after the caller deletes the list's contents.
Texts textsOf(const OrderedCltn& list) {
  Texts out;
  for (unsigned i = 0; i < list.size(); ++i) out.push_back(static_cast<String*>(list.atIndex(static_cast<int>(i)))->chars());
  return out;
}

// A list of new Strings, deleted with the list.
struct Strings : OrderedCltn {
  explicit Strings(const Texts& texts) {
    for (const std::string& t : texts) add(new String(t.c_str()));
  }
  // The base list leaves its elements alone, so they are freed here; a String owned by something
  // else must not be added.
  ~Strings() override { deleteContents(); }
};

class ParamDialogs : public ::testing::Test {
 protected:
  void TearDown() override {
    delete top_;
    EXPECT_EQ(err_.text(), "") << "nothing on the error stream";
  }

  // Builds a dialog in the order addFields, createButtons, manage, so that the row widgets come
  // before the buttons among the children. With managed false it stops short of the first show,
  // for a test that needs the sizes from before it. The caller deletes the dialog.
  ParamDialog* make(const Texts& labels, const Texts& values, bool managed = true) {
    ParamDialog* dialog = new ParamDialog(top_, "Parameters");
    // Both lists are destroyed on return, while the tests go on reading labels and values from the
    // dialog, so addFields must not hold on to these String objects.
    Strings l(labels), v(values);
    dialog->addFields(l, v);
    dialog->createButtons(1);
    if (managed) dialog->manage();
    return dialog;
  }
  static Texts names(OrderedCltn& widgets) {
    Texts out;
    for (unsigned i = 0; i < widgets.size(); ++i)
      out.push_back(static_cast<CppWidget*>(widgets.atIndex(static_cast<int>(i)))->getName());
    return out;
  }
  static Rect at(OrderedCltn& widgets, int i) { return rectOf(static_cast<CppWidget*>(widgets.atIndex(i))); }
  static CppText* field(ParamDialog* dialog, int i) {
    return static_cast<CppText*>(dialog->getValWidgets().atIndex(i));
  }
  // The pixels of the control painted in the selection's colour.
  static int highlighted(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += wintest::pixel(control, x, y) == GetSysColor(COLOR_HIGHLIGHT);
    return n;
  }

  // Declared before top_ and so constructed first: the capture is in place by the time the window
  // is created.
  ErrCapture err_;
  CppTopLevel* top_ = new CppTopLevel("parameter tests");
};

TEST_F(ParamDialogs, LabelsAloneGiveRowsOfEmptyFields) {
  ParamDialog* dialog = new ParamDialog(top_, "Parameters");
  Strings labels({"Name", "Period"});
  dialog->addFields(labels);
  dialog->createButtons(1);
  dialog->manage();
  EXPECT_EQ(names(dialog->getLabWidgets()), (Texts{"Label0", "Label1"}));
  EXPECT_EQ(names(dialog->getValWidgets()), (Texts{"Text0", "Text1"}));
  // An empty list is accepted and filled with one String for each field. The caller owns them,
  // hence the deleteContents below.
  OrderedCltn values;
  dialog->getValues(values);
  EXPECT_EQ(textsOf(values), (Texts{"", ""}));
  values.deleteContents();
  // Rows: labels at the left, 8 below the widget above; fields after the widest label.
  const int w = dialog->labelWidth();
  EXPECT_EQ(w, std::max(at(dialog->getLabWidgets(), 0).width, at(dialog->getLabWidgets(), 1).width));
  EXPECT_EQ(at(dialog->getLabWidgets(), 0).x, 4);
  EXPECT_EQ(at(dialog->getLabWidgets(), 0).y, 8);
  const Rect first = at(dialog->getValWidgets(), 0);
  // The label starts at 4 and is at most w wide, and 4 more separate it from the field: with w =
  // 50 the field starts at 58.
  EXPECT_EQ(first.x, w + 8);
  EXPECT_EQ(first.y, 4);
  // A label sits 4 lower than its field. If the first field is 20 high it ends at 24, so the
  // second label starts at 32 and the second field at 28.
  EXPECT_EQ(at(dialog->getLabWidgets(), 1).y, first.y + first.height + 8);
  EXPECT_EQ(at(dialog->getValWidgets(), 1).y, first.y + first.height + 4);
  EXPECT_EQ(dialog->lastValueWidget(), dialog->getValWidgets().atIndex(1));
  // The first field takes the focus: the row widgets come before the buttons.
  EXPECT_EQ(dialog->child(0), dialog->getLabWidgets().atIndex(0));
  delete dialog;
}

TEST_F(ParamDialogs, AHeadingStandsAboveTheRows) {
  // One label more than there are values makes label 0 the heading, and values 0 and 1 belong to
  // labels 1 and 2.
  ParamDialog* dialog = make({"Process", "Name", "Period"}, {"p1", "10"});
  OrderedCltn& labels = dialog->getLabWidgets();
  EXPECT_EQ(names(labels), (Texts{"Label0", "Label1", "Label2"}));
  // The heading is left out of the width, so a long title does not push the fields to the right.
  EXPECT_EQ(dialog->labelWidth(), std::max(at(labels, 1).width, at(labels, 2).width));
  const LONG headingAlign = GetWindowLongA(static_cast<CppWidget*>(labels.atIndex(0))->getHWnd(), GWL_STYLE) & 3;
  EXPECT_EQ(headingAlign, SS_CENTER);
  EXPECT_EQ(GetWindowLongA(static_cast<CppWidget*>(labels.atIndex(1))->getHWnd(), GWL_STYLE) & 3, SS_LEFT);
  const Rect heading = at(labels, 0);
  EXPECT_EQ(heading.y, 4);
  EXPECT_EQ(at(labels, 1).y, heading.y + heading.height + 8);
  EXPECT_EQ(at(dialog->getValWidgets(), 0).y, heading.y + heading.height + 4);
  EXPECT_EQ(at(dialog->getValWidgets(), 0).x, dialog->labelWidth() + 8);
  EXPECT_STREQ(dialog->getValue(0).chars(), "p1");
  EXPECT_EQ(dialog->getValueAsInt(1), 10);
  delete dialog;
}

TEST_F(ParamDialogs, ALoneHeadingStandsOverAColumnOfFields) {
  ParamDialog* dialog = make({"Events"}, {"a", "b", "c"}, false);
  OrderedCltn& fields = dialog->getValWidgets();
  ASSERT_EQ(fields.size(), 3u);
  // Centred over the fields' own width; the first show then stretches the fields.
  const int fieldWidth = at(fields, 0).width;
  dialog->manage();
  const Rect heading = at(dialog->getLabWidgets(), 0);
  EXPECT_EQ(heading.y, 4);
  // With fields 100 wide and a heading of 40 the heading starts at 30. One of 110 would give -5,
  // and the margin of 4 is used instead.
  EXPECT_EQ(heading.x, std::max(4, (fieldWidth - heading.width) / 2));
  int above = heading.y + heading.height;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(at(fields, k).x, 4) << k;
    EXPECT_EQ(at(fields, k).y, above + 4) << k;
    above = at(fields, k).y + at(fields, k).height;
  }
  OrderedCltn values;
  dialog->getValues(values);
  EXPECT_EQ(textsOf(values), (Texts{"a", "b", "c"}));
  values.deleteContents();
  delete dialog;
}

// The fields reach the right edge when the dialog first shows, and a resize to the same size
// changes nothing: the first layout is the one a resize gives.
TEST_F(ParamDialogs, FieldsReachTheRightEdgeFromTheFirstShow) {
  struct Case {
    const char* what;
    Texts labels, values;
  };
  const std::vector<Case> cases{
      {"rows", {"Name", "Period of the timer"}, {"door_con", "10"}},
      {"a heading over rows", {"Timers", "Name", "Period"}, {"door_con", "10"}},
      {"a column under a heading", {"Events"}, {"open", "close"}},
  };
  for (const Case& c : cases) {
    ParamDialog* dialog = make(c.labels, c.values);
    const int formWidth = rectOf(dialog->form()).width;
    OrderedCltn& fields = dialog->getValWidgets();
    std::vector<Rect> first;
    for (unsigned k = 0; k < fields.size(); ++k) {
      first.push_back(at(fields, static_cast<int>(k)));
      EXPECT_EQ(first.back().x + first.back().width, formWidth - 4) << c.what << " field " << k;
    }
    RECT window{};
    GetWindowRect(dialog->dialogWindow(), &window);
    // One pixel wider and back again makes two real size changes; asking for the present size
    // alone might cause no layout at all.
    wintest::resizeWindow(dialog->dialogWindow(), window.right - window.left + 1, window.bottom - window.top);
    drain();
    wintest::resizeWindow(dialog->dialogWindow(), window.right - window.left, window.bottom - window.top);
    drain();
    for (unsigned k = 0; k < fields.size(); ++k)
      EXPECT_EQ(at(fields, static_cast<int>(k)), first[k]) << c.what << " field " << k;
    delete dialog;
  }
}

TEST_F(ParamDialogs, FieldsAreReadAndWrittenByPosition) {
  ParamDialog* dialog = make({"Name", "Period", "Rate"}, {"idle", "2.9", "abc"});
  struct Case {
    int index;
    double asDouble;
    int asInt;
  };
  // Text that is not a number reads as 0, and a fraction is cut off: "2.9" gives 2, and below
  // "-7.5" gives -7, not -8.
  for (const Case& c : {Case{1, 2.9, 2}, Case{2, 0.0, 0}}) {
    EXPECT_DOUBLE_EQ(dialog->getValueAsDouble(c.index), c.asDouble);
    EXPECT_EQ(dialog->getValueAsInt(c.index), c.asInt);
  }
  dialog->setValue(2, String("-7.5"));
  EXPECT_EQ(dialog->getValueAsInt(2), -7);
  // Far outside the range of int, where a plain conversion from double is undefined, the value
  // stops at the nearest limit.
  for (const char* huge : {"1e20", "-1e20"}) {
    dialog->setValue(2, String(huge));
    EXPECT_EQ(dialog->getValueAsInt(2), huge[0] == '-' ? INT_MIN : INT_MAX) << huge;
  }
  dialog->setValue(0, String("running"));
  // A list that is not empty must have as many elements as there are fields. The placeholders give
  // way to the field texts, and "-1e20" comes back as written: reading it as an int did not alter
  // the field.
  Strings values({"x", "y", "z"});
  dialog->getValues(values);
  EXPECT_EQ(textsOf(values), (Texts{"running", "2.9", "-1e20"}));
  dialog->setLabel(1, String("Interval"));
  EXPECT_STREQ(static_cast<CppLabel*>(dialog->getLabWidgets().atIndex(1))->getLabel().chars(), "Interval");
  // Every field is editable: typed text arrives.
  dialog->popupDialog(2);
  drain();
  ASSERT_EQ(GetFocus(), static_cast<CppWidget*>(dialog->getValWidgets().atIndex(0))->getHWnd());
  wintest::typeText("!");
  drain();
  EXPECT_NE(std::string(dialog->getValue(0).chars()).find('!'), std::string::npos) << dialog->getValue(0).chars();
  dialog->popdownDialog(2);
  delete dialog;
}

TEST_F(ParamDialogs, OnlyTheFieldWithTheKeyboardShowsItsSelection) {
  ParamDialog* dialog = make({"Name", "Width", "Height"}, {"eqbar", "100", "50"});
  std::vector<CppText*> texts{field(dialog, 0), field(dialog, 1), field(dialog, 2), new CppText(dialog, "Events", 1)};
  // The text of several lines goes below the fields, in room made for it above the buttons.
  Rect box = rectOf(dialog), below = rectOf(texts[2]);
  // The 60 added hold a gap of 10, the text's 40 and 10 more below it.
  dialog->resize(box.width, box.height + 60);
  SetWindowPos(texts[3]->getHWnd(), nullptr, below.x, below.y + below.height + 10, below.width, 40, SWP_NOZORDER);
  texts[3]->setText(String("start\nstop"), 1, 0);
  for (CppText* text : texts) text->setSelection(0, 3);
  dialog->popupDialog(2);
  for (size_t keys = 0; keys < texts.size(); ++keys) {
    texts[keys]->setFocus();
    drain();
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(highlighted(texts[i]->getHWnd()) > 0, i == keys) << "keys in " << keys << ", text " << i;
  }
  dialog->popdownDialog(2);
  delete dialog;
}

TEST_F(ParamDialogs, AReactivatedDialogGivesTheKeysBackToTheFieldThatHadThem) {
  ParamDialog* dialog = make({"Name", "MinValue", "MaxValue"}, {"eqbar", "50", "5"});
  const HWND name = field(dialog, 0)->getHWnd(), maxValue = field(dialog, 2)->getHWnd();
  dialog->popupDialog(2);
  drain();
  ASSERT_EQ(GetFocus(), name) << "an opening starts at the first field";
  struct Case {
    const char* what;
    HWND elsewhere;
  };
  for (const Case& c : {Case{"another program", nullptr}, Case{"the main window", top_->getHWnd()}}) {
    field(dialog, 2)->setFocus();
    // An empty selection at 1 is a caret after the "5". The first round makes "5" into "50", the
    // second "500". Had the return selected the whole text, the digit would have replaced it, and
    // had the first field taken the focus, "eqbar" would have changed.
    SendMessageA(maxValue, EM_SETSEL, 1, 1);
    SetActiveWindow(c.elsewhere);
    drain();
    SetActiveWindow(dialog->dialogWindow());
    drain();
    EXPECT_EQ(GetFocus(), maxValue) << c.what;
    // The caret where the user left it: typing goes in after the first digit.
    wintest::typeText("0");
    drain();
  }
  EXPECT_STREQ(dialog->getValue(0).chars(), "eqbar");
  EXPECT_STREQ(dialog->getValue(2).chars(), "500");
  dialog->popdownDialog(2);
  dialog->popupDialog(2);
  drain();
  EXPECT_EQ(GetFocus(), name) << "opened again, the dialog starts at its first field";
  dialog->popdownDialog(2);
  delete dialog;
}

TEST_F(ParamDialogs, RefusalsNameTheFailedCondition) {
  ParamDialog* dialog = make({"Name", "Period"}, {"a", "b"});
  // Runs the call and returns the text of the exception. It is thrown as a pointer, so the handler
  // owns it, and the text is copied before the delete.
  const auto refused = [](auto f) {
    try {
      f();
    } catch (QorException* e) {
      const std::string text = e->text();
      delete e;
      return text;
    }
    return std::string("nothing raised");
  };
  Strings two({"a", "b"}), three({"a", "b", "c"}), none({});
  struct Case {
    std::function<void()> act;
    const char* condition;
  };
  // Two labels with three values fit none of the allowed shapes: a lone label, no values, equal
  // counts, or one label more than values. Index 2 is the first past the two fields.
  const std::vector<Case> cases{
      {[&] { dialog->getValues(three); }, "valWidgets.size() == sz"},
      {[&] { dialog->getValue(2); }, "index >= 0 && index < valWidgets.size()"},
      {[&] { dialog->getValue(-1); }, "index >= 0 && index < valWidgets.size()"},
      {[&] { dialog->setValue(2, String("x")); }, "i >= 0 && i < valWidgets.size()"},
      {[&] { dialog->setLabel(2, String("x")); }, "i >= 0 && i < labWidgets.size()"},
      {[&] { dialog->addFields(none); }, "labels.size() > 0"},
      {[&] { dialog->addFields(none, two); }, "labSz > 0"},
      {[&] { dialog->addFields(two, three); }, "labSz == 1 || valSz == 0 || labSz == valSz || labSz == valSz + 1"},
  };
  for (const Case& c : cases) {
    const std::string text = refused(c.act);
    EXPECT_NE(text.find(std::string("\"") + c.condition + "\""), std::string::npos) << text;
  }
  Integer number(3);
  OrderedCltn mixed;
  mixed.add(&number);
  EXPECT_EQ(raisedCode([&] { dialog->addFields(mixed); }), CASTBADCL);
  // A dialog cannot be made blank from its class alone. The delete would matter only if create()
  // did return an object.
  EXPECT_EQ(raisedCode([] { delete class_ParamDialog.create(); }), ILLEGALMETHOD);
  delete dialog;
}

}  // namespace
}  // namespace kt

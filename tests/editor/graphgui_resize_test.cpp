// The resize dialog: requested against applied steps, Apply and Reset, the scroll bars' steps, the
// limits that keep every size at least 1, and the dialog's own loop.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/formdial.h"
#include "kelvarin/loop.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/text.h"
#include "tests/editor/graphedt_support.h"
#include "tests/editor/graphgui_support.h"
#include "zun/error.h"
#include "zun/float.h"
#include "zun/integer.h"

namespace graphguitest {
namespace {

// The icon the editor would resize: its cells and text size, changed by the amounts answered.
struct Icon {
  int width = 4;
  int height = 3;
  // At this size a font step is 0.5, a twentieth, so two steps up give 11 and the lowest size the
  // dialog can reach is 0.5.
  double fontSize = 10;
};

// A function static, because resizeIcon is registered as a plain function and has no fixture to
// reach. It outlives each test, so SetUp puts the starting sizes back.
Icon& icon() {
  static Icon current;
  return current;
}

// One entry per resize callback, as "dx dy dFont". If the list is still empty after a step, the
// dialog asked for no change.
std::vector<std::string>& amounts() {
  static std::vector<std::string> all;
  return all;
}

// Plays the editor's part: hands the window the present sizes, gets back the steps still to be
// made within the limits, and makes them.
int resizeIcon(Cback& cb) {
  GraphEdtGui* window = static_cast<GraphEdtGui*>(cb.owner());
  int dx = 0, dy = 0, dFont = 0;
  double unit = -1;
  Icon& i = icon();
  window->resizeAmounts(dx, dy, dFont, i.width, i.height, i.fontSize, unit);
  i.width += dx;
  i.height += dy;
  // dFont counts steps, so it has to be multiplied by the unit the window filled in: 2 steps of
  // 0.5 take 10 to 11.
  i.fontSize += dFont * unit;
  amounts().push_back(std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(dFont));
  return 0;
}

class ResizeDialogTest : public GraphGuiTest {
 protected:
  // The base sets up the message box answers before the window is made. resizeIcon comes last, on
  // a window that make() has already given its recording callbacks.
  void SetUp() override {
    GraphGuiTest::SetUp();
    icon() = Icon();
    amounts().clear();
    make();
    window_->addCallback(GraphEdtGuiResize, resizeIcon, nullptr);
  }
  // The cast is unchecked, so index and type must follow the order of the dialog's parts: 0 the
  // dialog, 1 to 3 the fields, 4 to 6 the bars, and the buttons from 13.
  template <typename Part>
  Part* part(int index) {
    return static_cast<Part*>(window_->resizeParts().atIndex(index));
  }
  // Row 0 is the width, 1 the height and 2 the text size, for the bars as well.
  LineText* field(int row) { return part<LineText>(1 + row); }
  CppScrollbar* bar(int row) { return part<CppScrollbar>(4 + row); }
  // 0 is Apply, 1 Reset and 2 Close.
  CppCommand* button(int index) { return part<CppCommand>(13 + index); }
  // A null leaves that row's text as it stands. The tests then press Apply to have the texts taken
  // up.
  void type(const char* h, const char* v, const char* f) {
    const char* texts[] = {h, v, f};
    for (int row = 0; row < 3; ++row)
      if (texts[row]) field(row)->setText(String(texts[row]), 1, 0);
  }
  // After an Apply these are the steps applied since opening, not those typed: a typed -10 that
  // was cut to the limit reads -3.
  std::string fields() {
    std::string shown;
    for (int row = 0; row < 3; ++row) shown += std::string(row ? " " : "") + field(row)->getText().chars();
    return shown;
  }
  int resizeItemGreyed() {
    String item("Resize Icon...");
    return window_->editMenu()->isChoiceGrayed(window_->editMenu()->indexOfChoice(&item));
  }
};

TEST_F(ResizeDialogTest, RequestedStepsAreAppliedOnceWithinLimitsAndResetUndoesThem) {
  window_->openResizeDialog(1, 1);
  ASSERT_EQ(window_->resizeParts().size(), 17u);
  EXPECT_EQ(resizeItemGreyed(), 1);
  // The rows run in order on one dialog, each starting from the sizes and steps the last one left.
  // The amounts are the difference from the steps applied before, the fields the total since
  // opening.
  const struct {
    const char* action;
    std::function<void()> act;
    Fired amounts;
    std::string fields;
  } steps[] = {
      {"reset right after opening", [&] { button(1)->notifyCallbacks(CommandPress, nil); }, {}, "0 0 0"},
      {"typed, no number reads 0",
       [&] {
         type("3", "abc", "2");
         button(0)->notifyCallbacks(CommandPress, nil);
       },
       {"3 0 2"}, "3 0 2"},
      {"apply again", [&] { button(0)->notifyCallbacks(CommandPress, nil); }, {}, "3 0 2"},
      {"no narrower than a cell",
       [&] {
         // The width is 7 with 3 steps applied. A total of -10 would take 13 away, but 6 is the
         // most that leaves 1, so the total becomes 3 - 6 = -3.
         type("-10", nullptr, nullptr);
         button(0)->notifyCallbacks(CommandPress, nil);
       },
       {"-6 0 0"}, "-3 0 2"},
      {"thumb at the right end",
       [&] {
         // 0.95 lies 0.475 past the middle position, which is 23.75 steps of a fiftieth, and 23
         // count. From -3 that is 26 more, made without Apply.
         Float end(0.95);
         bar(0)->notifyCallbacks(MoveThumb, &end);
       },
       {"26 0 0"}, "23 0 2"},
      {"arrow", [&] {
         Integer up(1);
         bar(1)->notifyCallbacks(JumpThumb, &up);
       },
       {"0 1 0"}, "23 1 2"},
      {"press beside the thumb",
       [&] {
         // The bar reports 10 here, yet the row moves by a single step, from 2 to 1.
         Integer pageDown(-10);
         bar(2)->notifyCallbacks(JumpThumb, &pageDown);
       },
       {"0 0 -1"}, "23 1 1"},
      {"no text below one font unit",
       [&] {
         // The text size stands at 10.5, or 21 units of 0.5, so 20 can go and the total falls from
         // 1 to -19.
         type(nullptr, nullptr, "-50");
         button(0)->notifyCallbacks(CommandPress, nil);
       },
       {"0 0 -20"}, "23 1 -19"},
      {"reset", [&] { button(1)->notifyCallbacks(CommandPress, nil); }, {"-23 -1 19"}, "0 0 0"},
      {"reset again", [&] { button(1)->notifyCallbacks(CommandPress, nil); }, {}, "0 0 0"},
  };
  for (const auto& s : steps) {
    amounts().clear();
    s.act();
    EXPECT_EQ(amounts(), s.amounts) << s.action;
    EXPECT_EQ(fields(), s.fields) << s.action;
  }
  // Reset took back what was applied: 27 - 23 = 4, 4 - 1 = 3 and 0.5 + 19 * 0.5 = 10.
  EXPECT_EQ(icon().width, 4);
  EXPECT_EQ(icon().height, 3);
  EXPECT_DOUBLE_EQ(icon().fontSize, 10);
  // Each bar stands at the middle plus a fiftieth of the bar per applied step.
  EXPECT_NEAR(bar(0)->position(), 0.475, 1e-4);
  // Ten steps applied put the bar at 0.475 + 10 / 50 = 0.675.
  type("10", nullptr, nullptr);
  button(0)->notifyCallbacks(CommandPress, nil);
  EXPECT_NEAR(bar(0)->position(), 0.675, 1e-4);
}

TEST_F(ResizeDialogTest, RowsStackUnderEachOtherWithFieldBarAndButtonSideBySide) {
  show();
  window_->openResizeDialog(1, 1);
  wintest::runUntilIdle();
  FormDialog* dialog = part<FormDialog>(0);
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string png = std::string(dir ? dir : ".") + "/graph_editor_resize_dialog.png";
  ASSERT_TRUE(wintest::writeWindowPng(dialog->dialogWindow(), png.c_str()));
  const auto rect = [](CppWidget* w) { return kt::Rect{w->x(), w->y(), w->width(), w->height()}; };
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // The row number also picks the button, because Apply, Reset and Close stand at the ends of
    // rows 0, 1 and 2.
    const kt::Rect text = rect(field(row)), scroll = rect(bar(row)), press = rect(button(row));
    EXPECT_EQ(scroll.x, text.x + text.width + 4);
    EXPECT_EQ(press.x, scroll.x + scroll.width + 10);
    EXPECT_EQ(scroll.y - text.y, 6);
    EXPECT_EQ(press.y, text.y);
    EXPECT_EQ(press.height, text.height);
    if (row > 0) {
      EXPECT_EQ(text.y, field(row - 1)->y() + field(row - 1)->height() + 18);
    }
  }
  EXPECT_EQ(field(0)->y(), 18);
}

TEST_F(ResizeDialogTest, ATextWithoutSizeGetsNoFontStepsAndDisabledRowsFollowTheEditor) {
  // Without a text size there is no unit to step by, so the 3 typed below is answered with 0 font
  // steps.
  icon().fontSize = 0;
  // The first argument enables the width and height rows, the second the text size row.
  window_->openResizeDialog(0, 1);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(IsWindowEnabled(field(row)->getHWnd()) != 0, row == 2) << row;
    EXPECT_EQ(IsWindowEnabled(bar(row)->getHWnd()) != 0, row == 2) << row;
  }
  // Setting a text from code reaches the disabled width row too, and Apply takes it up.
  type("2", nullptr, "3");
  button(0)->notifyCallbacks(CommandPress, nil);
  EXPECT_EQ(amounts(), Fired{"2 0 0"});
  EXPECT_EQ(fields(), "2 0 0");
  // Opening again starts from the sizes the icons have then.
  window_->openResizeDialog(1, 0);
  EXPECT_EQ(fields(), "0 0 0");
  EXPECT_EQ(IsWindowEnabled(field(0)->getHWnd()), TRUE);
  EXPECT_EQ(IsWindowEnabled(field(2)->getHWnd()), FALSE);
}

TEST_F(ResizeDialogTest, TheDialogRunsItsOwnLoopUntilCloseAndAnErrorEndsIt) {
  show();
  const HWND top = top_->getHWnd();
  // runResizeDialog returns when the dialog has closed, so the steps are queued beforehand and run
  // inside its loop. The first applies 2, the second presses Close.
  wintest::whenIdle({[&] {
                       HWND dialog = part<FormDialog>(0)->dialogWindow();
                       EXPECT_TRUE(IsWindowVisible(dialog));
                       EXPECT_FALSE(IsWindowEnabled(top));
                       EXPECT_EQ(resizeItemGreyed(), 1);
                       field(0)->setText(String("2"), 1, 0);
                       wintest::click(button(0)->getHWnd(), 3, 3);
                     },
                     [&] { wintest::click(button(2)->getHWnd(), 3, 3); }});
  window_->runResizeDialog(1, 1);
  EXPECT_EQ(amounts(), Fired{"2 0 0"});
  EXPECT_FALSE(IsWindowVisible(part<FormDialog>(0)->dialogWindow()));
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_EQ(resizeItemGreyed(), 0);
  EXPECT_EQ(loopLevel(), 0);

  // The editor failing while it resizes: the error is shown and the dialog closes.
  window_->addCallback(GraphEdtGuiResize,
                       [](Cback&) {
                         // The error is raised inside the callback, below the dialog's own loop,
                         // and its text must still reach a message box.
                         QOR_ASSERT_TEXT(false, "the icon cannot grow");
                         return 0;
                       },
                       nullptr);
  // No press of Close is queued: the error alone has to end the loop, or the call below would not
  // come back.
  wintest::whenIdle({[&] {
    field(0)->setText(String("1"), 1, 0);
    wintest::click(button(0)->getHWnd(), 3, 3);
  }});
  window_->runResizeDialog(1, 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("the icon cannot grow"), std::string::npos) << boxes_[0];
  EXPECT_FALSE(IsWindowVisible(part<FormDialog>(0)->dialogWindow()));
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_EQ(resizeItemGreyed(), 0);
  EXPECT_EQ(loopLevel(), 0);
}

// The editor resizes its selection by the dialog's amounts, and Reset gives the icons their sizes
// back.
class EditorResizeTest : public editortest::GraphEditorTest {};

TEST_F(EditorResizeTest, TheSelectionFollowsTheDialogAndResetRestoresIt) {
  IconNode* icon = node(5, 5);
  icon->canScale(1);
  icon->canScaleFont(1);
  editor().selectIcon(icon, 1);
  GraphEdtGui* window = editor().window();
  window->openResizeDialog(1, 1);
  // Unlike type() above, this skips no nulls, so all three texts are needed. Index 13 is Apply.
  auto apply = [&](const char* h, const char* v, const char* f) {
    const char* texts[] = {h, v, f};
    for (int row = 0; row < 3; ++row)
      static_cast<LineText*>(window->resizeParts().atIndex(1 + row))->setText(String(texts[row]), 1, 0);
    static_cast<CppCommand*>(window->resizeParts().atIndex(13))->notifyCallbacks(CommandPress, nil);
  };
  const double width = icon->width(), height = icon->height(), fontSize = icon->fontSize();
  // -30 asks for more than the 19 steps that twenty units can give up, so it is cut to those.
  apply("2", "1", "-30");
  EXPECT_DOUBLE_EQ(icon->width(), width + 2);
  EXPECT_DOUBLE_EQ(icon->height(), height + 1);
  // Twenty font units make the text size; it keeps one.
  EXPECT_NEAR(icon->fontSize(), fontSize / 20, 1e-6);
  // Index 14 is Reset. The text size went down to a twentieth and back by multiplied steps, hence
  // the tolerance in its check.
  static_cast<CppCommand*>(window->resizeParts().atIndex(14))->notifyCallbacks(CommandPress, nil);
  EXPECT_DOUBLE_EQ(icon->width(), width);
  EXPECT_DOUBLE_EQ(icon->height(), height);
  EXPECT_NEAR(icon->fontSize(), fontSize, 1e-6);
}

}  // namespace
}  // namespace graphguitest

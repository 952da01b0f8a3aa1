// Windows about an icon of a state-transition diagram: a comment window and a parameter window
// close when their icon goes (Cut, New, Open), keeping what was typed where the icon lives on; a
// node made later at the same place is not touched; a box the editor raises holds the editor's
// other windows; and the pointer never finds an action without its icon.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/textedit.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/graphic.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "statetra/stateicon.h"
#include "statetra/stpar.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "tests/zun/temp_dir.h"
#include "window_rules.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"

using namespace sttest;

namespace {

class IconWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    top = new CppTopLevel("plant.str");
    editor = new GraphEditor(top, &class_WindowKeepingRules, String("plant.str"), 1, 0, 1, 1, String());
    top->show();
    wintest::runUntilIdle();
  }
  void TearDown() override {
    delete editor;
    delete top;
    platform::setMessageBoxResponder(nullptr);
  }
  WindowKeepingRules& rules() { return *static_cast<WindowKeepingRules*>(editor->semantic()); }
  void fire(const Symbol& reason, double x, double y) { firePointer(editor, reason, x, y); }
  // A palette kind, named in its Insert window and put down where the pointer presses.
  IconNode* drop(const char* kind, const char* name, double x, double y) {
    rules().last = nullptr;
    editor->insertIcon(String(kind), 0, 0);
    IconNode* icon = editor->currentIcon();
    rules().last->dialog()->setValue(0, String(name));
    rules().last->okPressed();
    fire(MoveGraphic, x, y);
    fire(DownGraphic, x, y);
    fire(UpGraphic, x, y);
    return icon;
  }
  // The icon's comment window, opened as its popup's "Comment" opens it.
  TextEditor* commentWindow(IconNode* icon) {
    editor->semantic()->editComment(icon);
    wintest::runUntilIdle();
    return QOR_CAST(TextEditor, editor->openChildren()->last());
  }
  // The icon's parameter window, opened by a double click in the Modify mode.
  StateTransPar* parameterWindow(IconNode* icon) {
    rules().last = nullptr;
    editor->setStatus(GraphEditor::ModifyMode);
    fire(DoubleClickGraphic, icon->x() + 0.5, icon->y() + 0.5);
    editor->restoreStatus(GraphEditor::OpenMode);
    wintest::runUntilIdle();
    return rules().last;
  }
  // The state or process of that name, by its own name (the diagram keys its icons otherwise).
  StateIcon* named(const char* name) {
    Iterator it(*editor->iconCltn());
    while (Object* ob = it.next())
      if (ob->isKindOf(class_StateIcon) && static_cast<StateIcon*>(ob)->name() == name) return static_cast<StateIcon*>(ob);
    return nullptr;
  }

  TempDir dir;
  CppTopLevel* top = nullptr;
  GraphEditor* editor = nullptr;
  std::vector<std::string> boxes;
};

// The window held the cut node by its address: its Save and its Exit met "Cast bad object ...
// expected IconNode", so it could be neither saved nor left, and its text was kept nowhere.
TEST_F(IconWindows, ACommentTypedForACutStateGoesOntoTheClipboardWithItAndItsWindowCloses) {
  IconNode* state = drop("State", "Emptied", 30.5, 10.5);
  ASSERT_NE(state, nullptr);
  TextEditor* window = commentWindow(state);
  window->textWidget()->replaceSelection(String("drains the tank"));
  ASSERT_TRUE(window->isModified());
  editor->cutIcons(state);
  wintest::runUntilIdle();
  EXPECT_EQ(editor->openChildren()->size(), 0u) << "the window closed with its icon";
  EXPECT_EQ(named("Emptied"), nullptr);
  editor->pasteIcons();
  IconNode* back = named("Emptied");
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->comment().chars(), "drains the tank");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// New and Open left the parameter window up on the destroyed state; its Ok then reached whatever
// node had been made at the state's address, and renamed it.
TEST_F(IconWindows, AParameterWindowGoesWithItsStateAndANodeMadeLaterIsNotTouched) {
  struct Way {
    const char* name;
    std::function<void(GraphEditor*)> clear;
  };
  const std::vector<Way> ways{
      {"New", [](GraphEditor* e) { e->window()->notifyCallbacks(GraphEdtGuiNew, nil); }},
      {"Open", [](GraphEditor* e) { e->reLoad(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    IconNode* state = drop("State", "Filling", 30.5, 10.5);
    Integer saved(-1);
    editor->window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    StateTransPar* window = parameterWindow(state);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsWindowVisible(window->dialog()->dialogWindow()));
    window->dialog()->setValue(0, String("Typed"));
    way.clear(editor);
    wintest::runUntilIdle();
    const bool stillUp = IsWindowVisible(window->dialog()->dialogWindow()) != 0;
    EXPECT_FALSE(stillUp);
    EXPECT_EQ(editor->modifiedIcons().size(), 0u);
    EXPECT_EQ(window->icon(), nullptr);
    // A window put away is the editor's again, and may be reused or deleted by the next one.
    drop("State", "Later", 60.5, 30.5);
    if (stillUp) window->okPressed();
    wintest::runUntilIdle();
    EXPECT_NE(named("Later"), nullptr);
    EXPECT_EQ(named("Typed"), nullptr);
    editor->window()->notifyCallbacks(GraphEdtGuiNew, nil);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The Insert window's Ok, pressed while the editor asked whether to reset its critical action,
// started the new process following the pointer inside the box's loop; the comment window's File
// menu was live too. Both wait for the answer, and are then as they were.
TEST_F(IconWindows, WhileTheEditorsBoxAsksItsOtherWindowsTakeNoInput) {
  IconNode* state = drop("State", "Emptied", 30.5, 10.5);
  TextEditor* comment = commentWindow(state);
  const HWND commentTop = comment->topLevel()->getHWnd();
  rules().last = nullptr;
  editor->insertIcon(String("Process"), 0, 0);
  StateTransPar* insert = rules().last;
  ASSERT_NE(insert, nullptr);
  ASSERT_EQ(editor->status(), GraphEditor::NewIconDialogOpen);
  const HWND insertWindow = insert->dialog()->dialogWindow();
  platform::setMessageBoxResponder(nullptr);
  bool insertEnabled = true, commentEnabled = true;
  wintest::whenIdle({[&] {
                       insertEnabled = IsWindowEnabled(insertWindow) != 0;
                       commentEnabled = IsWindowEnabled(commentTop) != 0;
                       const POINT at = wintest::screenPoint(insert->dialog()->okButton()->getHWnd(), 4, 4);
                       wintest::moveMouseOnScreen(at);
                       wintest::mouseButtonOnScreen(at, wintest::Button::Left, true);
                       wintest::mouseButtonOnScreen(at, wintest::Button::Left, false);
                     },
                     [] { wintest::pressKey(VK_RETURN); }});
  try {
    editor->window()->fileMenu()->notifyCallbacks(FileMenuNew, nil);
    wintest::runUntilIdle();
  } catch (QorException* e) {
    ADD_FAILURE() << e->message().chars();
    delete e;
  }
  EXPECT_FALSE(insertEnabled);
  EXPECT_FALSE(commentEnabled);
  EXPECT_EQ(editor->status(), GraphEditor::NewIconDialogOpen) << "the Ok under the box did nothing";
  EXPECT_TRUE(IsWindowVisible(insertWindow));
  EXPECT_TRUE(IsWindowEnabled(insertWindow));
  EXPECT_TRUE(IsWindowEnabled(commentTop));
  insert->dialog()->setValue(0, String("Pump"));
  insert->okPressed();
  fire(MoveGraphic, 60.5, 30.5);
  fire(DownGraphic, 60.5, 30.5);
  fire(UpGraphic, 60.5, 30.5);
  EXPECT_NE(named("Pump"), nullptr);
  EXPECT_LT(editor->status(), GraphEditor::CriticalStatus);
}

// The diagram emptied under a drag (its icon destroyed, the editor's current icon cleared with
// it): the next move met "validObject(currentIcon) && currentIcon != nil" in the drag. The drag
// ends where it is instead, and the editor takes the next press as any.
TEST_F(IconWindows, ADragWhoseIconWentEndsWithoutAnError) {
  IconNode* state = drop("State", "Emptied", 30.5, 10.5);
  const double x = state->x() + 0.5, y = state->y() + 0.5;
  fire(DownGraphic, x, y);
  wintest::runFor(400);
  fire(MoveDownGraphic, x + 3, y + 3);
  ASSERT_EQ(editor->status(), GraphEditor::DraggingOne);
  editor->clearDiagram();
  try {
    fire(MoveDownGraphic, x + 6, y + 6);
    fire(UpGraphic, x + 6, y + 6);
  } catch (QorException* e) {
    ADD_FAILURE() << e->message().chars();
    delete e;
  }
  EXPECT_LT(editor->status(), GraphEditor::CriticalStatus);
  EXPECT_NE(drop("State", "Later", 40.5, 20.5), nullptr);
  EXPECT_NE(named("Later"), nullptr);
}

}  // namespace

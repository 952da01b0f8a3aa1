// The diagram editor on a real X display without a window manager: a short session (place, link,
// a label edited in its parameter window, copy and paste, the print dialog) in pictures, the
// dialogs staying above their window when it is activated again, with the transient-for hint set,
// and a node clicked many times looking as one drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/present/x11_presenter.h"
#include "platform/testing.h"
#include "tests/editor/window_find.h"
#include "tests/editor/window_pixels.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/nil.h"
#include "zun/point.h"
// Xlib last: its macros (Status, None) would rename the editor's own names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/platform/x11_screenshot.h"

namespace {

using editortest::findChild;

platform::X11Presenter& x11() { return static_cast<platform::X11Presenter&>(platform::presenter()); }

void settle() { x11test::settle(x11()); }

int stackIndex(HWND window) { return x11test::stackIndex(x11().connection().display(), x11(), window); }

::Window transientFor(HWND window) {
  ::Window owner = 0;
  XGetTransientForHint(x11().connection().display(), x11().xWindowOf(window), &owner);
  return owner;
}

HWND topOf(HWND window) {
  while (GetParent(window) != nullptr) window = GetParent(window);
  return window;
}

std::string picture(const char* name) {
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

class EditorSession : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
    top_ = new CppTopLevel("diagram");
    // A diagram file (a new one) in a directory of its own: only a file's diagram prints.
    editor_ = new GraphEditor(top_, &class_Semantic, String("session.edt"), 1, 0, 0, 1, String());
    wintest::resizeWindow(top_->getHWnd(), 640, 480);
    settle();
  }
  void TearDown() override {
    wintest::runFor(300);
    delete editor_;
    delete top_;
    platform::setMessageBoxResponder(nullptr);
  }
  IconNode* node(int x, int y) {
    IconNode* n = new IconNode;
    n->setPosition(FloatPoint(x, y));
    n->buildIcon();
    editor_->semantic()->makeUniqueName(n, *editor_->iconCltn());
    editor_->addIcon(n);
    return n;
  }
  void shot(const char* name) {
    editor_->redraw();
    settle();
    EXPECT_TRUE(wintest::writeWindowPng(top_->getHWnd(), picture(name).c_str()));
  }
  // As the tool row's menu or a closed nested dialog does: the editor's window is active again.
  void activateEditor() {
    SetActiveWindow(top_->getHWnd());
    settle();
  }
  void expectAbove(HWND dialog) {
    EXPECT_GT(stackIndex(dialog), stackIndex(top_->getHWnd())) << "the dialog is above its window";
    EXPECT_EQ(transientFor(dialog), x11().xWindowOf(top_->getHWnd()));
  }

  TempDir dir_;
  CppTopLevel* top_ = nullptr;
  GraphEditor* editor_ = nullptr;
};

TEST_F(EditorSession, PlaceLinkLabelPastePrintWithEachDialogAboveItsWindow) {
  IconNode* a = node(3, 2);
  IconNode* b = node(9, 2);
  shot("editor_session_1_place.png");

  IconArc* link = new IconArc;
  editor_->insertLink(link, a, b, FloatPoint(3.5, 2.5), FloatPoint(9.5, 2.5));
  editor_->addIcon(link);
  shot("editor_session_2_link.png");

  // The label: the node's parameter window, opened by a double click in Modify mode.
  editor_->setStatus(GraphEditor::ModifyMode);
  GraphicEventData& event = editor_->window()->graphic()->eventData();
  event.x = 3.5f;
  event.y = 2.5f;
  event.button = 1;
  event.modifiers = 0;
  editor_->window()->graphic()->notifyCallbacks(DoubleClickGraphic, &event);
  editor_->setStatus(GraphEditor::OpenMode);
  settle();
  HWND dialog = GetActiveWindow();
  ASSERT_NE(dialog, top_->getHWnd());
  activateEditor();
  expectAbove(dialog);
  EXPECT_TRUE(wintest::writeWindowPng(dialog, picture("editor_session_3_label_window.png").c_str()));
  HWND field = findChild(dialog, "edit", "");
  ASSERT_NE(field, nullptr);
  SetActiveWindow(dialog);
  wintest::click(field, 3, 3);
  wintest::pressKey(VK_END);
  wintest::pressKey(VK_HOME, wintest::kShift);
  wintest::typeText("door");
  wintest::click(findChild(dialog, "button", "&Ok"), 5, 5);
  settle();
  EXPECT_STREQ(a->label()->text().chars(), "door");
  shot("editor_session_4_label.png");

  editor_->copyIcons(a);
  editor_->pasteIcons();
  EXPECT_EQ(editor_->iconCltn()->size(), 4u);
  shot("editor_session_5_paste.png");

  // The print dialog, covered by its window activated again (as its Browse dialog's end does).
  HWND printDialog = nullptr;
  wintest::whenIdle({[&] {
    FileMenu* files = editor_->window()->fileMenu();
    printDialog = topOf(files->printParts()->fileField->getHWnd());
    activateEditor();
    expectAbove(printDialog);
    EXPECT_TRUE(wintest::writeWindowPng(printDialog, picture("editor_session_6_print_dialog.png").c_str()));
    wintest::click(files->printDialog()->cancelButton()->getHWnd(), 3, 3);
  }});
  PulldownMenu* menu = editor_->window()->fileMenu()->menu();
  String item("Print");
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
  settle();
  EXPECT_NE(printDialog, nullptr);
}

// A user clicks a labelled node and beside it again and again: the node, its label and its link
// look as one drawing of them, selected or not, on the display as in the window's pixels.
TEST_F(EditorSession, ANodeClickedManyTimesLooksAsOneDrawing) {
  IconNode* a = node(3, 2);
  IconNode* b = node(9, 2);
  IconArc* link = new IconArc;
  editor_->insertLink(link, a, b, FloatPoint(3.5, 2.5), FloatPoint(9.5, 2.5));
  editor_->addIcon(link);
  CppGraphic* panel = editor_->window()->graphic();
  HWND view = panel->view()->getHWnd();
  const Point on = panel->worldToDevice(FloatPoint(3.5, 2.5));
  const Point beside = panel->worldToDevice(FloatPoint(6.5, 8.5));
  for (int i = 0; i < 20; ++i) {
    wintest::click(view, on.x(), on.y());
    wintest::runFor(400);
    wintest::click(view, beside.x(), beside.y());
    wintest::runFor(400);
  }
  wintest::click(view, on.x(), on.y());
  wintest::runFor(400);
  settle();
  ASSERT_NE(editor_->selection().findSame(*a), nil);
  EXPECT_TRUE(wintest::writeWindowPng(top_->getHWnd(), picture("editor_session_7_clicked.png").c_str()));
  EXPECT_EQ(x11test::differences(x11().connection().display(), x11(), top_->getHWnd()), "");
  const std::vector<COLORREF> clicked = editortest::clientPixels(view);
  panel->redraw(0, nullptr);
  settle();
  EXPECT_TRUE(clicked == editortest::clientPixels(view)) << "as a full redraw paints it";
}

}  // namespace

// The panel editor's Kernel window on the X display: "Run Kernel" shows it above the editor also
// when the editor was brought to the front after the first run.
#include <gtest/gtest.h>

#include "guiEdt/qordrawedt.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/present/x11_presenter.h"
#include "platform/testing.h"
#include "tests/guiEdt/x11/screen_shot.h"

namespace {

using drawscreen::x11;

void settle() { x11test::settle(x11()); }
int stackIndex(HWND window) { return x11test::stackIndex(x11().connection().display(), x11(), window); }

TEST(PanelEditorKernelOnTheScreen, RunKernelAgainShowsTheKernelAboveTheEditor) {
  CppTopLevel* top = new CppTopLevel("panel drawing editor");
  QorDrawEditor* editor = new QorDrawEditor(top, String(""), 0);
  top->show();
  top->moveTo(0, 0);
  settle();
  editor->commandMenuPressed(String("Run Kernel"));
  settle();
  const HWND kernel = editor->kernelWindow()->getHWnd();
  EXPECT_GT(stackIndex(kernel), stackIndex(top->getHWnd())) << "first run";
  // The user clicks the editor: it comes to the front and covers the Kernel window.
  SetActiveWindow(top->getHWnd());
  settle();
  ASSERT_LT(stackIndex(kernel), stackIndex(top->getHWnd()));
  editor->commandMenuPressed(String("Run Kernel"));
  settle();
  EXPECT_GT(stackIndex(kernel), stackIndex(top->getHWnd())) << "second run";
  EXPECT_EQ(GetActiveWindow(), kernel);
  delete editor;
  delete top;
}

}  // namespace

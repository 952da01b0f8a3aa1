// A modal dialog run and closed over the console on a real X display: the program goes on
// running (its timers fire) once the dialog is gone.
#include <gtest/gtest.h>

#include <iostream>

#include "kelvarin/command.h"
#include "kelvarin/loop.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/winostrm.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

CppCommand* cancelToPress = nullptr;
bool timerFired = false;

void CALLBACK pressCancel(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  SendMessageA(cancelToPress->getHWnd(), BM_CLICK, 0, 0);
}

void CALLBACK noteFired(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  timerFired = true;
}

// Loop steps until `done`, at most `steps` of them: a livelock fails instead of hanging.
template <typename Done>
bool stepUntil(Done done, int steps) {
  for (int i = 0; i < steps && !done(); ++i) processNextEvent();
  return done();
}

TEST(ModalDialogOverConsole, TimersStillFireAfterTheDialogCloses) {
  CppTopLevel* editor = new CppTopLevel("editor");
  editor->resize(300, 200);
  editor->realize();
  editor->show();
  std::cout << "the console is up" << std::endl;
  ASSERT_TRUE(IsWindowVisible(outputWindow->getTopLevel()->getHWnd()));

  ParamDialog* dialog = new ParamDialog(editor, "Parameters");
  OrderedCltn labels, values;
  labels.add(new String("Name"));
  values.add(new String("door_con"));
  dialog->addFields(labels, values);
  labels.deleteContents();
  values.deleteContents();
  dialog->createButtons(1);
  cancelToPress = dialog->cancelButton();
  SetTimer(nullptr, 0, 200, pressCancel);
  EXPECT_EQ(dialog->runModal(), 0);
  delete dialog;

  timerFired = false;
  SetTimer(nullptr, 0, 100, noteFired);
  EXPECT_TRUE(stepUntil([] { return timerFired; }, 200));
  delete editor;
}

}  // namespace

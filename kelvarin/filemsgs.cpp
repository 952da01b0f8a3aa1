// FileMenu messages: the modal boxes and questions over the window, the working message, and
// the busy cursor that nested operations share.
#include <memory>

#include "kelvarin/filemenu.h"
#include "kelvarin/heldwindows.h"
#include "kelvarin/msgdialo.h"
#include "kelvarin/toplevel.h"

namespace {

// Runs the modal boxes of a FileMenu through runMessageBox, and keeps one reusable working message
// for long operations. Both share the busy cursor, whose state is the single slot savedCursor_:
// the call that fills it gets token -1, and only that token empties it again. This value marks the
// slot as empty.
const HCURSOR kNoSavedCursor = reinterpret_cast<HCURSOR>(-1);

}  // namespace

std::vector<HWND> FileMenu::windowsBesideBoxes() const {
  std::vector<HWND> windows = ownedWindowsOf(GetAncestor(topLevel_->getHWnd(), GA_ROOT));
  if (besideBoxes_) besideBoxes_(windows);
  return windows;
}

int FileMenu::runMessageBox(const String& text, const String& title, int type, int defaultYes) {
  // The list is gathered before the dialog is made, so the box itself is not among the held
  // windows.
  const HeldWindows held(windowsBesideBoxes());
  const int token = setBusyCursor();
  std::unique_ptr<MessageDialog> dialog(new MessageDialog(type, topLevel_, "MessageDialog"));
  dialog->setTitle(title);
  dialog->setMessage(text);
  dialog->setDefaultButton(defaultYes);
  // A box needs a visible owner: a minimised or hidden window comes back first.
  CppWidget* top = topLevel_->topLevelOf();
  if (top->isKindOf(class_CppTopLevel) && !static_cast<CppTopLevel*>(top)->isVisible())
    static_cast<CppTopLevel*>(top)->show();
  const int answer = dialog->runModal();
  dialog.reset();
  restoreCursor(token);
  return answer;
}

int FileMenu::showMessage(const String& text, const String& title, int type) {
  return runMessageBox(text, title, type, 1);
}

void FileMenu::informationMessage(const String& text) { showMessage(text, String("Information"), 1); }
void FileMenu::errorMessage(const String& text) { showMessage(text, String("Error"), 0); }
void FileMenu::warningMessage(const String& text) { showMessage(text, String("Warning"), 3); }

int FileMenu::questionMessage(const String& text, int defaultYes) {
  return runMessageBox(text, String("Question"), 2, defaultYes);
}

int FileMenu::questionCancelMessage(const String& text) { return runMessageBox(text, String("Question"), 5, 1); }

void FileMenu::workingMessage(const String& text) {
  if (!workingDialog_) {
    workingDialog_ = new MessageDialog(1, topLevel_, "TimerDialog");
    workingDialog_->setTitle(String("Working Message"));
  }
  setBusyCursor();
  workingDialog_->setMessage(text);
  workingDialog_->popupDialog(0);
  // The window shows its current state before the long operation keeps the loop from running.
  InvalidateRect(topLevel_->getHWnd(), nullptr, FALSE);
  // Paints at once instead of waiting for the message loop, which will not run during the work.
  UpdateWindow(topLevel_->getHWnd());
}

void FileMenu::endWorkingMessage() {
  if (!workingDialog_) return;
  workingDialog_->popdownDialog(0);
  // Passes -1 whatever setBusyCursor returned in workingMessage, so the cursor comes back even
  // inside an outer busy operation. That operation's own restoreCursor(-1) then finds the slot
  // empty and does nothing.
  restoreCursor(-1);
}

bool FileMenu::workingMessageShown() const { return workingDialog_ != nullptr && workingDialog_->popup() != nullptr; }

// Example: the outer call saves the old cursor and returns -1. A nested call changes nothing and
// returns the saved handle as a number, which restoreCursor ignores; the outer -1 then restores
// the cursor.
int FileMenu::setBusyCursor() {
  if (savedCursor_ != kNoSavedCursor) return static_cast<int>(reinterpret_cast<intptr_t>(savedCursor_));
  savedCursor_ = topLevel_->setCursorByName(String("watch"));
  return -1;
}

void FileMenu::restoreCursor(int token) {
  if (token != -1 || savedCursor_ == kNoSavedCursor) return;
  topLevel_->setCursor(savedCursor_);
  savedCursor_ = kNoSavedCursor;
}

// The form dialog's window procedure: relayout on resizing, focus and painting passed to the form,
// menu choices fired on their menu widgets, and the close box as Cancel.
#include "kelvarin/formdial.h"

#include "kelvarin/menuchoice.h"
#include "kelvarin/toplevel.h"

namespace {

// Shared by all form dialogs.
MenuChoice menuChoice;

WNDPROC& replacedProc() {
  static WNDPROC procedure = nullptr;
  return procedure;
}

}  // namespace

void rememberReplacedDialogProc(WNDPROC procedure) {
  if (!replacedProc()) replacedProc() = procedure;
}

LRESULT CALLBACK formDialogWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CppWidget* widget = widgetOfHwnd(hWnd);
  if (widget && widget->isKindOf(class_FormDialog))
    return static_cast<FormDialog*>(widget)->handleMessage(message, wParam, lParam);
  return CallWindowProcA(replacedProc(), hWnd, message, wParam, lParam);
}

LRESULT FormDialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (isManaged()) relayout(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_SETFOCUS:
      setFocus();
      break;
    case WM_PAINT:
      // The handle is the form's window: the form repaints with the dialog.
      redraw(1);
      break;
    case WM_MENUSELECT:
      menuChoice.menuSelect(wParam, lParam);
      break;
    case WM_COMMAND:
      if (lParam == 0) return onMenuCommand(wParam);
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        notifyCallbacks(CancelButtonPressed, nullptr);
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(replacedProc(), dialogWindow(), message, wParam, lParam);
}

LRESULT FormDialog::onMenuCommand(WPARAM wParam) {
  const HWND window = dialogWindow();
  // A callback may have deleted the menu, and this dialog with it.
  if (!menuChoice.menuCommand(LOWORD(wParam))) return 0;
  return CallWindowProcA(replacedProc(), window, WM_COMMAND, wParam, 0);
}

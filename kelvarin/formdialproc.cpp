// The form dialog window's messages: relayout on resizing, focus and painting passed to the form, the
// keys given back to their field on reactivation, menu choices fired on their menu widgets, and the
// close box as Cancel.
#include "kelvarin/formdial.h"

#include "kelvarin/form.h"
#include "kelvarin/menuchoice.h"
#include "kelvarin/toplevel.h"

namespace {

// Shared by all form dialogs.
MenuChoice menuChoice;

}  // namespace

LRESULT FormDialog::handleMessage(const WidgetMessage& m) {
  const WPARAM wParam = m.wParam;
  const LPARAM lParam = m.lParam;
  switch (m.message) {
    case WM_SIZE:
      if (isManaged()) relayout(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_SHOWWINDOW:
      if (wParam) returningFocus_ = nullptr;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        rememberFocus();
      else if (!HIWORD(wParam) && returnFocus())
        return 0;
      break;
    case WM_SETFOCUS:
      if (!returnFocus()) setFocus();
      break;
    case WM_PAINT:
      // The handle is the form's window: the form repaints with the dialog.
      redraw(1);
      break;
    case WM_MENUSELECT:
      menuChoice.menuSelect(wParam, lParam);
      break;
    case WM_COMMAND:
      if (lParam == 0) return onMenuCommand(m);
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
  return CppDialog::handleMessage(m);
}

void FormDialog::rememberFocus() {
  const HWND focus = GetFocus();
  if (focus && IsChild(dialogWindow_, focus)) returningFocus_ = focus;
}

// A plain SetFocus: the field keeps its caret and selection as the user left them.
int FormDialog::returnFocus() {
  const HWND control = returningFocus_;
  if (!control || !IsChild(dialogWindow_, control) || !IsWindowVisible(control) || !IsWindowEnabled(control))
    return 0;
  SetFocus(control);
  if (GetFocus() != control) return 0;
  childGotFocus(form_, widgetOfHwnd(control));
  return 1;
}

LRESULT FormDialog::onMenuCommand(const WidgetMessage& m) {
  // A callback may have deleted the menu, and this dialog with it.
  if (!menuChoice.menuCommand(LOWORD(m.wParam))) return 0;
  return CppDialog::handleMessage(m);
}

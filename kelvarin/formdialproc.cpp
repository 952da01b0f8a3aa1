// The form dialog window's messages: relayout on resizing, focus and painting passed to the form,
// menu choices fired on their menu widgets, and the close box as Cancel.
#include "kelvarin/formdial.h"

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

LRESULT FormDialog::onMenuCommand(const WidgetMessage& m) {
  // A callback may have deleted the menu, and this dialog with it.
  if (!menuChoice.menuCommand(LOWORD(m.wParam))) return 0;
  return CppDialog::handleMessage(m);
}

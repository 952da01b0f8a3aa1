// The form dialog's window procedure: relayout on resizing, focus and painting passed to the form,
// menu choices fired on their menu widgets, and the close box as Cancel.
#include "kelvarin/formdial.h"

#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/library.h"

namespace {

// The last item highlighted in a menu with an item number below 100, shared by all form dialogs.
struct RememberedItem {
  int item = 0;
  HMENU menu = nullptr;
} remembered;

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
      if (lParam) {
        const int item = LOWORD(wParam);
        remembered = item < 100 ? RememberedItem{item, reinterpret_cast<HMENU>(lParam)} : RememberedItem{};
      }
      break;
    case WM_COMMAND:
      if (lParam == 0) return onMenuCommand(wParam, lParam);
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

LRESULT FormDialog::onMenuCommand(WPARAM wParam, LPARAM lParam) {
  const HWND window = dialogWindow();
  const int item = LOWORD(wParam);
  if (item == remembered.item && remembered.menu && item > 0) {
    CppWidget* menu = menuOfHmenu(remembered.menu);
    remembered = RememberedItem{};
    if (menu) {
      menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(item)));
      // A callback may have deleted the menu, and this dialog with it.
      if (!validObject(menu) || !menu->isKindOf(class_CppWidget)) return 0;
    }
  }
  return CallWindowProcA(replacedProc(), window, WM_COMMAND, wParam, lParam);
}

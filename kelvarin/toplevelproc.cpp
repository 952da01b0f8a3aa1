// The top-level window's messages: menu choices, the close box, sizing, the minimised icon,
// focus, dropped files, clipboard loss and posted callbacks become named callbacks.
#include <cstring>

#include "kelvarin/menuchoice.h"
#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/symbol.h"
#include "zun/error.h"
#include "zun/library.h"
#include "zun/orderedc.h"
#include "zun/point.h"

namespace {

// Turns the native messages of a top-level window into named callbacks. In handleMessage a return
// ends the message there, while a break hands it to CppShell. One menuChoice serves all top
// levels: WM_MENUSELECT feeds it as the user moves through a menu, and the WM_COMMAND that follows
// a choice gives it the item number. What postCallback queued arrives here as WM_USER.
MenuChoice menuChoice;

HICON iconOf(const CppTopLevel* w) { return w->icon() ? w->icon() : minimizedIcon; }

}  // namespace

LRESULT CppTopLevel::handleMessage(const WidgetMessage& m) {
  const WPARAM wParam = m.wParam;
  const LPARAM lParam = m.lParam;
  switch (m.message) {
    case WM_MENUSELECT:
      menuChoice.menuSelect(wParam, lParam);
      break;
    case WM_COMMAND:
      // Only the item or control number in the low word goes on; a notification code in the high
      // word is cut off: 0x00010065 becomes 0x65, which is 101.
      return onMenuCommand(m.with(m.message, LOWORD(wParam), lParam));
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked: 0xF063
      // still matches SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        // With no close callback exitProgram is called; with one, the callback decides, since
        // returning 0 keeps the default close from happening.
        if (!hasCallback(WindowManagerCloseRequest)) exitProgram(0);
        notifyCallbacks(WindowManagerCloseRequest, nullptr);
        return 0;
      }
      return CppShell::handleMessage(m.with(m.message, LOWORD(wParam), lParam));
    case WM_SIZE:
      return onSize(m);
    case WM_PAINT:
      return onPaint(m);
    case WM_ERASEBKGND:
      if (!IsIconic(m.hWnd)) break;
      SendMessageA(m.hWnd, WM_ICONERASEBKGND, wParam, lParam);
      return 1;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(iconOf(this));
    case WM_SETFOCUS:
      setFocus();
      notifyCallbacks(TopLevelFocusIn, nullptr);
      return 0;
    case WM_KILLFOCUS:
      notifyCallbacks(TopLevelFocusOut, nullptr);
      return 0;
    case WM_DROPFILES:
      onDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_DESTROYCLIPBOARD:
      notifyCallbacks(ClipboardDestroyed, nullptr);
      // The callback may have deleted this top level.
      return m.passOn();
    case WM_USER:
      onPostedCallback(wParam, lParam);
      return 0;
    default:
      break;
  }
  return CppShell::handleMessage(m);
}

LRESULT CppTopLevel::onMenuCommand(const WidgetMessage& m) {
  // A callback may have deleted the menu, and this window with it.
  if (m.lParam == 0 && !menuChoice.menuCommand(static_cast<int>(m.wParam))) return 0;
  return CppShell::handleMessage(m);
}

LRESULT CppTopLevel::onSize(const WidgetMessage& m) {
  const WPARAM wParam = m.wParam;
  const LPARAM lParam = m.lParam;
  if (wParam == SIZE_MINIMIZED) {
    SetWindowTextA(getHWnd(), iconName().chars());
  } else if (isManaged()) {
    SetWindowTextA(getHWnd(), getTitle().chars());
    // Keeps the one-pixel margin that manage set up: a client area of 302 x 205 gives content of
    // 300 x 203.
    if (CppWidget* c = content()) c->resize(LOWORD(lParam) - 2, HIWORD(lParam) - 2);
    InvalidateRect(getHWnd(), nullptr, TRUE);
    UpdateWindow(getHWnd());
  }
  return CppShell::handleMessage(m.with(m.message, LOWORD(wParam), lParam));
}

LRESULT CppTopLevel::onPaint(const WidgetMessage& m) {
  if (!IsIconic(getHWnd())) return CppShell::handleMessage(m);
  // BeginPaint also validates the window; without it WM_PAINT would keep coming.
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(getHWnd(), &ps);
  DrawIcon(dc, 2, 2, iconOf(this));
  EndPaint(getHWnd(), &ps);
  return 0;
}

void CppTopLevel::onDropFiles(HDROP drop) {
  POINT at{};
  DragQueryPoint(drop, &at);
  dropPoint() = Point(at.x, at.y);
  forgetDroppedFiles();
  OrderedCltn& files = droppedFiles();
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Asked without a buffer, DragQueryFileA gives the length without the closing zero, so the
    // copy is offered one more: C:\a.txt has nameLength 8, passes 9 and returns 8.
    const UINT nameLength = DragQueryFileA(drop, i, nullptr, 0);
    String fileName(static_cast<int>(nameLength), ' ', 1);
    const UINT copied = DragQueryFileA(drop, i, &fileName[0], nameLength + 1);
    QOR_ASSERT_TEXT(copied == nameLength, "uRet == uNameLen");
    QOR_ASSERT_TEXT(std::strlen(fileName.chars()) == fileName.length(), "strlen(fileName()) == fileName.size()");
    files.add(new String(fileName));
  }
  // The names are copied by now, so the drop handle can go before the callbacks, which find the
  // drop in droppedFiles and dropPoint.
  DragFinish(drop);
  notifyCallbacks(FilesDropped, nullptr);
}

void CppTopLevel::onPostedCallback(WPARAM wParam, LPARAM lParam) {
  Object* posted = reinterpret_cast<Object*>(wParam);
  Object* callData = reinterpret_cast<Object*>(lParam);
  if (!posted || !posted->isMemberOf(class_Symbol)) return;
  const Symbol reason(*static_cast<Symbol*>(posted));
  delete posted;
  // Delivery may delete this top level: only the locals are used afterwards.
  notifyCallbacks(reason, callData);
  // Gives back the reference postCallback took, under the same class test, so that the two stay
  // paired.
  if (callData && callData->isMemberOf(class_CallData)) static_cast<CallData*>(callData)->unref();
}

// The top-level window procedure: menu choices, the close box, sizing, the minimised icon,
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

MenuChoice menuChoice;

bool handledHere(UINT message) {
  switch (message) {
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_PAINT:
    case WM_QUERYDRAGICON:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MENUSELECT:
    case WM_DROPFILES:
    case WM_DESTROYCLIPBOARD:
    case WM_USER:
      return true;
    default:
      return false;
  }
}

HICON iconOf(const CppTopLevel* w) { return w->icon() ? w->icon() : minimizedIcon; }

}  // namespace

LRESULT CALLBACK topLevelWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CppWidget* widget = widgetOfHwnd(hWnd);
  if (handledHere(message) && widget && widget->isKindOf(class_CppTopLevel))
    return static_cast<CppTopLevel*>(widget)->handleMessage(message, wParam, lParam);
  if (message == WM_ERASEBKGND && IsIconic(hWnd) && widget) {
    SendMessageA(hWnd, WM_ICONERASEBKGND, wParam, lParam);
    return 1;
  }
  return callReplacedTopLevelProc(hWnd, message, wParam, lParam);
}

LRESULT CppTopLevel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MENUSELECT:
      menuChoice.menuSelect(wParam, lParam);
      break;
    case WM_COMMAND:
      return onMenuCommand(message, LOWORD(wParam), lParam);
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (!hasCallback(WindowManagerCloseRequest)) exitProgram(0);
        notifyCallbacks(WindowManagerCloseRequest, nullptr);
        return 0;
      }
      return passOn(message, LOWORD(wParam), lParam);
    case WM_SIZE:
      return onSize(message, wParam, lParam);
    case WM_PAINT:
      return onPaint(message, wParam, lParam);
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
      break;
    case WM_USER:
      onPostedCallback(wParam, lParam);
      return 0;
    default:
      break;
  }
  return passOn(message, wParam, lParam);
}

LRESULT CppTopLevel::onMenuCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  // A callback may have deleted the menu, and this window with it.
  if (lParam == 0 && !menuChoice.menuCommand(static_cast<int>(wParam))) return 0;
  return passOn(message, wParam, lParam);
}

LRESULT CppTopLevel::onSize(UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam == SIZE_MINIMIZED) {
    SetWindowTextA(getHWnd(), iconName().chars());
  } else if (isManaged()) {
    SetWindowTextA(getHWnd(), getTitle().chars());
    if (hasChildList() && size() > 0) child(0)->resize(LOWORD(lParam) - 2, HIWORD(lParam) - 2);
    InvalidateRect(getHWnd(), nullptr, TRUE);
    UpdateWindow(getHWnd());
  }
  return passOn(message, LOWORD(wParam), lParam);
}

LRESULT CppTopLevel::onPaint(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsIconic(getHWnd())) return passOn(message, wParam, lParam);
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
  OrderedCltn& files = droppedFiles();
  while (files.size() > 0) delete files.removeLast();
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT nameLength = DragQueryFileA(drop, i, nullptr, 0);
    String fileName(static_cast<int>(nameLength), ' ', 1);
    const UINT copied = DragQueryFileA(drop, i, &fileName[0], nameLength + 1);
    QOR_ASSERT_TEXT(copied == nameLength, "uRet == uNameLen");
    QOR_ASSERT_TEXT(std::strlen(fileName.chars()) == fileName.length(), "strlen(fileName()) == fileName.size()");
    files.add(new String(fileName));
  }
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
  if (callData && callData->isMemberOf(class_CallData)) static_cast<CallData*>(callData)->unref();
}

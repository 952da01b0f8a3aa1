// The window procedures of CppText and LineText: callbacks, keys for the traversal and the
// primary selection.
#include "kelvarin/edges.h"
#include "kelvarin/text.h"

#include "zun/integer.h"

namespace {

WNDPROC replacedEditProc = nullptr;
WNDPROC replacedByLineText = nullptr;

LRESULT passOn(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(replacedEditProc, hWnd, message, wParam, lParam);
}

bool shiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// A sunken two-pixel ring, the outer first.
void paintBorder(HWND hWnd, CppText* text) {
  RECT r{};
  GetWindowRect(hWnd, &r);
  int left = 0, top = 0, right = r.right - r.left - 1, bottom = r.bottom - r.top - 1;
  CppWidget* parent = text->getParent();
  const Class* viewport = findClass("CppViewport");
  if (text->isMemberOf(class_CppText) && parent && viewport && parent->isMemberOf(*viewport)) {
    right -= GetSystemMetrics(SM_CXVSCROLL);
    bottom -= GetSystemMetrics(SM_CYHSCROLL);
  }
  HDC dc = GetDC(hWnd);
  if (!dc) return;
  HPEN shadow = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, shadow);
  for (int ring = 0; ring < 2; ++ring, ++left, ++top, --right, --bottom)
    drawEdgeRect(dc, left, top, right, bottom, shadow, light);
  SelectObject(dc, old);
  ReleaseDC(hWnd, dc);
  DeleteObject(shadow);
  DeleteObject(light);
}

// Left button: a selection becomes the primary one. Middle or right: the primary selection is
// pasted where the pointer is.
LRESULT onButtonUp(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, CppText* text) {
  LRESULT result = passOn(hWnd, message == WM_RBUTTONUP ? WM_MBUTTONUP : message, wParam, lParam);
  if (message == WM_LBUTTONUP) {
    const String selected = text->getRawSelectedText();
    if (selected.length() > 0) primarySelection() = selected;
    return result;
  }
  if (primarySelection().length() == 0) return result;
  passOn(hWnd, WM_LBUTTONDOWN, wParam, lParam);
  result = passOn(hWnd, WM_LBUTTONUP, wParam, lParam);
  // A copy: the pasting may change what the primary selection holds.
  const String pasted = primarySelection();
  text->replaceSelection(pasted);
  return result;
}

LRESULT onTextMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, CppText* text) {
  switch (message) {
    case WM_PAINT: {
      const LRESULT result = passOn(hWnd, message, wParam, lParam);
      if (GetSysColor(COLOR_BTNFACE) != GetSysColor(COLOR_WINDOW)) return result;
      paintBorder(hWnd, text);
      return 0;
    }
    // The callbacks may delete the control: the window is checked before passing on.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      text->notifyCallbacks(message == WM_SETFOCUS ? FocusInCback : FocusOutCback, nullptr);
      return IsWindow(hWnd) ? passOn(hWnd, message, wParam, lParam) : 0;
    case WM_SIZE: {
      const LRESULT result = passOn(hWnd, message, wParam, lParam);
      text->notifyCallbacks(WidgetResize, nullptr);
      return result;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
      if ((wParam == VK_TAB && shiftHeld()) || wParam == VK_ESCAPE) {
        if (text->forwardKeyToParent(static_cast<int>(wParam), message == WM_KEYUP)) return 0;
      }
      return passOn(hWnd, message, wParam, lParam);
    case WM_CHAR: {
      if (wParam == VK_TAB && shiftHeld()) return 0;
      Integer character(static_cast<int>(wParam));
      text->notifyCallbacks(KeyboardPress, &character);
      if (character.value() == 0 || !IsWindow(hWnd)) return 0;
      return passOn(hWnd, message, static_cast<WPARAM>(character.value()), lParam);
    }
    default:
      return onButtonUp(hWnd, message, wParam, lParam, text);
  }
}

LRESULT CALLBACK cppTextWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RBUTTONDOWN:
      return passOn(hWnd, WM_MBUTTONDOWN, wParam, lParam);
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      CppWidget* widget = widgetOfHwnd(hWnd);
      if (widget && widget->isKindOf(class_CppText))
        return onTextMessage(hWnd, message, wParam, lParam, static_cast<CppText*>(widget));
      break;
    }
    default:
      break;
  }
  return passOn(hWnd, message, wParam, lParam);
}

// Tab, Enter and the vertical arrows move between fields; Enter not taken activates the field.
LRESULT CALLBACK lineTextWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    const bool moves = (wParam == VK_TAB && !shiftHeld()) || wParam == VK_RETURN || wParam == VK_UP ||
                       wParam == VK_DOWN;
    if (moves) {
      if (CppWidget* widget = widgetOfHwnd(hWnd)) {
        if (widget->forwardKeyToParent(static_cast<int>(wParam), message == WM_KEYUP)) return 0;
        if (wParam == VK_RETURN && message == WM_KEYUP) {
          widget->notifyCallbacks(TextActivate, nullptr);
          return 0;
        }
      }
    }
  }
  // The control would insert or beep at these.
  if (message == WM_CHAR && (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) return 0;
  return CallWindowProcA(replacedByLineText, hWnd, message, wParam, lParam);
}

}  // namespace

void subclassTextWindow(CppWidget* text) {
  WNDPROC replaced = text->subclassWindow(cppTextWindowProc);
  if (!replacedEditProc) replacedEditProc = replaced;
}

void subclassLineTextWindow(CppWidget* text) { replacedByLineText = text->subclassWindow(lineTextWindowProc); }

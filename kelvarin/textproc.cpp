// The messages of CppText and LineText windows: callbacks, keys for the traversal and the primary
// selection.
#include "kelvarin/edges.h"
#include "kelvarin/text.h"

#include "zun/integer.h"

namespace {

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
LRESULT onButtonUp(const WidgetMessage& m, CppText* text) {
  LRESULT result = m.passOn(m.message == WM_RBUTTONUP ? WM_MBUTTONUP : m.message, m.wParam, m.lParam);
  if (m.message == WM_LBUTTONUP) {
    const String selected = text->getRawSelectedText();
    if (selected.length() > 0) primarySelection() = selected;
    return result;
  }
  if (primarySelection().length() == 0) return result;
  m.passOn(WM_LBUTTONDOWN, m.wParam, m.lParam);
  result = m.passOn(WM_LBUTTONUP, m.wParam, m.lParam);
  // A copy: the pasting may change what the primary selection holds.
  const String pasted = primarySelection();
  text->replaceSelection(pasted);
  return result;
}

}  // namespace

LRESULT CppText::handleMessage(const WidgetMessage& m) {
  const HWND hWnd = m.hWnd;
  const WPARAM wParam = m.wParam;
  switch (m.message) {
    case WM_RBUTTONDOWN:
      return m.passOn(WM_MBUTTONDOWN, wParam, m.lParam);
    case WM_PAINT: {
      const LRESULT result = m.passOn();
      if (GetSysColor(COLOR_BTNFACE) != GetSysColor(COLOR_WINDOW)) return result;
      paintBorder(hWnd, this);
      return 0;
    }
    // The callbacks may delete the control: the window is checked before passing on.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      notifyCallbacks(m.message == WM_SETFOCUS ? FocusInCback : FocusOutCback, nullptr);
      return IsWindow(hWnd) ? m.passOn() : 0;
    case WM_SIZE: {
      const LRESULT result = m.passOn();
      notifyCallbacks(WidgetResize, nullptr);
      return result;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
      if ((wParam == VK_TAB && shiftHeld()) || wParam == VK_ESCAPE) {
        if (forwardKeyToParent(static_cast<int>(wParam), m.message == WM_KEYUP)) return 0;
      }
      return m.passOn();
    case WM_CHAR: {
      if (wParam == VK_TAB && shiftHeld()) return 0;
      Integer character(static_cast<int>(wParam));
      notifyCallbacks(KeyboardPress, &character);
      if (character.value() == 0 || !IsWindow(hWnd)) return 0;
      return m.passOn(m.message, static_cast<WPARAM>(character.value()), m.lParam);
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return onButtonUp(m, this);
    default:
      return CppPrimitive::handleMessage(m);
  }
}

LRESULT LineText::handleMessage(const WidgetMessage& m) {
  const WPARAM wParam = m.wParam;
  if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
    const bool moves = (wParam == VK_TAB && !shiftHeld()) || wParam == VK_RETURN || wParam == VK_UP ||
                       wParam == VK_DOWN;
    if (moves) {
      if (forwardKeyToParent(static_cast<int>(wParam), m.message == WM_KEYUP)) return 0;
      if (wParam == VK_RETURN && m.message == WM_KEYUP) {
        notifyCallbacks(TextActivate, nullptr);
        return 0;
      }
    }
  }
  // The control would insert or beep at these.
  if (m.message == WM_CHAR && (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) return 0;
  return CppText::handleMessage(m);
}

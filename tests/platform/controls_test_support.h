// Helpers of the controls tests: a shown top level (a recording window) that holds the controls and
// hears their notifications, and readers of what it heard and of the pixels drawn.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/wm_test_support.h"

namespace ctltest {

using wmtest::seen;

// Runs `action` once, when the virtual clock has moved `milliseconds` on: a thread timer, so that
// it fires inside whatever loop runs then (a scroll bar's own press loop included).
inline std::map<UINT_PTR, std::function<void()>>& scheduled() {
  static std::map<UINT_PTR, std::function<void()>> actions;
  return actions;
}

inline void CALLBACK runScheduled(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  const auto it = scheduled().find(id);
  if (it == scheduled().end()) return;
  const std::function<void()> action = it->second;
  scheduled().erase(it);
  action();
}

inline void after(UINT milliseconds, std::function<void()> action) {
  scheduled()[SetTimer(nullptr, 0, milliseconds, runScheduled)] = std::move(action);
}

class ControlsTest : public wmtest::WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    scheduled().clear();
    parent = wmtest::topLevel("form", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    wintest::runUntilIdle();
    seen().clear();
  }

  // A visible child control of the parent, with control id 7.
  HWND control(const char* windowClass, const char* text, DWORD style, int x, int y, int width, int height) {
    return CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kId)), nullptr, nullptr);
  }

  static constexpr int kId = 7;
  HWND parent = nullptr;
};

// The notification codes (HIWORD of WM_COMMAND's wParam) the parent heard from `from`, in order.
inline std::vector<int> commands(HWND from) {
  std::vector<int> out;
  for (const wmtest::Seen& s : seen())
    if (s.message == WM_COMMAND && s.lParam == reinterpret_cast<LPARAM>(from)) out.push_back(HIWORD(s.wParam));
  return out;
}

// The same, restricted to some codes.
inline std::vector<int> commands(HWND from, std::initializer_list<int> only) {
  std::vector<int> out;
  for (int code : commands(from))
    for (int wanted : only)
      if (code == wanted) out.push_back(code);
  return out;
}

// The scroll codes (LOWORD of wParam) of the WM_VSCROLL or WM_HSCROLL messages the parent heard
// from `bar`, each with its position (HIWORD) when `withPositions`.
inline std::vector<int> scrollCodes(HWND bar) {
  std::vector<int> out;
  for (const wmtest::Seen& s : seen())
    if ((s.message == WM_VSCROLL || s.message == WM_HSCROLL) && s.lParam == reinterpret_cast<LPARAM>(bar))
      out.push_back(LOWORD(s.wParam));
  return out;
}

inline std::string windowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Every pixel of a client rectangle equal to `colour`.
inline bool allPixels(HWND window, const RECT& r, COLORREF colour) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (wintest::pixel(window, x, y) != colour) return false;
  return true;
}

inline int countPixels(HWND window, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (wintest::pixel(window, x, y) == colour) ++n;
  return n;
}

// The columns between which a colour appears in a client rectangle: {first, last}, or {-1, -1}.
inline std::pair<int, int> columnsOf(HWND window, const RECT& r, COLORREF colour) {
  int first = -1, last = -1;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (wintest::pixel(window, x, y) == colour) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// A dark pixel: text drawn in black, antialiased, has some where a glyph covers much of a pixel.
inline bool isInk(COLORREF c) { return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96; }

// The columns between which dark pixels appear in a client rectangle: {first, last}, or {-1, -1}.
inline std::pair<int, int> inkColumns(HWND window, const RECT& r) {
  int first = -1, last = -1;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (isInk(wintest::pixel(window, x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The text metrics of a font (null: the system font).
inline TEXTMETRICA metricsOf(HFONT font) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA m{};
  GetTextMetricsA(dc, &m);
  SelectObject(dc, old);
  DeleteDC(dc);
  return m;
}

inline int textWidthOf(HFONT font, const char* text) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

}  // namespace ctltest

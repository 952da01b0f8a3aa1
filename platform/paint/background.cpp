// System colour brushes, DefWindowProcA's background erase, and repainting after colour changes.
#include <array>

#include "platform/paint/paint.h"
#include "platform/syscolors.h"
#include "platform/win32/gdi.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

std::array<HBRUSH, kSysColorCount>& brushes() {
  static std::array<HBRUSH, kSysColorCount> cache{};
  return cache;
}

}  // namespace

void onSysColorsChanged() {
  // Brushes still selected somewhere survive their deletion attempt; new ones follow the colours.
  for (HBRUSH& b : brushes()) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
  for (HWND top : std::vector<HWND>(topLevelOrder())) {
    invalidateWindow(top, nullptr, true, true, true);
    eraseNow(top);
  }
}

LRESULT defaultEraseBackground(HWND window, HDC dc) {
  Window* w = findWindow(window);
  if (!w || !dc) return 0;
  HBRUSH brush = w->windowClass->background;
  if (!brush) return 0;
  // A class brush up to COLOR_MENUBAR + 1 names a system colour plus one, as WNDCLASSA allows.
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= static_cast<uintptr_t>(kSysColorCount)) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  const RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillRect(dc, &client, brush);
  return 1;
}

}  // namespace platform

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= platform::kSysColorCount) return nullptr;
  HBRUSH& b = platform::brushes()[static_cast<size_t>(index)];
  if (!b) b = CreateSolidBrush(GetSysColor(index));
  return b;
}

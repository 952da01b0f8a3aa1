// Owner disabling, the modal loop and Tab movement of the layer's dialogs.
#include "platform/dialogs/modal_dialog.h"

#include <algorithm>

#include "platform/win32.h"

namespace platform {

std::vector<HWND> disableForDialog(HWND owner, bool taskModal) {
  std::vector<HWND> windows;
  if (owner) {
    if (IsWindowEnabled(owner)) windows.push_back(owner);
  } else if (taskModal) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
      if (IsWindowEnabled(w)) windows.push_back(w);
  }
  for (HWND w : windows) EnableWindow(w, FALSE);
  return windows;
}

void enableWindows(const std::vector<HWND>& windows) {
  for (HWND w : windows)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

void runDialogLoop(const std::function<bool()>& finished, const std::function<bool(const MSG&)>& dialogKey) {
  MSG msg;
  while (!finished() && GetMessageA(&msg, nullptr, 0, 0)) {
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_KEYUP;
    if (key && dialogKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void runModalLoop(HWND box, const std::vector<HWND>& disabled, const std::function<bool()>& finished,
                  const std::function<bool(const MSG&)>& dialogKey) {
  try {
    runDialogLoop(finished, dialogKey);
  } catch (...) {
    enableWindows(disabled);
    DestroyWindow(box);
    throw;
  }
}

void endModalDialog(HWND box, const std::vector<HWND>& disabled, HWND owner) {
  enableWindows(disabled);
  DestroyWindow(box);
  if (owner && IsWindowEnabled(owner)) SetActiveWindow(owner);
}

HWND createDialogWindow(const char* className, WNDPROC procedure, const char* title, HWND owner, int width, int height) {
  // Registered before every dialog: a registration already in place simply stays.
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT area{0, 0, screenWidth, screenHeight};
  if (owner) GetWindowRect(owner, &area);
  // Centred on the owner, but kept on the screen: a dialog taller than a small owner near the top
  // would otherwise hide its caption and first fields above the screen's edge.
  const int x = std::max(0, std::min(area.left + (area.right - area.left - w) / 2, screenWidth - w));
  const int y = std::max(0, std::min(area.top + (area.bottom - area.top - h) / 2, screenHeight - h));
  return CreateWindowExA(WS_EX_DLGMODALFRAME, className, title, style, x, y, w, h, owner, nullptr, nullptr, nullptr);
}

HWND createDialogControl(HWND dialog, const char* cls, const char* text, DWORD style, RECT place, int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  return c;
}

void focusNextTabStop(HWND dialog, bool backwards) {
  std::vector<HWND> stops;
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if ((GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(w) && IsWindowEnabled(w)) stops.push_back(w);
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), GetFocus());
  const long n = static_cast<long>(stops.size());
  const long index = at == stops.end() ? (backwards ? 0 : n - 1) : at - stops.begin();
  SetFocus(stops[static_cast<size_t>((index + (backwards ? n - 1 : 1)) % n)]);
}

}  // namespace platform

// Owner disabling and the focus given back, the modal loop, and the window and controls of the
// layer's dialogs.
#include "platform/dialogs/modal_dialog.h"

#include <algorithm>

#include "platform/win32.h"
#include "platform/win32/dwm.h"

namespace platform {

DialogHold holdForDialog(HWND owner, bool taskModal) {
  // Taken before the disabling, which takes the focus away.
  DialogHold hold{{}, GetFocus()};
  std::vector<HWND>& windows = hold.disabled;
  if (owner) {
    if (IsWindowEnabled(owner)) windows.push_back(owner);
  } else if (taskModal) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
      if (IsWindowEnabled(w)) windows.push_back(w);
  }
  for (HWND w : windows) EnableWindow(w, FALSE);
  return hold;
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

void runModalLoop(HWND box, const DialogHold& hold, const std::function<bool()>& finished,
                  const std::function<bool(const MSG&)>& dialogKey) {
  try {
    runDialogLoop(finished, dialogKey);
  } catch (...) {
    enableWindows(hold.disabled);
    DestroyWindow(box);
    throw;
  }
}

void endModalDialog(HWND box, const DialogHold& hold, HWND owner) {
  enableWindows(hold.disabled);
  // Given back while the box is still up, so that the activation goes once, and straight to the
  // focus window's top level, not first to the owner behind it.
  bool focusBack = false;
  if (hold.focus && IsWindow(hold.focus) && !IsChild(box, hold.focus)) {
    SetFocus(hold.focus);
    focusBack = GetFocus() == hold.focus;
  }
  DestroyWindow(box);
  if (!focusBack && owner && IsWindowEnabled(owner)) SetActiveWindow(owner);
}

namespace {

// Where a dialog keeps, in its extra bytes, the control that had the keyboard when it was made inactive.
constexpr int kRememberedControl = 0;

void giveKeysToControl(HWND box) {
  const auto remembered = reinterpret_cast<HWND>(GetWindowLongPtrA(box, kRememberedControl));
  if (remembered && IsChild(box, remembered) && IsWindowVisible(remembered) && IsWindowEnabled(remembered))
    SetFocus(remembered);
  else
    SendMessageA(box, WM_NEXTDLGCTL, 0, FALSE);
}

}  // namespace

LRESULT defDialogProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(box, focus)) SetWindowLongPtrA(box, kRememberedControl, reinterpret_cast<LONG_PTR>(focus));
      } else if (!HIWORD(wParam) && !IsChild(box, GetFocus())) {
        giveKeysToControl(box);
      }
      return 0;
    case WM_SETFOCUS:
      giveKeysToControl(box);
      return 0;
    default:
      return DefWindowProcA(box, message, wParam, lParam);
  }
}

namespace {

// What a window manager draws round the owner, as margins: left, title bar, right, bottom. The
// manager frames the dialog only when it first shows, too late to place it, but gives every top
// level the same title bar and borders. Without a manager, or an owner, nothing.
RECT managerFrameOf(HWND owner) {
  RECT own{}, framed{};
  if (!owner || !GetWindowRect(owner, &own) ||
      DwmGetWindowAttribute(owner, DWMWA_EXTENDED_FRAME_BOUNDS, &framed, sizeof framed) != S_OK)
    return RECT{};
  return RECT{own.left - framed.left, own.top - framed.top, framed.right - own.right, framed.bottom - own.bottom};
}

// The top of a dialog at (x, y), `frame` round it: below the menu bar of its owner when the
// dialog's frame would cover it, as far as the screen allows. A dialog centred on a small window
// (the command panel) would otherwise open over that window's menus, and without a window manager
// nothing moves it off them; under one, the dialog's title bar would.
int clearOfMenuBar(HWND owner, int x, int y, int width, int height, const RECT& frame) {
  if (!owner || !GetMenu(owner) || !IsWindowVisible(owner) || IsIconic(owner)) return y;
  RECT window{};
  GetWindowRect(owner, &window);
  POINT barBottom{0, 0};
  ClientToScreen(owner, &barBottom);
  const RECT dialog{x - frame.left, y - frame.top, x + width + frame.right, y + height + frame.bottom};
  if (dialog.left >= window.right + frame.right || dialog.right <= window.left - frame.left ||
      dialog.top >= barBottom.y || dialog.bottom <= window.top - frame.top)
    return y;
  const int lowest = GetSystemMetrics(SM_CYSCREEN) - height - frame.bottom;
  return std::max(static_cast<int>(frame.top), std::min(static_cast<int>(barBottom.y + frame.top), lowest));
}

}  // namespace

HWND createDialogWindow(const char* className, WNDPROC procedure, const char* title, HWND owner, int width, int height) {
  // Registered before every dialog: a registration already in place simply stays.
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = sizeof(LONG_PTR);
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
  const RECT around = managerFrameOf(owner);
  // Centred on the owner, but kept on the screen with the manager's frame: a dialog taller than a
  // small owner near the top would otherwise hide its caption and first fields above the screen's edge.
  const int x = std::max(static_cast<int>(around.left),
                         std::min(area.left + (area.right - area.left - w) / 2, screenWidth - w - around.right));
  const int centred = std::max(static_cast<int>(around.top),
                               std::min(area.top + (area.bottom - area.top - h) / 2, screenHeight - h - around.bottom));
  const int y = clearOfMenuBar(owner, x, centred, w, h, around);
  return CreateWindowExA(WS_EX_DLGMODALFRAME, className, title, style, x, y, w, h, owner, nullptr, nullptr, nullptr);
}

HWND createDialogControl(HWND dialog, const char* cls, const char* text, DWORD style, RECT place, int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  return c;
}

}  // namespace platform

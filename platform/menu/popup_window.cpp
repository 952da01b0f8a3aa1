// The "#32768" class: popup menu windows painted from their state.
#include "platform/menu/popup_window.h"

#include <memory>
#include <string>

#include "platform/menu/menu.h"
#include "platform/menu/menu_paint.h"
#include "platform/win32/gdi.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

// Runs popup menu windows whose state is a heap object, with its pointer kept in GWL_USERDATA.
// openPopupWindow measures the menu, then places, creates and shows the window. After that the
// highlight is read and changed through the window handle; a change only invalidates the window,
// and WM_PAINT draws it from the state. Destroying the window frees the state.
constexpr char kClassName[] = "#32768";

struct PopupState {
  HMENU menu = nullptr;
  // Measured once at opening and used for both painting and hit tests, so a click lands on the
  // item drawn there.
  PopupLayout layout;
  int highlighted = -1;
};

PopupState* stateOf(HWND popup) {
  char name[16] = {};
  // The class is checked before the user data is read, because in a window of another class that
  // value need not be a PopupState pointer.
  if (!IsWindow(popup) || GetClassNameA(popup, name, sizeof name) == 0 || std::string(name) != kClassName)
    return nullptr;
  return reinterpret_cast<PopupState*>(GetWindowLongA(popup, GWL_USERDATA));
}

LRESULT onPaint(HWND popup, const PopupState& s) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(popup, &ps);
  // The menu is looked up at each paint, as it may be gone by then. BeginPaint and EndPaint run
  // regardless: they validate the window, and without them WM_PAINT would keep coming.
  if (const Menu* m = findMenu(s.menu)) paintPopup(dc, *m, s.layout, s.highlighted);
  EndPaint(popup, &ps);
  return 0;
}

LRESULT CALLBACK popupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongA(popup, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_NCDESTROY:
      delete stateOf(popup);
      // Cleared so that a later stateOf answers null rather than a freed pointer.
      SetWindowLongA(popup, GWL_USERDATA, 0);
      break;
    case WM_PAINT:
      if (const PopupState* s = stateOf(popup)) return onPaint(popup, *s);
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_MOUSEACTIVATE:
      // A click on the popup leaves the activation where it was.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return DefWindowProcA(popup, message, wParam, lParam);
}

const SystemClassRegistration popupClass({kClassName, CS_SAVEBITS, popupProc, nullptr, COLOR_MENU + 1});

}  // namespace

HWND openPopupWindow(HWND owner, HMENU menu, POINT at, const RECT& exclude) {
  const Menu* m = findMenu(menu);
  if (!m) return nullptr;
  auto state = std::make_unique<PopupState>();
  state->menu = menu;
  state->layout = measurePopup(*m);
  const int border = GetSystemMetrics(SM_CXBORDER);
  // placePopup and CreateWindowExA take the outer size, while the layout covers only the inside.
  const int w = state->layout.width + 2 * border, h = state->layout.height + 2 * border;
  const POINT corner =
      placePopup(at, w, h, exclude, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_BORDER,
                                     corner.x, corner.y, w, h, owner, nullptr, nullptr, state.get());
  if (!popup) return nullptr;
  state.release();  // the window owns it from WM_NCCREATE on
  // Shows the popup on top without activating it; the zeros are ignored because of SWP_NOMOVE and
  // SWP_NOSIZE.
  SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return popup;
}

HMENU popupMenuOf(HWND popup) {
  const PopupState* s = stateOf(popup);
  return s ? s->menu : nullptr;
}

int popupHighlight(HWND popup) {
  const PopupState* s = stateOf(popup);
  return s ? s->highlighted : -1;
}

void setPopupHighlight(HWND popup, int index) {
  PopupState* s = stateOf(popup);
  if (!s || s->highlighted == index) return;
  s->highlighted = index;
  // No erase is asked for, since the paint fills the background itself.
  InvalidateRect(popup, nullptr, FALSE);
}

int popupItemAtScreen(HWND popup, POINT screen) {
  const PopupState* s = stateOf(popup);
  if (!s) return -1;
  // Converts the local copy. A point on the border falls outside the client area, so it matches no
  // item and gives -1.
  ScreenToClient(popup, &screen);
  return itemAt(s->layout.items, screen);
}

RECT popupItemOnScreen(HWND popup, int index) {
  const PopupState* s = stateOf(popup);
  // An unknown popup or an index out of range gives an empty rectangle.
  if (!s || index < 0 || static_cast<size_t>(index) >= s->layout.items.size()) return RECT{0, 0, 0, 0};
  RECT r = s->layout.items[static_cast<size_t>(index)];
  POINT origin{0, 0};
  // The client origin already lies inside the border, so the offset accounts for it.
  ClientToScreen(popup, &origin);
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

}  // namespace platform

// DwmGetWindowAttribute: a window's place on the screen with the window manager's frame.
#include "platform/present/presenter.h"
#include "platform/win32/dwm.h"
#include "platform/window/geometry.h"

using namespace platform;

HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, PVOID value, DWORD size) {
  const Window* w = findWindow(window);
  if (!w) return E_HANDLE;
  if (attribute != DWMWA_EXTENDED_FRAME_BOUNDS || !value || size != sizeof(RECT)) return E_INVALIDARG;
  RECT bounds = windowRectInScreen(*w);
  if (!w->isChild()) presenter().frameBounds(window, &bounds);
  *static_cast<RECT*>(value) = bounds;
  return S_OK;
}

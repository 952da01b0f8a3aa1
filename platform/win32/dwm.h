// The desktop window manager's subset, apart from win32.h as on Windows: where a frame shows.
#pragma once

#include "platform/win32/types.h"

typedef LONG HRESULT;
typedef void* PVOID;

#define S_OK static_cast<HRESULT>(0)
#define E_HANDLE static_cast<HRESULT>(0x80070006u)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)

#define DWMWA_EXTENDED_FRAME_BOUNDS 9

// DWMWA_EXTENDED_FRAME_BOUNDS: the screen rectangle of the window with whatever frame the window
// manager draws around it (a RECT; `size` must be its size). A top level no manager frames, and a
// child, answer their window rectangle.
HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, PVOID value, DWORD size);

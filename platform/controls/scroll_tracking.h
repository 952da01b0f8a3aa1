// A left press on a scroll bar, followed to its release in a modal loop, as the platform's bars do:
// the moves and the release never reach the window procedure.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

// Delays of the auto-repeat of arrows and page areas, and the timer (on the bar's window) that
// drives it.
constexpr UINT kScrollFirstDelay = 200;
constexpr UINT kScrollRepeatDelay = 50;
constexpr UINT_PTR kScrollTimerId = 0xFFF1;

// Follows a press at `press` (bar coordinates) until the left button is released or the capture
// is lost. An arrow or page area reports its code at once, then again after kScrollFirstDelay and
// every kScrollRepeatDelay while the pointer stays over it (a page area ends where the thumb has
// come to). The thumb reports SB_THUMBTRACK with each new position while dragged and
// SB_THUMBPOSITION at the release. SB_ENDSCROLL ends every press. Other messages are dispatched as
// in any modal loop; a WM_QUIT is posted again and ends the press.
void trackScrollBar(HWND window, int bar, POINT press);
// A press in the non-client area of a window with scroll bars: on a bar it is tracked there;
// anywhere else it goes to the default procedure.
LRESULT onNonClientPress(HWND window, UINT message, WPARAM hit, LPARAM lParam);

}  // namespace platform::controls

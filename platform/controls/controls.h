// The window procedures of the predefined control classes.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

// Declares five window procedures with the signature that a window class expects.
// button_control.cpp defines buttonProc and registers it for the class "button".
LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::controls

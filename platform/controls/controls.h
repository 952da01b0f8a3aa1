// The window procedures of the predefined control classes, as the class table registers them.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Forgets the states of every control window (the layer's reset, after the windows were dropped
// without messages).
void resetControls();

}  // namespace platform::controls

// The user's input to an edit control: caret keys with Shift selection, the editing and clipboard
// keys, typed characters, and selection with the mouse (captured, scrolling while outside).
#pragma once

#include <string>

#include "platform/win32.h"

namespace platform::controls {

// The timer that scrolls while the mouse selects outside the formatting rectangle.
constexpr UINT_PTR kEditScrollTimerId = 0xFFF2;
constexpr UINT kEditScrollInterval = 100;

LRESULT editKeyDown(HWND window, WPARAM key);
LRESULT editChar(HWND window, WPARAM character);
LRESULT editLButtonDown(HWND window, WPARAM keys, LPARAM point);
LRESULT editLButtonDblClk(HWND window, LPARAM point);
LRESULT editMouseMove(HWND window, LPARAM point);
LRESULT editLButtonUp(HWND window);
LRESULT editCaptureChanged(HWND window);
LRESULT editTimer(HWND window, WPARAM id);

// Types one character (or bytes no character completed); a number control takes digits only.
void typeCharacter(HWND window, std::string bytes);

// Moves the caret (and the anchor too unless `extend`), forgetting the column Up and Down keep
// unless `keepColumn`; repaints when the selection changed.
void moveCaret(HWND window, int position, bool extend, bool keepColumn = false);

// The positions Ctrl+Left and Ctrl+Right go to: the start of the word before, the start of the
// next word (words are runs of characters other than blanks and tabs; a line end is a stop).
int previousWordStart(const char* text, int length, int position);
int nextWordStart(const char* text, int length, int position);

}  // namespace platform::controls

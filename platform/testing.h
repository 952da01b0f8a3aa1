// The test-only API of the layer: reset, time, input injection, the loop, inspection and pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/message/loop.h"
#include "platform/message/trace.h"
#include "platform/win32.h"

namespace wintest {

// Puts the layer back in its first state without sending a message to the old windows: no
// windows, application classes, timers, queued messages or input, focus, capture or open DCs; the
// system colours and metrics, cursor and double-click time at their defaults; the virtual clock at
// its start; the headless presenter; no idle, would-block or window hooks.
void resetLayer();

// Time (the virtual clock) and the loop.
uint64_t now();
// Moves the clock forward without running anything.
void advanceClock(uint64_t milliseconds);
// Retrieves, translates and dispatches until nothing is ready; the clock does not move.
void runUntilIdle();
// Runs the loop while the clock moves `milliseconds` forward, firing timers at their due times.
void runFor(uint64_t milliseconds);
// Runs the loop (the clock jumping to each timer) until `done` answers true; false when it did
// not within `limitMs` of virtual time.
bool runUntil(const std::function<bool()>& done, uint64_t limitMs = 60000);
using platform::setIdleHandler;
using platform::setWouldBlockHandler;
using platform::WouldBlock;

// Keyboard. Keys go to the focus when the loop retrieves them. Modifiers for pressKey:
constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4;
// Extended flag: the documented one of the key unless given (arrows, Home... are extended; pass
// false for the keypad's).
void keyDown(BYTE virtualKey, int extended = -1);
void keyUp(BYTE virtualKey, int extended = -1);
// Modifiers down (Ctrl, Shift, Alt), the key down and up, modifiers up in reverse order.
void pressKey(BYTE virtualKey, unsigned modifiers = 0);
// Each character as the key (with Shift or Ctrl) that types it; other bytes as typeChar.
void typeText(const std::string& text);
// A WM_CHAR without a key, as text from a display arrives.
void typeChar(BYTE character);

// Mouse. Points are in the client coordinates of `window` unless they say screen.
enum class Button { Left = 0, Right = 1, Middle = 2 };
void moveMouse(HWND window, int x, int y);
void mouseDown(HWND window, int x, int y, Button button = Button::Left);
void mouseUp(HWND window, int x, int y, Button button = Button::Left);
void click(HWND window, int x, int y, Button button = Button::Left);
void doubleClick(HWND window, int x, int y, Button button = Button::Left);
void moveMouseOnScreen(POINT screen);
void mouseButtonOnScreen(POINT screen, Button button, bool down);
// The screen point of a client point.
POINT screenPoint(HWND window, int x, int y);

// What the user does to windows.
void resizeWindow(HWND window, int width, int height);
void minimizeWindow(HWND window);
void restoreWindow(HWND window);
// Injects a click on the close box of the window's caption (the loop must then run).
void clickCloseBox(HWND window);
// A command chosen from the window's system menu: posted as WM_SYSCOMMAND, as the menu does.
void chooseSystemCommand(HWND window, WPARAM command);

// Inspection.
// A pixel of the window's client area as a COLORREF (red in the low byte), as drawn so far.
COLORREF pixel(HWND window, int x, int y);
// A pixel of the composed screen.
COLORREF screenPixel(int x, int y);
bool writeWindowPng(HWND window, const char* path);
bool writeScreenPng(const char* path);
// One line a window: handle, class, text, style, rectangle, state; children indented.
std::string describeWindows();
// The IDC_* number of the current cursor (32512 for the arrow), 0 for none or another.
int cursorShape();
int liveWindowCount();
int liveTimerCount();
// How often the headless presenter presented a top level's pixels.
int presentCount(HWND topLevel);

// System tables.
void setSysColor(int index, COLORREF colour);
void setSystemMetric(int index, int value);

// The message trace (every send, post and dispatch, in order) from now on.
void traceMessages(bool on);
std::vector<platform::TracedMessage> takeTrace();

}  // namespace wintest

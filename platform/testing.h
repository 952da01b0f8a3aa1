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
// its start; the headless presenter; no idle, would-block or window hooks. Each module of the
// layer registers its own part, so a test that links only the run time resets only that.
// resetLayer, now and advanceClock need the run time alone (platform_runtime_testing); the rest
// of this API needs the whole layer (platform_testing).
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

// Nested loops (menus, dialogs): each time the loop runs out of work, the next step runs (it
// injects input); when every step has run the loop waits as before.
void whenIdle(std::vector<std::function<void()>> steps);

// Menus. The popup menu windows up now, outermost first.
std::vector<HWND> openMenuWindows();
// The screen centre of item `position` of `menu` where it shows now: on the menu bar of a window
// or in an open popup. Throws std::logic_error when the menu does not show.
POINT menuItemPoint(HMENU menu, int position);
// The highlighted item of a menu bar or of an open popup menu, -1 for none.
int highlightedMenuItem(HMENU menu);

// Files dropped on a window as the desktop drops them: the window, or its nearest ancestor that
// accepts files, gets WM_DROPFILES (the loop must then run). False when none accepts them.
bool dropFiles(HWND window, int x, int y, const std::vector<std::string>& paths);

// Launches (WinExec, ShellExecuteA) and help calls (WinHelpA) since the last take. After the
// reset, launches are only recorded; startLaunches(true) starts them too, and the test then waits
// for the children in the records (pid) it took.
struct Launch {
  std::string call;
  std::vector<std::string> arguments;  // the program first
  int pid = 0;
};
void startLaunches(bool start);
std::vector<Launch> takeLaunches();

// Live objects of the layer's tables, for leak checks.
int liveMenuCount();
int liveGlobalBlockCount();
int liveDropCount();
int liveIconCount();

// The message trace (every send, post and dispatch, in order) from now on.
void traceMessages(bool on);
std::vector<platform::TracedMessage> takeTrace();

}  // namespace wintest

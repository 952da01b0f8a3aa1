// The test-only API of the layer.
#include "platform/testing.h"

#include <sstream>
#include <stdexcept>

#include "platform/gdi/colour.h"
#include "platform/gdi/png.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/message/timers.h"
#include "platform/present/headless.h"
#include "platform/present/screen.h"
#include "platform/runtime/clock.h"
#include "platform/shell/program_output.h"
#include "platform/syscolors.h"
#include "platform/window/geometry.h"
#include "platform/window/nonclient.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace wintest {

using platform::Clock;
using platform::colorrefOf;
using platform::findWindow;
using platform::InputEvent;
using platform::Surface;
using platform::Window;
using platform::writeSurfacePng;

// Drives the layer from a test: it pumps messages, moves the virtual clock, injects keyboard and
// mouse input, and reads back windows and pixels. The input helpers only queue events, so a test
// calls one of the loop functions afterwards to have them delivered. Those functions drain the
// messages first and move the clock only when nothing is ready, which keeps timers in order. Pixel
// and PNG readers take what has been drawn so far, from a top level's surface or from the composed
// screen, without running the loop.
void runUntilIdle() {
  MSG msg;
  for (int step = 0; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++step) {
    // A window that leaves its update region invalid gets WM_PAINT again and again, so the count
    // turns an endless loop into an exception.
    if (step > 100000)
      throw std::runtime_error("runUntilIdle: the loop never became idle (a WM_PAINT that nobody validates?)");
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Jumps from one due timer to the next instead of ticking. With the clock at 1000, 100 to run and
// a 40 ms timer due at 1040, it stops at 1040 and 1080, sees 1120 beyond the target and ends at
// 1100.
void runFor(uint64_t milliseconds) {
  const uint64_t target = Clock::now() + milliseconds;
  for (;;) {
    runUntilIdle();
    const auto due = platform::nextTimerDue(nullptr);
    // A timer due exactly at the target still fires, since only a later one ends the loop.
    if (!due || *due > target) break;
    Clock::advanceTo(*due);
  }
  Clock::advanceTo(target);
  runUntilIdle();
}

// Tests the condition only when the loop is idle, so queued messages are handled before the first
// check. On failure the clock stays at the last timer reached and is not moved on to the limit.
bool runUntil(const std::function<bool()>& done, uint64_t limitMs) {
  const uint64_t limit = Clock::now() + limitMs;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    // A program started with its output read back runs on the real clock: the virtual one waits.
    if (platform::waitForStartedPrograms()) continue;
    const auto due = platform::nextTimerDue(nullptr);
    // Without a timer, moving the clock would bring no new work, so the answer is false at once,
    // even long before the limit.
    if (!due || *due > limit) return false;
    Clock::advanceTo(*due);
  }
}

namespace {

void queueKey(BYTE virtualKey, bool down, int extended) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.virtualKey = virtualKey;
  e.down = down;
  // A negative value asks for the key's usual flag, 0 forces it off and anything else forces it
  // on.
  e.extended = extended < 0 ? platform::isExtendedKey(virtualKey) : extended != 0;
  platform::queueInput(e);
}

// Releasing walks the table backwards so that the keys nest: kCtrl | kShift gives Ctrl down, Shift
// down, and later Shift up, Ctrl up.
void modifiers(unsigned which, bool down) {
  const std::pair<unsigned, BYTE> order[] = {{kCtrl, VK_CONTROL}, {kShift, VK_SHIFT}, {kAlt, VK_MENU}};
  if (down) {
    for (const auto& m : order)
      if (which & m.first) queueKey(m.second, true, -1);
  } else {
    for (auto it = std::rbegin(order); it != std::rend(order); ++it)
      if (which & it->first) queueKey(it->second, false, -1);
  }
}

void queueMouse(POINT screen, int button, bool down, bool move) {
  InputEvent e;
  e.kind = move ? InputEvent::Kind::MouseMove : InputEvent::Kind::MouseButton;
  e.screen = screen;
  e.button = button;
  e.down = down;
  platform::queueInput(e);
}

// Makes a wrong handle fail the test with an exception instead of a null dereference in the
// callers.
Window& existing(HWND window) {
  Window* w = findWindow(window);
  if (!w) throw std::invalid_argument("wintest: not a window");
  return *w;
}

}  // namespace

void keyDown(BYTE virtualKey, int extended) { queueKey(virtualKey, true, extended); }

void keyUp(BYTE virtualKey, int extended) { queueKey(virtualKey, false, extended); }

void pressKey(BYTE virtualKey, unsigned modifierKeys) {
  modifiers(modifierKeys, true);
  queueKey(virtualKey, true, -1);
  queueKey(virtualKey, false, -1);
  modifiers(modifierKeys, false);
}

void typeText(const std::string& text) {
  for (char c : text) {
    const SHORT scan = VkKeyScanA(c);
    // Must come before the bit tests, because -1 has all bits set and would look like a key with
    // modifiers.
    if (scan == -1) {
      typeChar(static_cast<BYTE>(c));
      continue;
    }
    // The high byte holds the shift state and the low byte the key: on a US layout 'A' scans as
    // 0x141, which is key 0x41 with Shift.
    unsigned mods = 0;
    if (scan & 0x100) mods |= kShift;
    if (scan & 0x200) mods |= kCtrl;
    pressKey(static_cast<BYTE>(scan & 0xFF), mods);
  }
}

void typeChar(BYTE character) {
  InputEvent e;
  e.kind = InputEvent::Kind::Char;
  e.character = character;
  platform::queueInput(e);
}

// Converted when the event is queued, so a window that moves before the loop runs does not take
// the point along.
POINT screenPoint(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

void moveMouse(HWND window, int x, int y) { queueMouse(screenPoint(window, x, y), 0, false, true); }

void mouseDown(HWND window, int x, int y, Button button) {
  queueMouse(screenPoint(window, x, y), static_cast<int>(button), true, false);
}

void mouseUp(HWND window, int x, int y, Button button) {
  queueMouse(screenPoint(window, x, y), static_cast<int>(button), false, false);
}

void click(HWND window, int x, int y, Button button) {
  mouseDown(window, x, y, button);
  mouseUp(window, x, y, button);
}

// The clock does not move between the two clicks, so they carry the same virtual time and the same
// point.
void doubleClick(HWND window, int x, int y, Button button) {
  click(window, x, y, button);
  click(window, x, y, button);
}

void moveMouseOnScreen(POINT screen) { queueMouse(screen, 0, false, true); }

void mouseButtonOnScreen(POINT screen, Button button, bool down) {
  queueMouse(screen, static_cast<int>(button), down, false);
}

void resizeWindow(HWND window, int width, int height) {
  // The flags make the call ignore the position and the null insert-after handle; the size is that
  // of the whole window, frame included.
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sent, so the window has handled it on return, whereas chooseSystemCommand posts and needs the
// loop to run.
void minimizeWindow(HWND window) { SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); }

void restoreWindow(HWND window) { SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0); }

void clickCloseBox(HWND window) {
  Window& w = existing(window);
  const RECT box = platform::nonClientLayout(w).closeBox;
  if (box.right <= box.left) throw std::invalid_argument("wintest: the window has no close box");
  const RECT outer = platform::windowRectInScreen(w);
  // The box is relative to the window's outer corner: a box from (180,6) to (196,20) in a window
  // at (100,50) is clicked at (288,63).
  const POINT p{outer.left + (box.left + box.right) / 2, outer.top + (box.top + box.bottom) / 2};
  queueMouse(p, 0, true, false);
  queueMouse(p, 0, false, false);
}

void chooseSystemCommand(HWND window, WPARAM command) { PostMessageA(window, WM_SYSCOMMAND, command, 0); }

COLORREF pixel(HWND window, int x, int y) {
  Window& w = existing(window);
  // Child windows are drawn into their top level's surface, so the client origin within that
  // surface is added to the point.
  const Window& top = existing(platform::topLevelOf(window));
  const RECT client = platform::clientRectInSurface(w);
  const int sx = client.left + x, sy = client.top + y;
  // The bound is the surface, not the client area, so a point outside the client area but inside
  // the surface is still read.
  if (sx < 0 || sy < 0 || sx >= top.surface->width || sy >= top.surface->height)
    throw std::out_of_range("wintest::pixel: outside the window's surface");
  return colorrefOf(top.surface->at(sx, sy));
}

COLORREF screenPixel(int x, int y) {
  // Composes the whole screen on each call, which is costly when many pixels are read.
  const Surface screen = platform::composeScreen();
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
    throw std::out_of_range("wintest::screenPixel: outside the screen");
  return colorrefOf(screen.at(x, y));
}

bool writeWindowPng(HWND window, const char* path) {
  Window& w = existing(window);
  const Window& top = existing(platform::topLevelOf(window));
  // Clipped to the surface, because a child may reach beyond its top level and the copy below
  // would read outside the pixels.
  const RECT area = platform::intersection(platform::windowRectInSurface(w),
                                           RECT{0, 0, top.surface->width, top.surface->height});
  Surface part(area.right - area.left, area.bottom - area.top);
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) part.at(x, y) = top.surface->at(area.left + x, area.top + y);
  return writeSurfacePng(part, path);
}

bool writeScreenPng(const char* path) { return writeSurfacePng(platform::composeScreen(), path); }

namespace {

void describe(std::ostringstream& out, HWND handle, int depth) {
  const Window& w = existing(handle);
  // The switch back to std::dec matters because std::hex stays set on the stream and would turn
  // the rectangle into hexadecimal.
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << "0x" << std::hex << platform::handleValue(handle) << std::dec
      << " " << w.windowClass->name << " \"" << w.text << "\" style=0x" << std::hex << w.style << " ex=0x"
      << w.exStyle << std::dec << " rect=(" << w.rect.left << "," << w.rect.top << "," << w.rect.right << ","
      << w.rect.bottom << ")";
  if (w.style & WS_VISIBLE) out << " visible";
  if (w.style & WS_DISABLED) out << " disabled";
  if (w.minimized) out << " minimized";
  if (GetFocus() == handle) out << " focus";
  if (GetActiveWindow() == handle) out << " active";
  if (GetCapture() == handle) out << " capture";
  out << "\n";
  for (HWND child : w.children) describe(out, child, depth + 1);
}

}  // namespace

std::string describeWindows() {
  std::ostringstream out;
  for (HWND top : platform::topLevelOrder()) describe(out, top, 0);
  return out.str();
}

int cursorShape() { return platform::cursorId(GetCursor()); }

int liveWindowCount() { return static_cast<int>(platform::allWindows().size()); }

int liveTimerCount() { return platform::liveTimerCount(); }

int presentCount(HWND topLevel) {
  // Any other presenter keeps no such count, so the answer is then 0.
  auto* headless = dynamic_cast<platform::HeadlessPresenter*>(&platform::presenter());
  return headless ? headless->presentCount(topLevel) : 0;
}

// The platform:: prefix is needed: without it the call would find this function and recurse.
void setSysColor(int index, COLORREF colour) { platform::setSysColor(index, colour); }

void setSystemMetric(int index, int value) { platform::setSystemMetric(index, value); }

void traceMessages(bool on) { platform::setMessageTracing(on); }

std::vector<platform::TracedMessage> takeTrace() { return platform::takeTracedMessages(); }

}  // namespace wintest

// Helpers for the window-manager tests.
#include "wm_test_support.h"

#include <algorithm>
#include <sstream>

namespace wmtest {
namespace {

// Keyed by window and message together, so one window can react to several messages. The map
// outlives a single test, and the fixture has to empty it, or a handle value that comes up again
// would meet an old reaction.
std::map<std::pair<HWND, UINT>, Reaction>& reactions() {
  static std::map<std::pair<HWND, UINT>, Reaction> r;
  return r;
}

}  // namespace

// One list for the whole process, handed out by reference: tests clear it before the step they
// want to watch, and procedures other than recordingProc may add to it.
std::vector<Seen>& seen() {
  static std::vector<Seen> s;
  return s;
}

// A second call for the same window and message replaces the first reaction.
void react(HWND window, UINT message, Reaction reaction) { reactions()[{window, message}] = std::move(reaction); }

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before anything handles the message, so messages sent while it is being handled
  // follow it in the list. GetKeyState sets the high bit of a SHORT for a pressed key, which makes
  // the value negative.
  seen().push_back(Seen{window, message, wParam, lParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                        GetKeyState(VK_MENU) < 0});
  const auto it = reactions().find({window, message});
  if (it != reactions().end()) {
    // Copied: the reaction may replace itself.
    const Reaction reaction = it->second;
    // Used only if the reaction returns true. One that returns false may still have had its
    // effect, and the message goes on to DefWindowProcA.
    LRESULT result = 0;
    if (reaction(window, message, wParam, lParam, &result)) return result;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Needs a layer without these classes, because registering a name twice answers 0. The ASSERT
// leaves only this function on failure, not the SetUp that called it.
void registerRecordingClasses() {
  WNDCLASSA c{};
  c.style = CS_DBLCLKS;
  c.lpfnWndProc = recordingProc;
  // A class may name a system colour in place of a brush; the 1 is added so that colour index 0
  // does not look like no brush.
  c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  c.lpszClassName = "Rec";
  ASSERT_NE(RegisterClassA(&c), 0);
  c.style = 0;
  c.hbrBackground = nullptr;
  c.lpszClassName = "RecPlain";
  ASSERT_NE(RegisterClassA(&c), 0);
}

HWND topLevel(const char* title, DWORD style, HWND owner) {
  // Tests count on this place and size: dragging by (50, 30) is expected to end at (150, 130) with
  // the width still 300.
  return CreateWindowExA(0, "Rec", title, style, 100, 100, 300, 200, owner, nullptr, nullptr, nullptr);
}

HWND child(HWND parent, int x, int y, int w, int h, const char* cls, DWORD style) {
  // WS_CHILD is added to whatever style is given, so callers pass only the extra bits, and a style
  // of 0 makes a hidden child.
  return CreateWindowExA(0, cls, "", WS_CHILD | style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

std::vector<UINT> messages(HWND window, const std::vector<UINT>& only) {
  std::vector<UINT> out;
  for (const Seen& s : seen()) {
    // A null window matches every record, and an empty filter below lets every message through.
    if (window && s.window != window) continue;
    if (!only.empty() && std::find(only.begin(), only.end(), s.message) == only.end()) continue;
    out.push_back(s.message);
  }
  return out;
}

std::vector<std::pair<HWND, UINT>> pairs(const std::vector<UINT>& only) {
  std::vector<std::pair<HWND, UINT>> out;
  // Keeps the window beside each message, which messages() drops, so that the order across several
  // windows can be compared.
  for (const Seen& s : seen())
    if (only.empty() || std::find(only.begin(), only.end(), s.message) != only.end())
      out.emplace_back(s.window, s.message);
  return out;
}

std::string nameOf(UINT message) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_COMMAND, "WM_COMMAND"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_MBUTTONUP, "WM_MBUTTONUP"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"}, {WM_USER, "WM_USER"},
      {WM_USER + 1, "WM_USER+1"}, {WM_USER + 2, "WM_USER+2"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
      {WM_CANCELMODE, "WM_CANCELMODE"}, {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"}, {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
      {WM_QUERYOPEN, "WM_QUERYOPEN"}, {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
  };
  const auto it = names.find(message);
  if (it != names.end()) return it->second;
  // A message missing from the table still gets a readable form: WM_USER + 3 becomes 0x403.
  std::ostringstream out;
  out << "0x" << std::hex << message;
  return out.str();
}

std::string describe(const std::vector<UINT>& list) {
  std::string out;
  // The space goes before every name but the first, so the result has none at its end and an empty
  // list gives an empty string.
  for (UINT m : list) out += (out.empty() ? "" : " ") + nameOf(m);
  return out;
}

std::string describe(const std::vector<std::pair<HWND, UINT>>& list) {
  std::ostringstream out;
  // Nothing is written yet at the first pair, so tellp is 0 and no space is put in front. The
  // handle is printed in hex.
  for (const auto& p : list) out << (out.tellp() ? " " : "") << std::hex << platform::handleValue(p.first) << ":" << nameOf(p.second);
  return out.str();
}

void WindowManagerTest::SetUp() {
  // The reset comes first, since the recording classes can be registered only when none of that
  // name is left. Clearing after it also drops any messages the reset itself brings.
  wintest::resetLayer();
  seen().clear();
  reactions().clear();
  registerRecordingClasses();
}

void WindowManagerTest::TearDown() {
  wintest::resetLayer();
  seen().clear();
  // A reaction may have captured local variables of the finished test by reference, so none may
  // stay registered.
  reactions().clear();
}

}  // namespace wmtest

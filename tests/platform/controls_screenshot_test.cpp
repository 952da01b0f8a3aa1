// A window holding one of each control, enabled, disabled, focused, pushed and checked, written as
// a PNG for a reviewer to look at (controls_screenshot.png beside the test program, or in
// $QOR_SCREENSHOT_DIR); a few pixels are checked.
#include <unistd.h>

#include <cstdlib>

#include "tests/platform/controls_test_support.h"

namespace ctltest {
namespace {

using Screenshot = ControlsTest;

// The environment variable wins over the program's own directory. readlink adds no terminating
// zero, so the string is built from the length it returns; a failed or empty read falls back to
// the current directory. A program at /build/bin/tests gives /build/bin.
std::string screenshotDirectory() {
  if (const char* dir = std::getenv("QOR_SCREENSHOT_DIR")) return dir;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  const std::string program(self, static_cast<size_t>(n));
  return program.substr(0, program.find_last_of('/'));
}

TEST_F(Screenshot, OneOfEachControl) {
  // Makes room for the controls, which reach past x = 415. SWP_NOMOVE means the two zeros are not
  // used as a position.
  SetWindowPos(parent, nullptr, 0, 0, 440, 300, SWP_NOMOVE | SWP_NOZORDER);
  const HFONT font =
      CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH, "MS Sans Serif");
  const HFONT fixed =
      CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
  // The font is set without a redraw, as the whole window is repainted once before the picture is
  // taken.
  auto make = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HFONT f) {
    HWND c = control(cls, text, style, x, y, w, h);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    return c;
  };
  make("static", "Label with &mnemonic", SS_LEFT, 10, 10, 150, 18, font);
  make("static", "Centred, SS_NOPREFIX &", SS_CENTER | SS_NOPREFIX, 170, 10, 170, 18, font);
  HWND single = make("edit", "single-line edit", WS_BORDER | ES_AUTOHSCROLL, 10, 34, 150, 22, fixed);
  HWND multi = make("edit", "multi-line edit\r\nwith a selection\r\nand a scroll bar\r\nline 4\r\nline 5\r\nline 6",
                    WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | WS_VSCROLL, 10, 62, 190,
                    70, fixed);
  // The first line has 15 characters and its line break 2, so the second starts at 17 and its 16
  // characters end at 33. ES_NOHIDESEL keeps this selection visible while the focus is elsewhere.
  SendMessageA(multi, EM_SETSEL, 17, 33);
  HWND def = make("button", "Default", BS_DEFPUSHBUTTON, 220, 34, 90, 26, font);
  HWND pushed = make("button", "Pushed", BS_PUSHBUTTON, 320, 34, 90, 26, font);
  SendMessageA(pushed, BM_SETSTATE, TRUE, 0);
  HWND disabled = make("button", "Disabled", BS_PUSHBUTTON, 320, 66, 90, 26, font);
  EnableWindow(disabled, FALSE);
  make("button", "Options", BS_GROUPBOX, 210, 96, 200, 100, font);
  HWND check = make("button", "Checked box", BS_AUTOCHECKBOX, 220, 114, 120, 20, font);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  HWND grey = make("button", "Disabled box", BS_AUTOCHECKBOX, 220, 136, 120, 20, font);
  EnableWindow(grey, FALSE);
  // WS_GROUP starts a new group here; the next radio button lacks it and so belongs to the same
  // group.
  HWND radio = make("button", "Radio on", BS_AUTORADIOBUTTON | WS_GROUP, 220, 158, 90, 20, font);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  make("button", "Radio off", BS_AUTORADIOBUTTON, 310, 158, 90, 20, font);
  HWND list =
      make("listbox", "", LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER,
           10, 140, 190, 80, font);
  // Seven rows of 15 pixels come to 105, more than the height of 80, so the vertical bar is
  // needed.
  for (const char* item : {"first\titem", "selected\titem", "third\titem", "fourth", "fifth", "sixth", "seventh"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  HWND hbar = make("scrollbar", "", SBS_HORZ, 10, 230, 190, GetSystemMetrics(SM_CYHSCROLL), font);
  // Range 0 to 100, page 20, position 30. With that page the position can reach at most 100 - 20 +
  // 1 = 81.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 30, 0};
  SetScrollInfo(hbar, SB_CTL, &info, TRUE);
  HWND vbar = make("scrollbar", "", SBS_VERT, 415, 10, GetSystemMetrics(SM_CXVSCROLL), 200, font);
  SetScrollInfo(vbar, SB_CTL, &info, TRUE);
  SetFocus(def);
  InvalidateRect(parent, nullptr, TRUE);
  // Focus and painting must be finished before the window is captured.
  wintest::runUntilIdle();

  const std::string path = screenshotDirectory() + "/controls_screenshot.png";
  ASSERT_TRUE(wintest::writeWindowPng(parent, path.c_str()));
  std::printf("controls screenshot: %s\n", path.c_str());

  EXPECT_EQ(wintest::pixel(def, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(wintest::pixel(pushed, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(wintest::pixel(check, 6, 10), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(wintest::pixel(list, 150, static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)) + 2),
            GetSysColor(COLOR_HIGHLIGHT));
  // Character 20 is the "h" of "with", inside the selection from 17 to 33. The answer packs x into
  // the low word and y into the high word.
  const LRESULT selected = SendMessageA(multi, EM_POSFROMCHAR, 20, 0);
  EXPECT_EQ(wintest::pixel(multi, LOWORD(selected), HIWORD(selected) + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(wintest::pixel(single, 140, 2), GetSysColor(COLOR_WINDOW));
  for (HWND w : {single, multi, list}) SendMessageA(w, WM_SETFONT, 0, FALSE);
  // Destroying the parent takes its children with it, so no control still holds a font when the
  // fonts are deleted.
  DestroyWindow(parent);
  DeleteObject(font);
  DeleteObject(fixed);
}

}  // namespace
}  // namespace ctltest

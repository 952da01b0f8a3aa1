// Helpers for the window-manager tests: a fixture that resets the layer, and a window class whose
// procedure records every message it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing.h"

namespace wmtest {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // GetKeyState of Shift, Control and Alt while the message was handled (high bit only).
  bool shift, ctrl, alt;
  bool operator==(const std::pair<HWND, UINT>& p) const { return window == p.first && message == p.second; }
};

// Every message the recording procedure saw, in order.
std::vector<Seen>& seen();
// Per-window reactions the recording procedure runs before DefWindowProcA; a reaction that returns
// true has answered (with *result) and DefWindowProcA is not called.
using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void react(HWND window, UINT message, Reaction reaction);

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The recording classes: "Rec" (CS_DBLCLKS, background COLOR_WINDOW + 1) and "RecPlain" (no
// double clicks, no background).
void registerRecordingClasses();
HWND topLevel(const char* title = "top", DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr);
HWND child(HWND parent, int x, int y, int w, int h, const char* cls = "Rec", DWORD style = WS_VISIBLE);

// The messages of one window (or all when null) seen since the last clear, restricted to `only`
// when it is not empty.
std::vector<UINT> messages(HWND window = nullptr, const std::vector<UINT>& only = {});
std::string nameOf(UINT message);
std::string describe(const std::vector<UINT>& messages);
std::string describe(const std::vector<std::pair<HWND, UINT>>& pairs);
std::vector<std::pair<HWND, UINT>> pairs(const std::vector<UINT>& only);

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace wmtest

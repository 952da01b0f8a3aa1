// Helpers of the edit control's tests: the styles the toolkit's text fields use and the selection.
#pragma once

#include <utility>

#include "tests/platform/controls_test_support.h"

namespace ctltest {

constexpr DWORD kMultiLine = WS_BORDER | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr DWORD kSingleLine = WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL;

inline std::pair<int, int> selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

inline void select(HWND edit, int start, int end) { SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(start), end); }

}  // namespace ctltest

// WM_NEXTDLGCTL: the focus to a dialog's control or its next tab stop, a field's text selected.
#include "platform/dialogs/dialog_focus.h"

#include <algorithm>
#include <vector>

#include "platform/win32.h"

namespace platform {
namespace {

// Moves the focus by listing the dialog's direct children that are visible, enabled tab stops and
// stepping one place from the focused one, wrapping at both ends.
HWND tabStopBeside(HWND dialog, bool backwards) {
  std::vector<HWND> stops;
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if ((GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(w) && IsWindowEnabled(w)) stops.push_back(w);
  if (stops.empty()) return nullptr;
  const auto at = std::find(stops.begin(), stops.end(), GetFocus());
  const long n = static_cast<long>(stops.size());
  // With the focus on none of the stops, the start is chosen so that the step lands on an end: of
  // three stops, forwards (2 + 1) % 3 = 0, backwards (0 + 2) % 3 = 2.
  const long index = at == stops.end() ? (backwards ? 0 : n - 1) : at - stops.begin();
  return stops[static_cast<size_t>((index + (backwards ? n - 1 : 1)) % n)];
}

}  // namespace

LRESULT nextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  const HWND control = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : tabStopBeside(dialog, wParam != 0);
  if (!control || !IsWindow(control)) return 0;
  SetFocus(control);
  if (GetFocus() == control && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessageA(control, EM_SETSEL, 0, -1);
  return 0;
}

}  // namespace platform

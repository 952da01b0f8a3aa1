// Notifications and colour negotiation of the controls.
#include "platform/controls/control_common.h"

namespace platform::controls {

// Sends a control's messages to its parent and waits for the answers. The parent may destroy the
// control meanwhile, which is why notifyParent ends with IsWindow.
bool notifyParent(HWND control, int code) {
  const HWND parent = GetParent(control);
  if (parent) {
    const WORD id = static_cast<WORD>(GetWindowLongA(control, GWL_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)), reinterpret_cast<LPARAM>(control));
  }
  return IsWindow(control) != FALSE;
}

HBRUSH askParentColours(HWND control, HDC dc, UINT message) {
  // GetParent can also answer the owner of a popup, which is not asked.
  const HWND parent = (styleOf(control) & WS_CHILD) ? GetParent(control) : nullptr;
  if (parent) {
    const LRESULT answer =
        SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    const HBRUSH brush = reinterpret_cast<HBRUSH>(answer);
    // The answer may be 0 or not a brush at all, so its type is checked.
    if (brush && GetObjectType(brush) == OBJ_BRUSH) return brush;
  }
  return reinterpret_cast<HBRUSH>(
      DefWindowProcA(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
}

}  // namespace platform::controls

// Painting the "edit" control (see edit_paint.cpp).
#pragma once

#include "platform/controls/edit_state.h"

namespace platform::controls {

// Draws the lines the update area (client coordinates) meets, the margins and the caret, on the
// colours the parent chooses (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC when read-only or disabled).
// Every pixel is painted, so the control erases nothing in WM_ERASEBKGND.
void paintEdit(HWND window, HDC dc, const RECT& update, const EditState& s);

}  // namespace platform::controls

// IDC_* shapes to the cursor font's shapes that look and mean the same.
#include "platform/present/x11_cursors.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

namespace platform {

unsigned X11Cursors::shapeOf(int cursorId) {
  switch (cursorId) {
    case 32513: return XC_xterm;              // IDC_IBEAM
    case 32514: return XC_watch;              // IDC_WAIT
    case 32515: return XC_crosshair;          // IDC_CROSS
    case 32516: return XC_sb_up_arrow;        // IDC_UPARROW
    case 32640: return XC_fleur;              // IDC_SIZE
    case 32641: return XC_icon;               // IDC_ICON
    case 32642: return XC_bottom_right_corner;  // IDC_SIZENWSE
    case 32643: return XC_bottom_left_corner;   // IDC_SIZENESW
    case 32644: return XC_sb_h_double_arrow;  // IDC_SIZEWE
    case 32645: return XC_sb_v_double_arrow;  // IDC_SIZENS
    case 32646: return XC_fleur;              // IDC_SIZEALL
    case 32648: return XC_X_cursor;           // IDC_NO
    case 32649: return XC_hand2;              // IDC_HAND
    case 32650: return XC_watch;              // IDC_APPSTARTING
    case 32651: return XC_question_arrow;     // IDC_HELP
    default: return XC_left_ptr;              // IDC_ARROW and anything else
  }
}

X11Cursors::~X11Cursors() {
  Display* d = connection_.display();
  for (const auto& entry : fontCursors_) XFreeCursor(d, entry.second);
}

XId X11Cursors::cursorFor(int cursorId) {
  Display* d = connection_.display();
  const unsigned shape = shapeOf(cursorId);
  auto it = fontCursors_.find(shape);
  if (it == fontCursors_.end()) it = fontCursors_.emplace(shape, XCreateFontCursor(d, shape)).first;
  return it->second;
}

}  // namespace platform

// The "button" control: push and default push buttons, check boxes (plain, automatic, three-state),
// radio buttons (plain, automatic) and group boxes. A press captures the mouse and shows the button
// pushed while the pointer is over it; a release inside reports BN_CLICKED; Space does the same
// from the keyboard, the click coming with its release.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

struct ButtonState {
  UINT check = BST_UNCHECKED;  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
  bool pushed = false;         // the pushed look (BST_PUSHED)
  bool focused = false;
  bool mouseTracking = false;  // a left press is held, with the mouse captured
  bool spaceHeld = false;      // Space went down while the button had the focus
  HFONT font = nullptr;
};

enum class ButtonKind { Push, Check, Radio, GroupBox };
ButtonKind buttonKind(DWORD style);
bool isAutomatic(DWORD style);

// Where a check box's or radio button's mark goes and where its text goes, in client coordinates.
struct CheckLayout {
  RECT mark;
  RECT text;
};
CheckLayout checkLayout(DWORD style, const RECT& client);
// The square of a check box or radio button mark (SM_CXMENUCHECK).
int checkMarkSize();

void paintButton(HWND window, HDC dc, const ButtonState& state);

}  // namespace platform::controls

// The dialog manager's moves of the keyboard focus inside a dialog (WM_NEXTDLGCTL).
#pragma once

#include "platform/win32/types.h"

namespace platform {

// WM_NEXTDLGCTL, which DefWindowProcA answers for every window: the layer's dialogs and the
// toolkit's are plain windows. With lParam's low word TRUE the focus goes to the control wParam;
// otherwise to the next (wParam 0) or previous tab stop among the children of `dialog`. A control
// that asks for it (DLGC_HASSETSEL, the edit control) has its whole text selected, so that typing
// replaces the text. The default push button stays the dialog's own business.
LRESULT nextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam);

}  // namespace platform

// The "edit" control: single-line and multi-line text over "\r\n" with raw positions, selection by
// keys and mouse, scrolling (and the window's scroll bars), read-only, single-level undo, the
// text limit, the EM_* messages and the EN_* notifications. Its parts: edit_buffer (text and
// lines), edit_view (what shows), edit_editing (changes, undo), edit_input (keys, mouse) and
// edit_paint; this file's procedure routes the messages to them.
#pragma once

#include "platform/controls/edit_state.h"

namespace platform::controls {

// EM_SETSEL's rules: start -1 collapses the selection to the caret; a negative end or one past the
// text means the end of the text; the caret goes to `end`.
void setSelection(EditState& s, int start, int end);

}  // namespace platform::controls

// Changing an edit control's text: the one replacement every change goes through (line table,
// widths, selection, undo record, view), and the editing operations built on it. The operations
// that notify do it last, since the parent may destroy the control when it hears of the change.
#pragma once

#include <string>
#include <string_view>

#include "platform/controls/edit_state.h"

namespace platform::controls {

// How a replacement enters the undo record.
enum class UndoRule {
  Typing,    // extends a run of typing that ends where this one starts
  Deleting,  // extends a run of deletions (Backspace, Delete) at the same place
  Record,    // a change of its own
  Forget,    // the record is emptied (WM_SETTEXT, EM_REPLACESEL without undo)
};

// Replaces start..end with `text` and puts the caret after it (the selection empty there); the
// view follows. No notification.
void replaceRange(EditState& s, int start, int end, std::string_view text, UndoRule rule);
// Sets the whole text: selection at 0, view at the top-left, no undo, not modified. No notification.
void setWholeText(EditState& s, std::string_view text);

// The parts of `text` that go in when replacing the selection under the text limit; `cut` tells
// whether some were left out.
std::string_view fitToLimit(const EditState& s, std::string_view text, bool* cut);

// EN_MAXTEXT when `cut`, then EN_UPDATE and EN_CHANGE; answers whether the control still exists.
bool notifyChanged(HWND window, bool cut);

// User operations (keys, clipboard messages): each refuses in a read-only control (and beeps),
// replaces the selection, scrolls the caret into view and notifies. `text` of typeText is what a
// WM_CHAR typed, already in "\r\n" form.
void typeText(HWND window, std::string text);
void deleteBackward(HWND window);
void deleteForward(HWND window);
void copySelection(HWND window);
void cutSelection(HWND window);
void pasteClipboard(HWND window);
void clearSelection(HWND window);
// EM_UNDO: answers whether there was something to undo.
bool undoLastChange(HWND window);
// EM_REPLACESEL: replaces the selection, under the limit; read-only controls too.
void replaceSelection(HWND window, std::string_view text, bool canUndo);

}  // namespace platform::controls

// The state of one "edit" control window, shared by its view, editing, input and paint parts.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/edit_buffer.h"
#include "platform/controls/scroll_bars.h"
#include "platform/controls/text_layout.h"

namespace platform::controls {

// The limits the layer decides: a control's text limit until EM_LIMITTEXT, the limits EM_LIMITTEXT 0
// gives, and the largest text WM_SETTEXT accepts.
constexpr unsigned kEditDefaultLimit = 32767;
constexpr unsigned kEditSingleLineMaximum = 0x7FFFFFFE;
constexpr unsigned kEditMultiLineMaximum = 0xFFFFFFFF;
constexpr int kEditBufferMaximum = 0x02000000;

// The single level of undo: the last change, or the run of typing or deleting it began. Undoing
// puts `deleted` back in place of the `insertedLength` characters at `position`, and leaves the
// opposite change here, so a second undo redoes.
struct EditUndo {
  enum class Kind { None, Typing, Deleting, Other };
  Kind kind = Kind::None;
  int position = 0;
  int insertedLength = 0;
  std::string deleted;
};

struct EditState {
  explicit EditState(bool multiLine) : buffer(multiLine), multiLine(multiLine) {}

  HWND window = nullptr;
  EditBuffer buffer;
  bool multiLine;
  // Pixel width of every line, and the widest (recomputed when a change may have removed it).
  std::vector<int> lineWidths{0};
  int widest = 0;
  bool widestKnown = true;
  FontMeasure font;
  TabStops tabs;
  // The selection runs from the anchor to the caret (EM_SETSEL's start and end).
  int anchor = 0;
  int caret = 0;
  // The x that Up and Down keep while moving through shorter lines; -1 when none.
  int desiredX = -1;
  int topLine = 0;
  int xOffset = 0;
  RECT format{};
  unsigned limit = kEditDefaultLimit;
  bool modified = false;
  bool focused = false;
  // The left button is selecting, with the mouse captured.
  bool tracking = false;
  bool autoScrolling = false;
  // The scroll bars the control was created with (WS_VSCROLL, WS_HSCROLL).
  bool hasVerticalBar = false;
  bool hasHorizontalBar = false;
  EditUndo undo;
  WindowScrollBars bars;
  // Keyboard text comes a byte per WM_CHAR: the first bytes of a UTF-8 character wait here for
  // the rest, so that the character goes in whole.
  std::string typedBytes;

  int selectionStart() const { return anchor < caret ? anchor : caret; }
  int selectionEnd() const { return anchor < caret ? caret : anchor; }
};

// The state of an edit control window; null for any other window.
EditState* editState(HWND window);

}  // namespace platform::controls

// Keys, characters and the mouse in an edit control.
#include "platform/controls/edit_input.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/controls/control_common.h"
#include "platform/controls/edit_editing.h"
#include "platform/controls/edit_view.h"
#include "platform/gdi/system_text.h"

namespace platform::controls {
namespace {

// Turns keys, characters, mouse messages and timer ticks into caret moves and edits. Caret keys
// and drags work out a position for moveCaret, which clamps it, moves the anchor unless extending,
// repaints and scrolls; characters pass through editChar, which gathers multi-byte ones, to the
// editing functions. A drag lives in `tracking` and `autoScrolling`, shared by the button, move,
// capture and timer handlers. An edit may let the parent destroy the control, so the state is
// looked up again before it is used after one.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `c` is the next byte of the character whose first bytes are `typed`.
bool continuesCharacter(const std::string& typed, unsigned char c) {
  // Joined, the bytes must be the start of a character or exactly one whole one. After C3, the
  // byte A9 completes a character; a letter does not.
  const std::string longer = typed + static_cast<char>(c);
  return isIncompleteChar(longer) || charAt(longer, 0).length == static_cast<int>(longer.size());
}
bool isBreak(char c) { return c == '\r' || c == '\n'; }

// Up and Down (and the page keys) keep the column the caret had before the first of them.
void moveVertically(HWND window, int lines, bool extend) {
  EditState* s = editState(window);
  if (!s) return;
  const int line = s->buffer.lineOf(s->caret);
  const int target = std::clamp(line + lines, 0, s->buffer.lineCount() - 1);
  const int x = s->desiredX >= 0 ? s->desiredX : xOfPosition(*s, s->caret);
  const int start = s->buffer.lineStart(target);
  const int position = start + indexAtX(s->font, s->buffer.data() + start, s->buffer.lineLength(target), x, &s->tabs);
  moveCaret(window, position, extend, true);
  if ((s = editState(window)) != nullptr) s->desiredX = x;
}

void movePage(HWND window, int direction, bool extend) {
  EditState* s = editState(window);
  if (!s) return;
  const int page = visibleLineCount(*s);
  // View and caret move by the same number of lines, so away from the ends of the text a visible
  // caret keeps its row.
  scrollTo(*s, s->topLine + direction * page, s->xOffset);
  moveVertically(window, direction * page, extend);
}

void moveHorizontally(HWND window, bool right, bool extend) {
  const EditState* s = editState(window);
  if (!s) return;
  const bool hasSelection = s->anchor != s->caret;
  int position;
  // An arrow without Shift only collapses the selection to the edge on its side, even with Ctrl
  // held.
  if (hasSelection && !extend)
    position = right ? s->selectionEnd() : s->selectionStart();
  else if (ctrlHeld())
    position = right ? nextWordStart(s->buffer.data(), s->buffer.length(), s->caret)
                     : previousWordStart(s->buffer.data(), s->buffer.length(), s->caret);
  else
    position = right ? s->buffer.nextPosition(s->caret) : s->buffer.previousPosition(s->caret);
  moveCaret(window, position, extend);
}

void moveHomeEnd(HWND window, bool end, bool extend) {
  const EditState* s = editState(window);
  if (!s) return;
  const int line = s->buffer.lineOf(s->caret);
  int position = end ? s->buffer.lineEnd(line) : s->buffer.lineStart(line);
  if (ctrlHeld()) position = end ? s->buffer.length() : 0;
  moveCaret(window, position, extend);
}

bool outsideFormat(const EditState& s, POINT p) {
  return p.x < s.format.left || p.x >= s.format.right || p.y < s.format.top || p.y >= s.format.bottom;
}

POINT clampedToFormat(const EditState& s, POINT p) {
  // Right and bottom are exclusive, so the last pixel inside is one less. The inner max keeps the
  // bounds in order for an empty rectangle, as std::clamp requires.
  return POINT{std::clamp<LONG>(p.x, s.format.left, std::max(s.format.left, s.format.right - 1)),
               std::clamp<LONG>(p.y, s.format.top, std::max(s.format.top, s.format.bottom - 1))};
}

void setAutoScroll(HWND window, EditState& s, bool on) {
  // SetTimer on a running id restarts its interval, so repeating it for each mouse move could hold
  // back the next tick.
  if (on == s.autoScrolling) return;
  s.autoScrolling = on;
  if (on)
    SetTimer(window, kEditScrollTimerId, kEditScrollInterval, nullptr);
  else
    KillTimer(window, kEditScrollTimerId);
}

void endTracking(HWND window) {
  EditState* s = editState(window);
  if (!s || !s->tracking) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED: editCaptureChanged then finds
  // nothing left to end.
  s->tracking = false;
  setAutoScroll(window, *s, false);
  if (GetCapture() == window) ReleaseCapture();
}

}  // namespace

int previousWordStart(const char* text, int length, int position) {
  int p = std::min(position, length);
  // A line break right before the position is a stop by itself, and "\r\n" is crossed whole so the
  // caret does not land between its bytes.
  if (p > 0 && isBreak(text[p - 1])) return (p >= 2 && text[p - 1] == '\n' && text[p - 2] == '\r') ? p - 2 : p - 1;
  while (p > 0 && isBlank(text[p - 1])) --p;
  while (p > 0 && !isBlank(text[p - 1]) && !isBreak(text[p - 1])) --p;
  // In "one two", 7 gives 4, and 4 skips the blank and gives 0. A line break ends both loops, so a
  // line's leading blanks stop at its start.
  return p;
}

int nextWordStart(const char* text, int length, int position) {
  int p = std::max(0, position);
  // From the end of a line the step crosses only its break; blanks that start the next line are
  // not skipped with it.
  if (p < length && isBreak(text[p])) return (p + 1 < length && text[p] == '\r' && text[p + 1] == '\n') ? p + 2 : p + 1;
  while (p < length && !isBlank(text[p]) && !isBreak(text[p])) ++p;
  while (p < length && isBlank(text[p])) ++p;
  return p;
}

void typeCharacter(HWND window, std::string bytes) {
  if ((styleOf(window) & ES_NUMBER) && !(bytes.size() == 1 && std::isdigit(static_cast<unsigned char>(bytes[0])))) {
    MessageBeep(0);
    return;
  }
  typeText(window, std::move(bytes));
}

void moveCaret(HWND window, int position, bool extend, bool keepColumn) {
  EditState* s = editState(window);
  if (!s) return;
  position = std::clamp(position, 0, s->buffer.length());
  if (!keepColumn) s->desiredX = -1;
  const int oldAnchor = s->anchor, oldCaret = s->caret;
  s->caret = position;
  if (!extend) s->anchor = position;
  // The old range is needed to repaint the rows left behind. The scroll below runs even without a
  // change, so a key pressed at the end of the text still brings the caret back into view.
  if (s->anchor != oldAnchor || s->caret != oldCaret) invalidateSelectionChange(*s, oldAnchor, oldCaret);
  scrollCaretIntoView(*s);
}

LRESULT editKeyDown(HWND window, WPARAM key) {
  const EditState* s = editState(window);
  if (!s) return 0;
  const bool shift = shiftHeld();
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: moveHorizontally(window, key == VK_RIGHT, shift); break;
    case VK_UP:
    case VK_DOWN:
      if (s->multiLine)
        moveVertically(window, key == VK_UP ? -1 : 1, shift);
      else
        moveHorizontally(window, key == VK_DOWN, shift);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (s->multiLine) movePage(window, key == VK_PRIOR ? -1 : 1, shift);
      break;
    case VK_HOME:
    case VK_END: moveHomeEnd(window, key == VK_END, shift); break;
    case VK_DELETE:
      // Clipboard keys are sent as messages to the control itself, so they take the same way
      // through the window procedure as a WM_CUT from the parent.
      if (shift)
        SendMessageA(window, WM_CUT, 0, 0);
      else
        deleteForward(window);
      break;
    case VK_INSERT:
      if (ctrlHeld())
        SendMessageA(window, WM_COPY, 0, 0);
      else if (shift)
        SendMessageA(window, WM_PASTE, 0, 0);
      break;
    default: break;
  }
  return 0;
}

LRESULT editChar(HWND window, WPARAM character) {
  EditState* s = editState(window);
  if (!s) return 0;
  const unsigned char c = static_cast<unsigned char>(character);
  // Bytes that no character completed go in as they are, before what comes now.
  if (!s->typedBytes.empty() && !continuesCharacter(s->typedBytes, c)) {
    // The pending bytes are emptied out before typing, so a message arriving during the
    // notification cannot type them twice.
    typeCharacter(window, std::exchange(s->typedBytes, std::string()));
    if ((s = editState(window)) == nullptr) return 0;
  }
  if (c >= 0x80) {
    s->typedBytes += static_cast<char>(c);
    // Typing waits while the character is incomplete: for C3 A9 the first WM_CHAR only stores C3,
    // the second types both together.
    if (!isIncompleteChar(s->typedBytes)) typeCharacter(window, std::exchange(s->typedBytes, std::string()));
    return 0;
  }
  switch (c) {
    case 0x01: SendMessageA(window, EM_SETSEL, 0, -1); return 0;  // Ctrl+A
    case 0x03: SendMessageA(window, WM_COPY, 0, 0); return 0;   // Ctrl+C
    case 0x16: SendMessageA(window, WM_PASTE, 0, 0); return 0;  // Ctrl+V
    case 0x18: SendMessageA(window, WM_CUT, 0, 0); return 0;    // Ctrl+X
    case 0x1A: SendMessageA(window, WM_UNDO, 0, 0); return 0;   // Ctrl+Z
    case 0x08: deleteBackward(window); return 0;
    case '\r':
    case '\n':
      if (s->multiLine)
        typeText(window, "\r\n");
      else
        MessageBeep(0);
      return 0;
    case '\t':
      if (s->multiLine)
        typeText(window, "\t");
      else
        MessageBeep(0);
      return 0;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return 0;
  typeCharacter(window, std::string(1, static_cast<char>(c)));
  return 0;
}

LRESULT editLButtonDown(HWND window, WPARAM keys, LPARAM lParam) {
  // Focus comes first and the state after it, since the focus messages run other code that may
  // destroy the control.
  if (GetFocus() != window) SetFocus(window);
  EditState* s = editState(window);
  if (!s) return 0;
  moveCaret(window, positionAtPoint(*s, pointOf(lParam)), (keys & MK_SHIFT) != 0);
  if ((s = editState(window)) == nullptr) return 0;
  s->tracking = true;
  SetCapture(window);
  return 0;
}

LRESULT editLButtonDblClk(HWND window, LPARAM lParam) {
  EditState* s = editState(window);
  if (!s) return 0;
  const int position = positionAtPoint(*s, pointOf(lParam));
  const int line = s->buffer.lineOf(position);
  const int lineStart = s->buffer.lineStart(line), lineEnd = s->buffer.lineEnd(line);
  const char* text = s->buffer.data();
  // The run of word characters (or of blanks) around the position.
  const bool blank = position < lineEnd ? isBlank(text[position]) : position > lineStart && isBlank(text[position - 1]);
  // At the end of a line the character before decides the kind. In "ab  cd", 1 gives 0..2 and 2
  // gives the blanks 2..4; an empty line gives an empty selection.
  int start = position, end = position;
  while (start > lineStart && isBlank(text[start - 1]) == blank) --start;
  while (end < lineEnd && isBlank(text[end]) == blank) ++end;
  s->anchor = start;
  s->caret = end;
  s->desiredX = -1;
  invalidateText(*s);
  scrollCaretIntoView(*s);
  return 0;
}

LRESULT editMouseMove(HWND window, LPARAM lParam) {
  EditState* s = editState(window);
  if (!s || !s->tracking || GetCapture() != window) return 0;
  // Outside the formatting rectangle the selection stops at its edge; the timer scrolls on.
  const POINT p = pointOf(lParam);
  moveCaret(window, positionAtPoint(*s, clampedToFormat(*s, p)), true);
  if ((s = editState(window)) != nullptr) setAutoScroll(window, *s, outsideFormat(*s, p));
  return 0;
}

LRESULT editLButtonUp(HWND window) {
  endTracking(window);
  return 0;
}

LRESULT editCaptureChanged(HWND window) {
  EditState* s = editState(window);
  if (s && s->tracking) {
    s->tracking = false;
    setAutoScroll(window, *s, false);
  }
  return 0;
}

LRESULT editTimer(HWND window, WPARAM id) {
  EditState* s = editState(window);
  if (!s || id != kEditScrollTimerId) return 0;
  if (!s->tracking) {
    setAutoScroll(window, *s, false);
    return 0;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  if (!outsideFormat(*s, p)) {
    setAutoScroll(window, *s, false);
    return 0;
  }
  // One line (or one average character) at a time towards the pointer.
  int top = s->topLine, offset = s->xOffset;
  if (p.y < s->format.top) --top;
  if (p.y >= s->format.bottom) ++top;
  if (p.x < s->format.left) offset -= s->font.metrics.tmAveCharWidth;
  if (p.x >= s->format.right) offset += s->font.metrics.tmAveCharWidth;
  scrollTo(*s, top, offset);
  // Looked up after the scroll: the clamped point now lies on newly shown text, so the selection
  // grows with the tick.
  moveCaret(window, positionAtPoint(*s, clampedToFormat(*s, p)), true);
  return 0;
}

}  // namespace platform::controls

// The edit control's replacement engine, undo record and editing operations.
#include "platform/controls/edit_editing.h"

#include <algorithm>
#include <cctype>

#include "platform/controls/clipboard_text.h"
#include "platform/controls/control_common.h"
#include "platform/controls/edit_view.h"
#include "platform/gdi/system_text.h"

namespace platform::controls {
namespace {

// Changes to part of the text come together in replaceRange, which records the undo, alters the
// buffer, passes the line changes to the view, moves the caret and marks rows for repainting.
// Typing and pasting first check for read-only, trim the text with fitToLimit and ask mayReplace;
// deletions skip the trimming. finishChange then scrolls and notifies the parent, and the state is
// not used after that, because the parent may destroy the control. setWholeText stands apart: it
// replaces everything, forgets the undo and notifies nobody.
bool isReadOnly(HWND window) { return (styleOf(window) & ES_READONLY) != 0; }

// The single record says that `insertedLength` characters at `position` took the place of
// `deleted`. A change that continues the last one extends the record, so one undo takes back the
// whole run; any other change overwrites it.
void recordUndo(EditUndo& u, int start, int end, std::string removed, int inserted, UndoRule rule) {
  using Kind = EditUndo::Kind;
  switch (rule) {
    case UndoRule::Forget: u = EditUndo{}; return;
    case UndoRule::Typing:
      // Typing at 5 leaves position 5 and length 1; the next character goes in at 6 = 5 + 1 and
      // makes the length 2. Moving the caret or typing over a selection breaks the run.
      if (u.kind == Kind::Typing && removed.empty() && start == u.position + u.insertedLength) {
        u.insertedLength += inserted;
        return;
      }
      u = EditUndo{Kind::Typing, start, inserted, std::move(removed)};
      return;
    case UndoRule::Deleting:
      if (u.kind == Kind::Deleting && u.insertedLength == 0 && inserted == 0) {
        // In "abc", the first Backspace records "c" at 2. The next removes 1..2, whose end is 2,
        // so the record becomes "bc" at 1: earlier text goes in front.
        if (end == u.position) {  // Backspace again, just before the last deletion
          u.position = start;
          u.deleted.insert(0, removed);
          return;
        }
        // The text after the caret moves up to it, so repeated Delete keeps the same start and the
        // removed characters are appended in order.
        if (start == u.position) {  // Delete again, at the same place
          u.deleted += removed;
          return;
        }
      }
      u = EditUndo{Kind::Deleting, start, inserted, std::move(removed)};
      return;
    case UndoRule::Record: u = EditUndo{Kind::Other, start, inserted, std::move(removed)}; return;
  }
}

// Finishes a user's change: the caret into view, then the notifications.
void finishChange(HWND window, bool cut) {
  // Scrolling comes first, while the state is known to exist; the notifications may end it.
  if (EditState* s = editState(window)) scrollCaretIntoView(*s);
  notifyChanged(window, cut);
}

// Works byte by byte, so the length stays the same. The cast to unsigned char is needed because
// toupper and tolower are undefined for negative values other than EOF.
std::string withCase(HWND window, std::string text) {
  const DWORD style = styleOf(window);
  if (style & ES_UPPERCASE)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  else if (style & ES_LOWERCASE)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Counts "\r\n" pairs only, matching the buffer's rule for line ends; a lone "\r" or "\n" adds
// nothing.
int countBreaks(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++n;
  return n;
}

// A control that neither scrolls horizontally nor wraps takes no more than its width; a
// multi-line one that neither scrolls vertically nor has a vertical bar no more lines than it shows.
bool fitsTheWindow(const EditState& s, std::string_view text) {
  const DWORD style = styleOf(s.window);
  const int start = s.selectionStart(), end = s.selectionEnd();
  if (!s.multiLine && !(style & ES_AUTOHSCROLL)) {
    const char* data = s.buffer.data();
    const int width = textWidth(s.font, data, start, &s.tabs) +
                      textWidth(s.font, text.data(), static_cast<int>(text.size()), &s.tabs) +
                      textWidth(s.font, data + end, s.buffer.length() - end, &s.tabs);
    return width <= formatWidth(s);
  }
  if (s.multiLine && !(style & (ES_AUTOVSCROLL | WS_VSCROLL))) {
    const std::string_view removed(s.buffer.data() + start, static_cast<size_t>(end - start));
    // With 5 lines, text holding 2 breaks put over a selection holding 1 gives 6.
    const int lines = s.buffer.lineCount() + countBreaks(text) - countBreaks(removed);
    // The present line count is allowed even when it exceeds what the window shows, so an overlong
    // text can still be edited as long as it gets no longer.
    return lines <= std::max(s.buffer.lineCount(), visibleLineCount(s));
  }
  return true;
}

// A user's replacement goes ahead unless nothing of it fits and there is no selection to replace,
// or what fits does not fit the window.
bool mayReplace(const EditState& s, std::string_view fit, bool cut) {
  // With a selection, an empty `fit` still has an effect, as it removes the selected text.
  if (cut && fit.empty() && s.selectionStart() == s.selectionEnd()) return false;
  return fitsTheWindow(s, fit);
}

}  // namespace

// Needs 0 <= start <= end <= length, and checks neither read-only nor the limit; callers do that.
// The removed text and the old line numbers are taken before the buffer changes, since they cannot
// be had afterwards.
void replaceRange(EditState& s, int start, int end, std::string_view text, UndoRule rule) {
  std::string removed;
  // Under Forget the copy would be thrown away, so a large replacement is spared it.
  if (rule != UndoRule::Forget)
    removed = s.buffer.text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  recordUndo(s.undo, start, end, std::move(removed), static_cast<int>(text.size()), rule);
  // The rows to repaint: the old selection's and the changed lines, or everything below them when
  // lines came or went (a scroll repaints the whole view).
  const int firstShown = s.buffer.lineOf(std::min(start, s.selectionStart()));
  const int lastShown = s.buffer.lineOf(std::max(end, s.selectionEnd()));
  const LineSplice splice = s.buffer.replace(start, end, text);
  applySplice(s, splice);
  // The selection collapses to the point just after the new text; a caller that wants another one
  // sets it afterwards.
  s.anchor = s.caret = start + static_cast<int>(text.size());
  s.desiredX = -1;
  s.modified = true;
  const int first = std::min(firstShown, splice.first);
  // With as many lines added as removed, the lines below keep their numbers, so lastShown, found
  // in the old text, still names the right row. Otherwise they all move, and -1 repaints to the
  // bottom.
  if (splice.removed == splice.added)
    invalidateLines(s, first, std::max(lastShown, splice.first + splice.added));
  else
    invalidateLines(s, first, -1);
  clampScroll(s);
}

// The splice from assign is not needed, because all lines are measured anew. The undo record must
// go too, as its positions belong to the old text.
void setWholeText(EditState& s, std::string_view text) {
  s.buffer.assign(text);
  measureAllLines(s);
  s.anchor = s.caret = 0;
  s.desiredX = -1;
  s.topLine = 0;
  s.xOffset = 0;
  s.undo = EditUndo{};
  s.modified = false;
  invalidateText(s);
  updateScrollBars(s);
}

// Returns the longest beginning of `text` that the limit admits, as a view into it, so the
// caller's string must outlive the result. The selection counts as free room: limit 10, length 9
// and 2 selected leave 10 - 7 = 3, and "abcd" is cut to "abc".
std::string_view fitToLimit(const EditState& s, std::string_view text, bool* cut) {
  const long long others = s.buffer.length() - (s.selectionEnd() - s.selectionStart());
  const long long room = std::min<long long>(s.limit, kEditBufferMaximum) - others;
  *cut = room < static_cast<long long>(text.size());
  if (!*cut) return text;
  // The room is negative when the text is already over the limit, for instance after the limit was
  // lowered.
  if (room <= 0) return std::string_view();
  // Here room is less than the text's size, so text[n] in the checks below is still inside it.
  size_t n = static_cast<size_t>(room);
  // A line end is not split, nor a character.
  if (text[n - 1] == '\r' && text[n] == '\n') --n;
  while (n > 0 && !isCharBoundary(text, n)) --n;
  return text.substr(0, n);
}

// EN_MAXTEXT goes first if text was cut, then EN_UPDATE, then EN_CHANGE; a false answer from
// notifyParent stops those that remain.
bool notifyChanged(HWND window, bool cut) {
  if (cut && !notifyParent(window, EN_MAXTEXT)) return false;
  return notifyParent(window, EN_UPDATE) && notifyParent(window, EN_CHANGE);
}

void typeText(HWND window, std::string text) {
  EditState* s = editState(window);
  if (!s) return;
  if (isReadOnly(window)) {
    MessageBeep(0);
    return;
  }
  text = withCase(window, std::move(text));
  bool cut = false;
  const std::string_view fit = fitToLimit(*s, text, &cut);
  if (!mayReplace(*s, fit, cut)) {
    MessageBeep(0);
    notifyParent(window, EN_MAXTEXT);
    return;
  }
  // The Typing rule lets recordUndo join this to the characters typed just before.
  replaceRange(*s, s->selectionStart(), s->selectionEnd(), fit, UndoRule::Typing);
  finishChange(window, cut);
}

// A selection is deleted as it is; otherwise the character before the caret goes. In "a\r\nb" with
// the caret at 3, previousPosition gives 1, so the whole line end is removed and the lines join.
// At the start of the text nothing happens and nobody is notified.
void deleteBackward(HWND window) {
  EditState* s = editState(window);
  if (!s) return;
  if (isReadOnly(window)) {
    MessageBeep(0);
    return;
  }
  int start = s->selectionStart();
  const int end = s->selectionEnd();
  if (start == end) {
    if (start == 0) return;
    start = s->buffer.previousPosition(start);
  }
  replaceRange(*s, start, end, std::string_view(), UndoRule::Deleting);
  finishChange(window, false);
}

// The counterpart of deleteBackward: here the end moves and the start stays, which is what
// recordUndo relies on to join repeated deletions.
void deleteForward(HWND window) {
  EditState* s = editState(window);
  if (!s) return;
  if (isReadOnly(window)) {
    MessageBeep(0);
    return;
  }
  const int start = s->selectionStart();
  int end = s->selectionEnd();
  if (start == end) {
    if (end >= s->buffer.length()) return;
    end = s->buffer.nextPosition(end);
  }
  replaceRange(*s, start, end, std::string_view(), UndoRule::Deleting);
  finishChange(window, false);
}

// Works in a read-only control too. Without a selection the clipboard keeps what it had.
void copySelection(HWND window) {
  const EditState* s = editState(window);
  if (!s || s->selectionStart() == s->selectionEnd()) return;
  putClipboardText(window, s->buffer.text().substr(static_cast<size_t>(s->selectionStart()),
                                                   static_cast<size_t>(s->selectionEnd() - s->selectionStart())));
}

// The Record rule makes this an undo step of its own, never joined to earlier deletions. Read-only
// is refused without a beep.
void clearSelection(HWND window) {
  EditState* s = editState(window);
  if (!s || isReadOnly(window) || s->selectionStart() == s->selectionEnd()) return;
  replaceRange(*s, s->selectionStart(), s->selectionEnd(), std::string_view(), UndoRule::Record);
  finishChange(window, false);
}

void cutSelection(HWND window) {
  if (isReadOnly(window)) {
    MessageBeep(0);
    return;
  }
  // The copy must come first, since clearing leaves no selection to copy.
  copySelection(window);
  clearSelection(window);
}

void pasteClipboard(HWND window) {
  EditState* s = editState(window);
  if (!s) return;
  if (isReadOnly(window)) {
    MessageBeep(0);
    return;
  }
  std::optional<std::string> text = clipboardText(window);
  if (!text || text->empty()) return;
  // A single line takes the clipboard's first line.
  if (!s->multiLine) text->resize(std::min(text->size(), text->find_first_of("\r\n")));
  // Kept in a named string because `fit` is a view into it until replaceRange has run.
  const std::string pasted = withCase(window, *text);
  bool cut = false;
  const std::string_view fit = fitToLimit(*s, pasted, &cut);
  if (!mayReplace(*s, fit, cut)) {
    MessageBeep(0);
    notifyParent(window, EN_MAXTEXT);
    return;
  }
  replaceRange(*s, s->selectionStart(), s->selectionEnd(), fit, UndoRule::Record);
  finishChange(window, cut);
}

// Swaps the recorded text with what replaced it and records the reverse. If "XY" took the place of
// "Q" at 2, this puts "Q" back and stores "XY" with length 1, so the next call restores "XY".
bool undoLastChange(HWND window) {
  EditState* s = editState(window);
  if (!s || s->undo.kind == EditUndo::Kind::None) return false;
  // A copy, because replaceRange clears s->undo under Forget while undo.deleted is still being
  // inserted.
  const EditUndo undo = s->undo;
  const int position = std::min(undo.position, s->buffer.length());
  const int end = std::min(position + undo.insertedLength, s->buffer.length());
  std::string taken = s->buffer.text().substr(static_cast<size_t>(position), static_cast<size_t>(end - position));
  replaceRange(*s, position, end, undo.deleted, UndoRule::Forget);
  // The text put back is selected, and undoing again takes it out once more.
  s->undo = EditUndo{EditUndo::Kind::Other, position, static_cast<int>(undo.deleted.size()), std::move(taken)};
  s->anchor = position;
  s->caret = position + static_cast<int>(undo.deleted.size());
  finishChange(window, false);
  return true;
}

// Meant for text from the program: only the limit applies, not read-only, the case styles or the
// fit to the window. Without canUndo the old record is dropped as well, since its positions may no
// longer match the text.
void replaceSelection(HWND window, std::string_view text, bool canUndo) {
  EditState* s = editState(window);
  if (!s) return;
  bool cut = false;
  const std::string_view fit = fitToLimit(*s, text, &cut);
  if (fit.empty() && s->selectionStart() == s->selectionEnd()) {
    if (cut) notifyParent(window, EN_MAXTEXT);
    return;
  }
  replaceRange(*s, s->selectionStart(), s->selectionEnd(), fit, canUndo ? UndoRule::Record : UndoRule::Forget);
  finishChange(window, cut);
}

}  // namespace platform::controls

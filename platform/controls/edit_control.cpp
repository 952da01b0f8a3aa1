// The "edit" control's procedure: it routes every message to a small handler of its own or of the
// view, editing, input and paint parts.
#include "platform/controls/edit_control.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls/control_common.h"
#include "platform/controls/controls.h"
#include "platform/controls/edit_editing.h"
#include "platform/controls/edit_input.h"
#include "platform/controls/edit_paint.h"
#include "platform/controls/edit_view.h"
#include "platform/controls/scroll_tracking.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window_class.h"

namespace platform::controls {
namespace {

// Keeps one EditState per window and answers the messages sent to that window. The state is made
// at WM_NCCREATE and dropped at WM_NCDESTROY; a message that finds no state goes to
// DefWindowProcA. EM_* messages branch off to onEditMessage first, the others go through
// editProc's switch. A parent told of an event may destroy the control in reply, so a handler
// either notifies last or looks the state up again before it goes on.
StateTable<EditState>& states() {
  // Allocated once and never deleted, so no static destructor can take the table away from a
  // message that arrives late in shutdown.
  static auto* table = new StateTable<EditState>;
  return *table;
}

// A reset drops the states but keeps the table, so the reference states() returns stays valid.
const ModuleReset statesReset(ResetStage::ModuleState, [] { states().clear(); });

// The state has to exist before this returns, because editProc sends a window without one to
// DefWindowProcA and WM_CREATE would then never reach onCreate. The scroll bar registration
// receives a pointer into the state, which ties its life to the state's.
LRESULT onNcCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  EditState& s = states().create(window, (styleOf(window) & ES_MULTILINE) != 0);
  s.window = window;
  registerWindowScrollBars(window, &s.bars);
  return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
}

// Runs once the state exists; -1 makes the window's creation fail. The font is chosen before
// setWholeText, which measures every line with it.
LRESULT onCreate(HWND window, LPARAM lParam) {
  EditState* s = editState(window);
  if (!s) return -1;
  const DWORD style = styleOf(window);
  s->hasVerticalBar = (style & WS_VSCROLL) != 0;
  s->hasHorizontalBar = (style & WS_HSCROLL) != 0;
  s->font = FontMeasure::of(nullptr);
  resetFormatRect(*s);
  if (s->multiLine && !(style & (ES_AUTOHSCROLL | WS_HSCROLL))) {
    // The message is printed once per process, however many such controls are created.
    static bool told = false;
    if (!told)
      std::fprintf(stderr,
                   "platform: edit control without ES_AUTOHSCROLL: word wrapping is not implemented; "
                   "long lines scroll instead\n");
    told = true;
  }
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  // The window name may be null or a resource number packed into the pointer; neither can be read
  // as a string, so both give an empty text.
  const char* text = create && create->lpszName && !IS_INTRESOURCE(create->lpszName) ? create->lpszName : "";
  setWholeText(*s, text);
  return 0;
}

// The scroll bars are withdrawn first, since their registration points into the state that
// destroy() frees.
LRESULT onNcDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
  withdrawWindowScrollBars(window);
  states().destroy(window);
  return DefWindowProcA(window, WM_NCDESTROY, wParam, lParam);
}

// A null lParam means an empty text. Text longer than kEditBufferMaximum is refused whole: the old
// text stays, the parent gets EN_ERRSPACE and the caller FALSE. The limit set by EM_LIMITTEXT is
// not consulted here.
LRESULT onSetText(HWND window, LPARAM lParam) {
  EditState* s = editState(window);
  if (!s) return FALSE;
  const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  const size_t length = std::strlen(text);
  if (length > static_cast<size_t>(kEditBufferMaximum)) {
    notifyParent(window, EN_ERRSPACE);
    return FALSE;
  }
  setWholeText(*s, std::string_view(text, length));
  // As documented: a multi-line control does not report a change made through WM_SETTEXT.
  if (!s->multiLine) notifyChanged(window, false);
  return TRUE;
}

// Copies what fits and always ends it with a zero: "hello" into a buffer of 4 gives "hel" and
// returns 3, the zero not counted.
LRESULT onGetText(HWND window, WPARAM size, LPARAM lParam) {
  const EditState* s = editState(window);
  char* out = reinterpret_cast<char*>(lParam);
  // A size of 0 must leave here, or size - 1 below would wrap round to a huge count.
  if (!s || !out || size == 0) return 0;
  const size_t n = std::min(static_cast<size_t>(s->buffer.length()), static_cast<size_t>(size) - 1);
  std::memcpy(out, s->buffer.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The formatting rectangle is worked out anew, so one set earlier through EM_SETRECT does not
// outlast a change of size.
LRESULT onSize(HWND window) {
  if (EditState* s = editState(window)) {
    resetFormatRect(*s);
    clampScroll(*s);
    invalidateText(*s);
  }
  return 0;
}

// The line widths were measured with the old font, so all of them are taken again before the
// scroll position is clamped. The repaint happens only when the low word of lParam asks for it.
LRESULT onSetFont(HWND window, WPARAM wParam, LPARAM lParam) {
  EditState* s = editState(window);
  if (!s) return 0;
  s->font = FontMeasure::of(reinterpret_cast<HFONT>(wParam));
  measureAllLines(*s);
  resetFormatRect(*s);
  clampScroll(*s);
  if (LOWORD(lParam)) invalidateText(*s);
  return 0;
}

LRESULT onPaint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  if (!dc) return 0;
  // Painting is skipped without a state, but EndPaint still runs, as each successful BeginPaint
  // needs its partner.
  if (const EditState* s = editState(window)) paintEdit(window, dc, ps.rcPaint, *s);
  EndPaint(window, &ps);
  return 0;
}

// The position a thumb code stands for: the bar's own 32-bit tracking position when the message
// comes from it, else the 16 bits of wParam.
int thumbPosition(const ScrollState& bar, WPARAM wParam, LPARAM lParam) {
  // wParam has room for 16 bits only: a thumb at 70000 arrives as 4464. When that equals the low
  // 16 bits of trackPos, the full 70000 is returned.
  if (lParam == 0 && static_cast<WORD>(bar.trackPos) == HIWORD(wParam)) return bar.trackPos;
  return HIWORD(wParam);
}

LRESULT onScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* s = editState(window);
  if (!s) return 0;
  const bool vertical = message == WM_VSCROLL;
  const int code = LOWORD(wParam);
  if (code == SB_ENDSCROLL) return 0;
  // A zero lParam means the window's own scroll bar, and only then is the parent told.
  // onScrollMessage passes a window handle instead to keep this notification from being sent.
  if (lParam == 0 && !notifyParent(window, vertical ? EN_VSCROLL : EN_HSCROLL)) return 0;
  // The parent may have destroyed the control while handling the notification, so the earlier
  // pointer cannot be used any more.
  if ((s = editState(window)) == nullptr) return 0;
  if (vertical) {
    const int page = visibleLineCount(*s);
    int top = s->topLine;
    switch (code) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= page; break;
      case SB_PAGEDOWN: top += page; break;
      case SB_TOP: top = 0; break;
      case SB_BOTTOM: top = s->buffer.lineCount(); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: top = thumbPosition(s->bars.vertical, wParam, lParam); break;
      default: return 0;
    }
    scrollTo(*s, top, s->xOffset);
    return 0;
  }
  // A step is one average character, but at least one pixel, so a line code still moves the text
  // when the font reports a width of 0.
  const int step = std::max<int>(1, s->font.metrics.tmAveCharWidth), page = formatWidth(*s);
  int offset = s->xOffset;
  switch (code) {
    case SB_LINELEFT: offset -= step; break;
    case SB_LINERIGHT: offset += step; break;
    case SB_PAGELEFT: offset -= page; break;
    case SB_PAGERIGHT: offset += page; break;
    case SB_LEFT: offset = 0; break;
    case SB_RIGHT: offset = widestLine(*s); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: offset = thumbPosition(s->bars.horizontal, wParam, lParam); break;
    default: return 0;
  }
  scrollTo(*s, s->topLine, offset);
  return 0;
}

// Losing the focus in the middle of a mouse selection ends that selection: the flags are cleared,
// the timer stopped and the capture given up.
LRESULT onFocus(HWND window, bool gained) {
  EditState* s = editState(window);
  if (!s) return 0;
  s->focused = gained;
  if (!gained && s->tracking) {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window at once;
    // editCaptureChanged then finds the tracking already over.
    s->tracking = false;
    KillTimer(window, kEditScrollTimerId);
    s->autoScrolling = false;
    if (GetCapture() == window) ReleaseCapture();
  }
  if ((s = editState(window)) != nullptr) invalidateText(*s);
  notifyParent(window, gained ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

// Either pointer may be null. The full positions go out through the pointers; the return value
// packs them into 16 bits each, so 3..10 gives 0x000A0003, and it is -1 when one of them exceeds
// 65535.
LRESULT onGetSel(HWND window, WPARAM startOut, LPARAM endOut) {
  const EditState* s = editState(window);
  if (!s) return 0;
  const int start = s->selectionStart(), end = s->selectionEnd();
  if (auto* p = reinterpret_cast<DWORD*>(startOut)) *p = static_cast<DWORD>(start);
  if (auto* p = reinterpret_cast<DWORD*>(endOut)) *p = static_cast<DWORD>(end);
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELRESULT(start, end);
}

// A null rectangle brings back the default one. EM_SETRECT and EM_SETRECTNP differ only in
// `redraw`.
LRESULT onSetRect(HWND window, LPARAM lParam, bool redraw) {
  EditState* s = editState(window);
  if (!s) return 0;
  if (const auto* rect = reinterpret_cast<const RECT*>(lParam)) {
    s->format = *rect;
    if (s->multiLine) {
      // The height is cut to whole lines, with one as the least: 50 pixels at a line height of 16
      // become 3 lines, or 48 pixels.
      const int lines = std::max(1, static_cast<int>(rect->bottom - rect->top) / lineHeight(*s));
      s->format.bottom = s->format.top + lines * lineHeight(*s);
    }
  } else {
    resetFormatRect(*s);
  }
  clampScroll(*s);
  if (redraw) invalidateText(*s);
  return 0;
}

// Takes the line and page codes only; SB_PAGEDOWN is the highest of them, and the thumb codes
// above it are refused.
LRESULT onScrollMessage(HWND window, WPARAM code) {
  EditState* s = editState(window);
  if (!s || !s->multiLine || code > SB_PAGEDOWN) return FALSE;
  const int before = s->topLine;
  onScroll(window, WM_VSCROLL, code, reinterpret_cast<LPARAM>(window));
  if ((s = editState(window)) == nullptr) return FALSE;
  // The distance is measured from topLine rather than taken from the code, because the scroll may
  // have moved less than was asked. It carries no direction.
  return MAKELRESULT(static_cast<WORD>(std::abs(s->topLine - before)), TRUE);
}

// Both amounts are relative and may be negative; a column counts as one average character width.
LRESULT onLineScroll(HWND window, WPARAM columns, LPARAM lines) {
  EditState* s = editState(window);
  if (!s || !s->multiLine) return FALSE;
  scrollTo(*s, s->topLine + static_cast<int>(lines),
           s->xOffset + static_cast<int>(columns) * static_cast<int>(s->font.metrics.tmAveCharWidth));
  return TRUE;
}

// For -1 the line is the caret's, while onLineFromChar takes the selection's start for the same
// value.
LRESULT onLineIndex(const EditState& s, WPARAM wParam) {
  int line = static_cast<int>(wParam);
  if (line == -1) line = s.buffer.lineOf(s.caret);
  if (line < 0 || line >= s.buffer.lineCount()) return -1;
  return s.buffer.lineStart(line);
}

LRESULT onLineLength(const EditState& s, WPARAM wParam) {
  const int position = static_cast<int>(wParam);
  if (position == -1) {
    const int start = s.selectionStart(), end = s.selectionEnd();
    return (start - s.buffer.lineStart(s.buffer.lineOf(start))) + (s.buffer.lineEnd(s.buffer.lineOf(end)) - end);
  }
  if (position < 0 || position > s.buffer.length()) return 0;
  return s.buffer.lineLength(s.buffer.lineOf(position));
}

LRESULT onLineFromChar(const EditState& s, WPARAM wParam) {
  const int position = static_cast<int>(wParam);
  if (position == -1) return s.buffer.lineOf(s.selectionStart());
  // Positions outside the text are brought to its nearest end, so the answer is always an existing
  // line.
  return s.buffer.lineOf(std::clamp(position, 0, s.buffer.length()));
}

LRESULT onGetLine(const EditState& s, WPARAM wParam, LPARAM lParam) {
  char* out = reinterpret_cast<char*>(lParam);
  if (!out) return 0;
  // A single-line control ignores the line number.
  const int line = s.multiLine ? static_cast<int>(wParam) : 0;
  if (line < 0 || line >= s.buffer.lineCount()) return 0;
  // The buffer's first word gives its size; the line is copied without a terminating zero.
  WORD size = 0;
  // The size is read before the copy overwrites it, and through memcpy because the caller's buffer
  // need not be aligned for a WORD.
  std::memcpy(&size, out, sizeof size);
  const int n = std::min<int>(size, s.buffer.lineLength(line));
  std::memcpy(out, s.buffer.data() + s.buffer.lineStart(line), static_cast<size_t>(n));
  return n;
}

// Zero asks for the largest limit of the control's kind. Text already in the buffer is not
// shortened; fitToLimit applies the limit to later insertions.
LRESULT onLimitText(EditState& s, WPARAM limit) {
  if (limit == 0)
    s.limit = s.multiLine ? kEditMultiLineMaximum : kEditSingleLineMaximum;
  else
    s.limit = static_cast<unsigned>(std::min<WPARAM>(limit, 0xFFFFFFFFu));
  return 0;
}

LRESULT onSetTabStops(EditState& s, WPARAM count, LPARAM units) {
  if (!s.multiLine) return FALSE;
  s.tabs = tabStopsFromDialogUnits(s.font, static_cast<int>(count), reinterpret_cast<const INT*>(units));
  // Tab stops change the width of lines that hold tabs, and the horizontal scroll range follows
  // from the widths, so they are measured before the bars are updated.
  measureAllLines(s);
  updateScrollBars(s);
  return TRUE;
}

// A single-line control answers with its first visible character, found from the horizontal
// offset, instead of a line.
LRESULT onFirstVisibleLine(const EditState& s) {
  if (s.multiLine) return s.topLine;
  return indexAtX(s.font, s.buffer.data(), s.buffer.length(), s.xOffset, &s.tabs);
}

// Read-only is kept in the window style alone, where the editing functions look it up each time;
// EditState holds no copy that could disagree.
LRESULT onSetReadOnly(HWND window, WPARAM readOnly) {
  const DWORD style = styleOf(window);
  const DWORD updated = readOnly ? style | ES_READONLY : style & ~static_cast<DWORD>(ES_READONLY);
  if (updated != style) {
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG_PTR>(static_cast<LONG>(updated)));
    InvalidateRect(window, nullptr, TRUE);
  }
  return TRUE;
}

LRESULT onPosFromChar(const EditState& s, WPARAM wParam) {
  const int position = static_cast<int>(wParam);
  // The position just after the last character is valid too, as the caret can stand there.
  if (position < 0 || position > s.buffer.length()) return -1;
  const POINT p = pointOfPosition(s, position);
  return MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT onCharFromPos(const EditState& s, LPARAM lParam) {
  const int position = positionAtPoint(s, pointOf(lParam));
  return MAKELRESULT(static_cast<WORD>(position), static_cast<WORD>(s.buffer.lineOf(position)));
}

LRESULT onGetDlgCode(const EditState& s, HWND window) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // DLGC_WANTALLKEYS keeps Enter in the control instead of letting the dialog press its default
  // button.
  if (s.multiLine && (styleOf(window) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

// The EM_* messages that only read or set state.
LRESULT onEditMessage(HWND window, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETSEL: return onGetSel(window, wParam, lParam);
    case EM_SETSEL: setSelection(s, static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_GETRECT:
      if (auto* out = reinterpret_cast<RECT*>(lParam)) *out = s.format;
      return 0;
    case EM_SETRECT: return onSetRect(window, lParam, true);
    case EM_SETRECTNP: return onSetRect(window, lParam, false);
    case EM_SCROLL: return onScrollMessage(window, wParam);
    case EM_LINESCROLL: return onLineScroll(window, wParam, lParam);
    case EM_SCROLLCARET: scrollCaretIntoView(s); return TRUE;
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return s.buffer.lineCount();
    case EM_LINEINDEX: return onLineIndex(s, wParam);
    case EM_LINELENGTH: return onLineLength(s, wParam);
    case EM_LINEFROMCHAR: return onLineFromChar(s, wParam);
    case EM_GETLINE: return onGetLine(s, wParam, lParam);
    case EM_REPLACESEL: {
      // Not copied first: the text of a large file comes in as one replacement.
      replaceSelection(window, lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0);
      return 0;
    }
    case EM_LIMITTEXT: return onLimitText(s, wParam);
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_CANUNDO: return s.undo.kind != EditUndo::Kind::None ? TRUE : FALSE;
    case EM_UNDO: {
      // As documented, a single-line control always answers TRUE. (Undoing may destroy the control.)
      const bool singleLine = !s.multiLine;
      // The undo has to be the left operand: with singleLine first, the short circuit would answer
      // TRUE without undoing anything.
      return undoLastChange(window) || singleLine ? TRUE : FALSE;
    }
    case EM_EMPTYUNDOBUFFER: s.undo = EditUndo{}; return 0;
    case EM_SETTABSTOPS: return onSetTabStops(s, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return onFirstVisibleLine(s);
    case EM_SETREADONLY: return onSetReadOnly(window, wParam);
    case EM_POSFROMCHAR: return onPosFromChar(s, wParam);
    case EM_CHARFROMPOS: return onCharFromPos(s, lParam);
    default: return 0;
  }
}

// A message in this range that onEditMessage has no case for returns 0 there and does not reach
// DefWindowProcA.
bool isEditMessage(UINT message) { return message >= EM_GETSEL && message <= EM_CHARFROMPOS; }

}  // namespace

// Null before WM_NCCREATE and after WM_NCDESTROY, so callers test the result.
EditState* editState(HWND window) { return states().find(window); }

void setSelection(EditState& s, int start, int end) {
  const int length = s.buffer.length();
  const int oldAnchor = s.anchor, oldCaret = s.caret;
  if (start == -1) {
    s.anchor = s.caret;
  } else {
    // The ends are not put in order: with 8 and 3 the anchor is 8 and the caret 3, and
    // selectionStart and selectionEnd sort them for readers. In a text of 10 characters, 0 and -1
    // select 0..10.
    s.anchor = start < 0 || start > length ? length : start;
    s.caret = end < 0 || end > length ? length : end;
  }
  s.desiredX = -1;
  // The old ends are passed along because the rows they covered may need repainting as well as the
  // new ones.
  if (s.anchor != oldAnchor || s.caret != oldCaret) invalidateSelectionChange(s, oldAnchor, oldCaret);
}

// WM_NCCREATE is handled before the lookup, since it is the message that creates the state.
LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return onNcCreate(window, wParam, lParam);
  EditState* s = editState(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  if (isEditMessage(message)) return onEditMessage(window, *s, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return onCreate(window, lParam);
    case WM_NCDESTROY: return onNcDestroy(window, wParam, lParam);
    case WM_SIZE: return onSize(window);
    case WM_SETFONT: return onSetFont(window, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font.font);
    case WM_SETTEXT: return onSetText(window, lParam);
    case WM_GETTEXT: return onGetText(window, wParam, lParam);
    case WM_GETTEXTLENGTH: return s->buffer.length();
    case WM_PAINT: return onPaint(window);
    case WM_ERASEBKGND: return 1;  // the paint fills every pixel, background included
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return onNonClientPress(window, message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL: return onScroll(window, message, wParam, lParam);
    case WM_SETFOCUS: return onFocus(window, true);
    case WM_KILLFOCUS: return onFocus(window, false);
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_KEYDOWN: return editKeyDown(window, wParam);
    case WM_CHAR: return editChar(window, wParam);
    case WM_LBUTTONDOWN: return editLButtonDown(window, wParam, lParam);
    case WM_LBUTTONDBLCLK: return editLButtonDblClk(window, lParam);
    case WM_MOUSEMOVE: return editMouseMove(window, lParam);
    case WM_LBUTTONUP: return editLButtonUp(window);
    case WM_CAPTURECHANGED: return editCaptureChanged(window);
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return 0;
    case WM_TIMER:
      // Timers with another number are not the control's own and take the default path.
      if (wParam == kEditScrollTimerId) return editTimer(window, wParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CUT: cutSelection(window); return 0;
    case WM_COPY: copySelection(window); return 0;
    case WM_PASTE: pasteClipboard(window); return 0;
    case WM_CLEAR: clearSelection(window); return 0;
    // undoLastChange does not look at the style itself, so the read-only test stands here.
    case WM_UNDO: return (styleOf(window) & ES_READONLY) ? FALSE : undoLastChange(window);
    case WM_GETDLGCODE: return onGetDlgCode(*s, window);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

namespace {
// CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK; without it, editLButtonDblClk would
// never be called.
const SystemClassRegistration editClass({"edit", CS_DBLCLKS | CS_PARENTDC, editProc, IDC_IBEAM});
}  // namespace

}  // namespace platform::controls

// CppText and LineText: construction, and the text operations that hide "\r\n" behind "\n".
#include "kelvarin/text.h"

#include <string>

#include "kelvarin/composit.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/symbol.h"
#include "zun/error.h"

namespace {

void registerTextErrors(Class*) { SETTEXT = newZUNerror("[SETTEXT] Cannot allocate buffer for the text"); }

const char kRefused[] = "Windows Text buffer is full";

// A text that has "\r\n" line ends, or no line end at all, goes into the control as it is.
bool isControlText(const String& text) { return text.indexOf("\r\n") >= 0 || text.indexOf("\n") < 0; }

}  // namespace

QOR_DEFINE_CLASS(CppText, CppPrimitive, 1, QOR_READERS(CppText), registerTextErrors)
QOR_DEFINE_CLASS(LineText, CppText, 1, QOR_READERS(LineText), nullptr)

const Symbol CppTextChanged("CppTextChanged");
const Symbol KeyboardPress("KeyboardPress");
const Symbol FocusInCback("FocusInCback");
const Symbol FocusOutCback("FocusOutCback");
const Symbol WidgetResize("WidgetResize");
const Symbol TextActivate("TextActivate");
// Zero is a constant initializer, set before any dynamic initialization, so it cannot overwrite a
// number registerTextErrors assigns during start-up.
int SETTEXT = 0;

// Holds raw text: the button handler stores getRawSelectedText here and pastes it back through
// replaceSelection, with no conversion either way.
String& primarySelection() {
  static String selection;
  return selection;
}

// "a\nb" becomes "a\r\nb". One "\r\n" anywhere leaves the whole text alone, lone "\n" included,
// because replacing inside an existing pair would give "\r\r\n".
String toControlText(const String& text) {
  if (isControlText(text)) return text;
  String converted(text);
  converted.replaceAll("\n", "\r\n");
  return converted;
}

String fromControlText(const String& raw) {
  String converted(raw);
  converted.replaceAll("\r\n", "\n");
  return converted;
}

// Each '\r' passed pushes p one further, so the loop bound moves with it. In raw "a\r\nb", cooked
// 2 (the 'b') meets the '\r' at index 1 and becomes 3. A position at or past the raw length gives
// the raw length.
int rawPosition(const String& raw, int p) {
  const int n = static_cast<int>(raw.length());
  if (p >= n) return n;
  for (int i = 0; i < p && p < n; ++i)
    if (raw[static_cast<unsigned>(i)] == '\r') ++p;
  return p < n ? p : n;
}

// Same walk as rawPosition, but only a '\r' inside the range extends it. In raw "a\r\nb", start 1
// and length 1 end at 3, so the line end is taken as a whole pair.
int rawRangeEnd(const String& raw, int rawStart, int length) {
  const int n = static_cast<int>(raw.length());
  int end = rawStart + length;
  if (end >= n) return n;
  for (int k = rawStart; k < end && end < n; ++k)
    if (raw[static_cast<unsigned>(k)] == '\r') ++end;
  return end < n ? end : n;
}

// Neither text keeps its selection shown without the keyboard: only the field that takes the keys
// shows one.
CppText::CppText(CppWidget* parent, const char* name, int flag) : CppPrimitive(parent, name, flag) {
  int style = static_cast<int>(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                               ES_MULTILINE);
  // Inside a viewport the text scrolls itself; the viewport only frames it.
  const Class* viewport = findClass("CppViewport");
  // findClass may find no such class, hence the null test before the reference is formed.
  if (parent && viewport && parent->isMemberOf(*viewport)) style |= static_cast<int>(WS_VSCROLL | WS_HSCROLL);
  createWindow("edit", name, style, 0, 0, 100, 50);
  // Zero raises the control's default limit on entered text to the largest it supports.
  SendMessageA(getHWnd(), EM_LIMITTEXT, 0, 0);
  build();
}

CppText::CppText(CppWidget* parent, const char* name, int flag, const char*, int style)
    : CppPrimitive(parent, name, flag) {
  createWindow("edit", name, style, 0, 0, 20, 15);
  // Sets the font before textExtent measures the name; the size given to createWindow is only
  // provisional.
  build();
  int width = 0, height = 0;
  textExtent(String(name ? name : ""), width, height, 0, 4);
  resize(width, height + 8);
}

CppText::CppText() : CppPrimitive() { illegalMethod("creator"); }

// Shared by both constructors that make a window. The destructor removes the callback with the
// same arguments, so change the two together.
void CppText::build() {
  setDefaultFont(1);
  setTraversalOn(1);
  addCallbackOn(this, WinWmCommand, &CppText::onCommand, nil);
}

CppText::~CppText() {
  removeCallbackOn(this, WinWmCommand, &CppText::onCommand, nil);
  deleteFont();
  SendMessageA(getHWnd(), WM_SETFONT, 0, 0);
}

// The high word of wParam is the notification code. A multi-line edit control sends no EN_CHANGE
// for WM_SETTEXT, so setText on a CppText does not fire CppTextChanged this way.
int CppText::onCommand(Cback& cb) {
  const long wParam = static_cast<long>(*QOR_CAST(CallData, cb.callData()));
  if (HIWORD(wParam) == EN_CHANGE) notifyCallbacks(CppTextChanged, nullptr);
  return 0;
}

// WM_SETTEXT answers false when the control has no room for the text; the refusal notice is then
// shown in its place.
void CppText::setText(const String& text, int editable, int) {
  SendMessageA(getHWnd(), EM_SETREADONLY, editable ? FALSE : TRUE, 0);
  const String converted = toControlText(text);
  if (!SendMessageA(getHWnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(converted.chars())))
    SendMessageA(getHWnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRefused));
}

String CppText::getText() { return fromControlText(getRawText()); }

String CppText::getRawText() {
  const int length = GetWindowTextLengthA(getHWnd());
  // Made at its length and filled in place: the text of a large file is copied once.
  String raw(length, ' ', 0);
  // The reported length can exceed the real one; the String is then rebuilt up to the NUL so that
  // no filler blanks remain. The count passed includes the terminating NUL.
  if (length > 0 && GetWindowTextA(getHWnd(), &raw[0], length + 1) < length) raw = String(raw.chars());
  return raw;
}

int CppText::replaceText(const String& text) {
  // A text of a large file that needs no conversion goes in without a copy.
  const bool ready = isControlText(text);
  const String converted = ready ? String() : toControlText(text);
  SendMessageA(getHWnd(), WM_SETREDRAW, FALSE, 0);
  // Emptying the control leaves the caret at 0, where the insertion below puts the new text.
  // Redraw is off meanwhile, so the empty state is not painted.
  replaceRange(0, GetWindowTextLengthA(getHWnd()), "");
  SendMessageA(getHWnd(), WM_SETREDRAW, TRUE, 0);
  SendMessageA(getHWnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ready ? text.chars() : converted.chars()));
  // The control takes what fits of the text up to a NUL: all of it when the lengths agree.
  return ready && static_cast<unsigned>(GetWindowTextLengthA(getHWnd())) == text.length() ? 1 : 0;
}

void CppText::replaceAll(const String& text) { replaceRange(0, static_cast<int>(text.length()), text); }

void CppText::appendText(const String& text, int maxLines) {
  const String converted = toControlText(text);
  // A start of -1 drops the selection, so the next message inserts instead of overwriting selected
  // text.
  SendMessageA(getHWnd(), EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageA(getHWnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(converted.chars()));
  const int lines = static_cast<int>(SendMessageA(getHWnd(), EM_GETLINECOUNT, 0, 0));
  if (maxLines <= 0 || lines <= maxLines) return;
  const int c = static_cast<int>(SendMessageA(getHWnd(), EM_LINEINDEX, static_cast<WPARAM>(lines - maxLines), 0));
  if (c > 0) replaceRangeKeepingSelection(0, c, "");
}

void CppText::getSelection(int& start, int& length) {
  DWORD from = 0, to = 0;
  // The offsets come through the pointers because the message's return value has only 16 bits for
  // each.
  SendMessageA(getHWnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  start = static_cast<int>(from < to ? from : to);
  length = static_cast<int>(from < to ? to - from : from - to);
}

int CppText::selectionStart() {
  int start, length;
  getSelection(start, length);
  return start;
}

// The end is exclusive, so length 0 just places the caret. EM_SETSEL does not scroll, hence the
// second message.
void CppText::setSelection(int start, int length) {
  SendMessageA(getHWnd(), EM_SETSEL, static_cast<WPARAM>(start), start + length);
  SendMessageA(getHWnd(), EM_SCROLLCARET, 0, 0);
}

String CppText::getRawSelectedText() {
  int start, length;
  getSelection(start, length);
  return getRawText().part(static_cast<unsigned>(start), length);
}

String CppText::getSelectedText() { return fromControlText(getRawSelectedText()); }

String CppText::cutRawSelection() { return replaceSelection(""); }

String CppText::cutSelection() { return fromControlText(cutRawSelection()); }

// The old text must be read before the message overwrites it. The new text goes in unconverted, so
// its line ends should already be "\r\n".
String CppText::replaceSelection(const String& text) {
  const String taken = getRawSelectedText();
  SendMessageA(getHWnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.chars()));
  return taken;
}

// The other range operations end here. It works through the control's own selection, which is
// lost, and leaves the caret after the inserted text.
void CppText::replaceRange(int start, int length, const String& text) {
  SendMessageA(getHWnd(), EM_SETSEL, static_cast<WPARAM>(start), start + length);
  SendMessageA(getHWnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.chars()));
}

void CppText::replaceFrom(int start, const String& text) {
  replaceRange(start, static_cast<int>(getRawText().length()) - start, text);
}

void CppText::replaceRangeKeepingSelection(int start, int length, const String& text) {
  SendMessageA(getHWnd(), WM_SETREDRAW, FALSE, 0);
  // replaceRange moves the selection, so its raw offsets are saved first and set again afterwards.
  DWORD from = 0, to = 0;
  SendMessageA(getHWnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  replaceRange(start, length, text);
  SendMessageA(getHWnd(), EM_SETSEL, from, static_cast<LPARAM>(to));
  SendMessageA(getHWnd(), EM_SCROLLCARET, 0, 0);
  SendMessageA(getHWnd(), WM_SETREDRAW, TRUE, 0);
}

// Both ends are mapped on one snapshot of the text. Replacing cooked (1, 1) of raw "a\r\nb" by "-"
// removes raw 1 to 3 and gives "a-b", with no half of a line end left behind.
void CppText::replaceTextRange(int start, int length, const String& text) {
  const String raw = getRawText();
  const int from = rawPosition(raw, start);
  replaceRange(from, rawRangeEnd(raw, from, length) - from, toControlText(text));
}

void CppText::replaceTextFrom(int start, const String& text) {
  const String raw = getRawText();
  const int from = rawPosition(raw, start);
  replaceRange(from, static_cast<int>(raw.length()) - from, toControlText(text));
}

// The inverse of rawPosition: each '\r' before the caret is taken off, so raw 3 in "a\r\nb" gives
// 2. The clamp keeps the loop inside the copied text.
int CppText::cursorPosition() {
  const String raw = getRawText();
  int start = selectionStart();
  if (start > static_cast<int>(raw.length())) start = static_cast<int>(raw.length());
  int cooked = start;
  for (int i = 0; i < start; ++i)
    if (raw[static_cast<unsigned>(i)] == '\r') --cooked;
  return cooked;
}

void CppText::setCursorPosition(int position) {
  // The start is the start in any text: the whole text is not copied to find it.
  const int raw = position == 0 ? 0 : rawPosition(getRawText(), position);
  SendMessageA(getHWnd(), EM_SETSEL, static_cast<WPARAM>(raw), raw);
  SendMessageA(getHWnd(), EM_SCROLLCARET, 0, 0);
}

// Edits made by this class pass FALSE to EM_REPLACESEL, which keeps them from being undone here.
void CppText::undo() { SendMessageA(getHWnd(), EM_UNDO, 0, 0); }

int CppText::visibleLineCount() {
  RECT r{};
  SendMessageA(getHWnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  TEXTMETRICA metrics{};
  HDC dc = GetDC(getHWnd());
  if (!dc) return 0;
  // A fresh device context holds the system font, so the control's own is selected for measuring
  // and the old one put back before release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(getHWnd(), WM_GETFONT, 0, 0)));
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(getHWnd(), dc);
  const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  // Whole lines only: a height of 100 with 13-pixel lines gives 7.
  return lineHeight > 0 ? (r.bottom - r.top) / lineHeight : 0;
}

// Without ES_MULTILINE the control is a single-line field. This base constructor sends no
// EM_LIMITTEXT, so the default limit stays.
LineText::LineText(CppWidget* parent, const char* name, int flag)
    : CppText(parent, name, flag, nullptr,
              static_cast<int>(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL)) {}

LineText::LineText() : CppText() {}

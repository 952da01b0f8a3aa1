// CppList: items and their copies, selection, extent and tab stops, and the list's procedure.
#include "kelvarin/list.h"

#include "kelvarin/composit.h"
#include "kelvarin/text.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/str.h"

// Keeps the item texts twice, as owned Strings in contents_ and as strings in a native list box,
// and changes both at the same index so that one position serves for either. Adding an item stores
// it, updates the widest extent and then tells the control. The control's notifications return
// through onCommand, which notes the current index in selected_ before it fires the list's
// callbacks. Keys and size changes pass through handleMessage, which lets the control act before
// the receivers hear of them.
QOR_DEFINE_CLASS(CppList, CppPrimitive, 1, QOR_READERS(CppList), nullptr)

const Symbol ListCback("ListCback");
const Symbol ListDoubleClick("ListDoubleClick");

namespace {


// The high bit tells that the key is down, as of the message being handled.
bool shiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

String stripped(const String& item) {
  const String blanks(" \t");
  return item.stripTrailing(&blanks);
}

}  // namespace

CppList::CppList(CppWidget* parent, const char* name, int flag, int scrollBars)
    : CppPrimitive(parent, name, flag), contents_(new OrderedCltn(16)), scrollBars_(scrollBars) {
  build(name, 0);
}

CppList::CppList(CppWidget* parent, const char* name, const char** items, int count, int flag)
    : CppPrimitive(parent, name, flag), contents_(new OrderedCltn(count > 0 ? count : 16)), scrollBars_(1) {
  build(name, 0);
  setItems(items, count, 0, 0);
}

CppList::CppList(CppWidget* parent, const char* name, int flag, int scrollBars, int extendedSelection)
    : CppPrimitive(parent, name, flag), contents_(new OrderedCltn(16)), scrollBars_(scrollBars) {
  build(name, extendedSelection);
}

CppList::CppList() : CppPrimitive() { illegalMethod("creator"); }

// LBS_SORT must stay out of the style, or the control's positions would part from those in
// contents_. LBS_NOTIFY brings the notifications onCommand lives on, LBS_USETABSTOPS lets
// setTabColumns work, and LBS_NOINTEGRALHEIGHT keeps the control from rounding its height to whole
// items.
void CppList::build(const char* name, int extendedSelection) {
  DWORD style = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;
  if (scrollBars_) style |= WS_HSCROLL | WS_VSCROLL;
  if (extendedSelection) style |= LBS_EXTENDEDSEL;
  createWindow("listbox", name, static_cast<int>(style), 0, 0, 160, 100);
  setDefaultFont(0);
  setTraversalOn(1);
  addCallbackOn(this, WinWmCommand, &CppList::onCommand, nil);
}

// clear still uses the window and contents_, so it comes before the collection is deleted.
CppList::~CppList() {
  removeCallbackOn(this, WinWmCommand, &CppList::onCommand, nil);
  clear();
  delete contents_;
  deleteFont();
}

unsigned CppList::size() const { return contents_->size(); }

void CppList::setItems(const char** items, int count, int, int) {
  clear();
  for (int i = 0; i < count; ++i) addItem(items[i]);
  // clear leaves selected_ alone, so an index from the old items is dropped here.
  selected_ = 0;
}

// The collection must not be the list's own items(), since clear deletes those before the first
// one is read.
void CppList::setItems(Collection& items, int, int) {
  clear();
  Iterator it(items);
  while (Object* element = it.next()) addItem(QOR_CAST(Object, element)->toText());
  selected_ = 0;
}

void CppList::addItem(const String& item) {
  String* kept = new String(stripped(item));
  // Stored before updateExtent, which measures everything in contents_ when the extent is unknown
  // and would otherwise miss this item.
  contents_->add(kept);
  updateExtent(*kept);
  SendMessageA(getHWnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kept->chars()));
}

// An index equal to the size is allowed and puts the item at the end.
void CppList::insertItem(int index, const String& item) {
  QOR_ASSERT_TEXT(index >= 0 && index <= static_cast<int>(contents_->size()), "index >= 0 && index <= (int)contents->size()");
  String* kept = new String(stripped(item));
  contents_->addAtIndex(index, kept);
  updateExtent(*kept);
  SendMessageA(getHWnd(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(kept->chars()));
}

void CppList::removeItem(const Object& item) {
  const int index = indexOf(item);
  QOR_ASSERT_TEXT(index >= 0, "index >= 0");
  removeItemAt(index);
}

void CppList::removeItemAt(int index) {
  QOR_ASSERT_TEXT(index >= 0 && index < static_cast<int>(contents_->size()), "index >= 0 && index < (int)contents->size()");
  // The String comes out of the collection undeleted because its width is still needed below.
  String* item = QOR_CAST(String, contents_->removeAtIndex(index));
  // The widest item may be gone: measured again at the next addition.
  if (textWidth(*item) >= maxExtent_) maxExtent_ = 0;
  delete item;
  SendMessageA(getHWnd(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  // With three items and index 2 noted, removing the last leaves a size of 2, so the note returns
  // to 0.
  if (selected_ >= static_cast<int>(contents_->size())) selected_ = 0;
}

void CppList::removeLast() {
  QOR_ASSERT_TEXT(contents_->size() > 0, "contents->size() > 0");
  removeItemAt(static_cast<int>(contents_->size()) - 1);
}

void CppList::clear() {
  resetExtent();
  // Scrolls back to the left edge, so the next items do not start out shifted.
  SendMessageA(getHWnd(), WM_HSCROLL, SB_LEFT, 0);
  SendMessageA(getHWnd(), LB_DELETESTRING, 0, 0);
  SendMessageA(getHWnd(), LB_RESETCONTENT, 0, 0);
  contents_->deleteContents();
}

String* CppList::itemAt(int index) { return QOR_CAST(String, contents_->at(index)); }

int CppList::indexOf(const Object& item) { return contents_->indexOf(item); }

// LB_SETCURSEL makes the control send no LBN_SELCHANGE, so the index is noted here by hand and
// ListCback does not fire.
void CppList::select(int index) {
  selected_ = index;
  SendMessageA(getHWnd(), LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
  SendMessageA(getHWnd(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CppList::selectItem(const Object& item) {
  const int index = indexOf(item);
  if (index >= 0) select(index);
  return index;
}

void CppList::deselectAll() {
  SendMessageA(getHWnd(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // The note becomes 0, not -1, so selectedIndex does not tell an empty selection from the first
  // item.
  selected_ = 0;
}

// Needs a noted index that names an existing item, since itemAt gets it unchecked.
String CppList::selectedItem() { return *itemAt(selected_); }

int CppList::selectedCount() { return static_cast<int>(SendMessageA(getHWnd(), LB_GETSELCOUNT, 0, 0)); }

OrderedCltn CppList::selectedIndices() {
  OrderedCltn indices(16);
  const int count = selectedCount();
  // A single-selection list box answers LB_GETSELCOUNT with LB_ERR, which is -1, so such a list
  // gives an empty collection here.
  if (count <= 0) return indices;
  int* chosen = new int[static_cast<size_t>(count)];
  const int got = static_cast<int>(
      SendMessageA(getHWnd(), LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(chosen)));
  for (int i = 0; i < got; ++i) indices.add(new Integer(chosen[i]));
  delete[] chosen;
  return indices;
}

// The stop is kept in pixels for textWidth, while the control wants dialog units, four of which
// make one base unit across. A width of 48 pixels with a base unit of 8 gives 48 * 4 / 8 = 24.
void CppList::setTabColumns(int columns) {
  int width = 0, height = 0;
  textExtent("", width, height, 0, columns);
  tabStop_ = width;
  int dialogUnits = tabStop_ * 4 / LOWORD(GetDialogBaseUnits());
  SendMessageA(getHWnd(), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&dialogUnits));
}

// With 12 items, a limit of 8 and rows of 16 pixels, the height is 16 * 9 = 144. A limit of 0 or
// less means no limit.
void CppList::fitToItems(int maxItems) {
  int n = static_cast<int>(contents_->size());
  if (maxItems > 0 && n > maxItems) n = maxItems;
  const int itemHeight = static_cast<int>(SendMessageA(getHWnd(), LB_GETITEMHEIGHT, 0, 0));
  resize(width(), itemHeight * (n + 1));
}

int CppList::visibleItemCount() {
  const int itemHeight = static_cast<int>(SendMessageA(getHWnd(), LB_GETITEMHEIGHT, 0, 0));
  // The 0.2 counts a last row that shows at least four fifths: 95 pixels at 16 a row give 5.94 +
  // 0.2, hence 6, while 90 give 5.83, hence 5 if the row is 20 pixels high and 4.7 in all.
  return itemHeight > 0 ? static_cast<int>(static_cast<double>(height()) / itemHeight + 0.2) : 0;
}

void CppList::setTopIndex(int index) { SendMessageA(getHWnd(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0); }

// Measures only while maxExtent_ is 0 and otherwise returns the kept value. An empty list stays at
// 0 and is asked again next time.
int CppList::horizontalExtent() {
  if (maxExtent_ == 0) {
    Iterator it(*contents_);
    while (Object* item = it.next()) {
      const uint16_t w = textWidth(*QOR_CAST(String, item));
      if (w > maxExtent_) maxExtent_ = w;
    }
    if (scrollBars_ && maxExtent_ != 0) SendMessageA(getHWnd(), LB_SETHORIZONTALEXTENT, maxExtent_, 0);
  }
  return maxExtent_;
}

uint16_t CppList::textWidth(const String& item) {
  HDC dc = GetDC(getHWnd());
  if (!dc) return 0;
  // A fresh device context holds the default font, so the control's own is selected for the
  // measure and the old one put back before the release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(getHWnd(), WM_GETFONT, 0, 0)));
  const int stops[1] = {tabStop_};
  const DWORD extent = GetTabbedTextExtentA(dc, item.chars(), static_cast<int>(item.length()), 1, stops);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(getHWnd(), dc);
  // The low word is the width, and one average character is added as room at the end: 120 pixels
  // and an average of 7 give 127.
  return static_cast<uint16_t>(LOWORD(extent) + metrics.tmAveCharWidth);
}

// With 90 known, an item of 120 raises the extent and one of 60 changes nothing. At 0 the whole
// list is measured, which includes this item because the callers store it first.
void CppList::updateExtent(const String& item) {
  if (maxExtent_ == 0) {
    horizontalExtent();
    return;
  }
  const uint16_t w = textWidth(item);
  if (w <= maxExtent_) return;
  maxExtent_ = w;
  if (scrollBars_) SendMessageA(getHWnd(), LB_SETHORIZONTALEXTENT, maxExtent_, 0);
}

void CppList::resetExtent() {
  maxExtent_ = 0;
  if (scrollBars_) SendMessageA(getHWnd(), LB_SETHORIZONTALEXTENT, 0, 0);
}

// The index is read on every notification, before any callback, so receivers already see the new
// one. It is -1 when the control reports no selection.
int CppList::onCommand(Cback& cb) {
  const long wParam = static_cast<long>(*QOR_CAST(CallData, cb.callData()));
  selected_ = static_cast<int>(SendMessageA(getHWnd(), LB_GETCURSEL, 0, 0));
  if (HIWORD(wParam) == LBN_DBLCLK) notifyCallbacks(ListDoubleClick, nullptr);
  if (HIWORD(wParam) == LBN_SELCHANGE) notifyCallbacks(ListCback, nullptr);
  return 0;
}

LRESULT CppList::handleMessage(const WidgetMessage& m) {
  const UINT message = m.message;
  const WPARAM wParam = m.wParam;
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    if ((wParam == VK_TAB && shiftHeld()) || wParam == VK_ESCAPE) {
      if (forwardKeyToParent(static_cast<int>(wParam), message == WM_KEYUP)) return 0;
    }
  }
  // Tab's character arrives as a message of its own after the key press, so forwarding the press
  // does not keep it from the control.
  if (message == WM_CHAR && wParam == VK_TAB && shiftHeld()) return 0;
  const LRESULT result = CppPrimitive::handleMessage(m);
  if (message == WM_SIZE) {
    notifyCallbacks(WidgetResize, nullptr);
  } else if (message == WM_KEYDOWN) {
    // Lives on the stack, so a receiver may read the key during the call but must not keep the
    // pointer.
    Integer key(static_cast<int>(wParam));
    notifyCallbacks(KeyboardPress, &key);
    // The callback may have deleted the list: look it up again.
    if (key.value() == VK_RETURN) {
      // Enter counts as a double click. The lookup uses the message's window handle rather than
      // this object, and nothing fires when no widget is found.
      if (CppWidget* still = widgetOfHwnd(m.hWnd)) still->notifyCallbacks(ListDoubleClick, nullptr);
    }
  }
  return result;
}

// CppComposite: children, layout, keyboard traversal and the composite window procedure.
#include "kelvarin/composit.h"

#include "zun/calldata.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/symbol.h"

// Keeps child widgets in one ordered list and routes focus, keys and control messages between them
// and the parent. Traversal goes by list position: cycleFocus tries the siblings with wrap-around,
// and focusChild tells the parent once a child has accepted. A key that moves no focus here is
// handed upwards. The window procedure turns messages from a control into callbacks on that
// control's widget, then passes the message on. The composite owns its children, and a null list
// marks their deletion, which several methods test before they touch it.
QOR_DEFINE_CLASS(CppComposite, CppWidget, 1, QOR_READERS(CppComposite), nullptr)

const Symbol WinWmCommand("WinWmCommand");
const Symbol WinWmScroll("WinWmScroll");

namespace {

HBRUSH windowBrush = nullptr;  // kept for the life of the process

// The high bit of GetKeyState's 16-bit result means the key is down; the low bit is the toggle
// state, hence the mask.
bool shiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

CppComposite::CppComposite(CppWidget* parent, const char* name, int flag)
    : CppWidget(parent, name, flag), children_(new OrderedCltn(16)) {}

CppComposite::CppComposite() : children_(new OrderedCltn(16)) {}

CppComposite::~CppComposite() { deleteChildren(); }

unsigned CppComposite::size() const {
  QOR_ASSERT(children_ != 0);
  return children_->size();
}

void CppComposite::manage() {
  QOR_ASSERT(children_ != 0);
  // A child's manage may not add or remove siblings, but walk by index all the same.
  for (unsigned i = 0; i < children_->size(); ++i) manageChild(child(static_cast<int>(i)));
  setManaged(1);
}

// Moving the child to the end of the list also changes its index and its place in keyboard
// traversal: raising A in A, B, C gives B, C, A.
void CppComposite::raiseChild(CppWidget* c) {
  QOR_ASSERT(children_ != 0);
  children_->removeSame(*c);
  children_->add(c);
}

int CppComposite::setFocus() {
  if (!children_) return 0;
  for (unsigned i = 0; i < children_->size(); ++i) {
    if (child(static_cast<int>(i))->setFocus()) return 1;
  }
  return 0;
}

void CppComposite::addChild(CppWidget* c) {
  QOR_ASSERT(children_ != 0);
  children_->add(c);
}

void CppComposite::removeChild(CppWidget* c) {
  if (children_) children_->removeSame(*c);
}

CppWidget* CppComposite::child(int index) {
  QOR_ASSERT(children_ != 0);
  QOR_ASSERT(index >= 0 && index < static_cast<int>(children_->size()));
  return QOR_CAST(CppWidget, children_->atIndex(index));
}

void CppComposite::childGotFocus(CppWidget* c, CppWidget*) { notifyParentFocus(c); }

void CppComposite::deleteChildren() {
  if (!children_) return;
  // Each child's destructor then finds no list and leaves the copy alone.
  OrderedCltn doomed(*children_);
  delete children_;
  // Must be null before the loop: removeChild, setFocus, focusChild and processChildKey then
  // return early, so messages caused by the deletions do not reach children already gone.
  children_ = nullptr;
  for (unsigned i = 0; i < doomed.size(); ++i) delete doomed.atIndex(static_cast<int>(i));
}

OrderedCltn* CppComposite::children() {
  QOR_ASSERT(children_ != 0);
  return children_;
}

int CppComposite::focusChild(CppWidget* c) {
  if (!children_ || !c->setFocus()) return 0;
  notifyParentFocus(c);
  return 1;
}

void CppComposite::setSensitive(int sensitive) { EnableWindow(getHWnd(), sensitive); }

// With n = 4 and i = 1, forward tries 2, 3, 0 and backward 0, 3, 2. Child i itself is not tried,
// so a single child gives 0.
int CppComposite::cycleFocus(int i, int backward) {
  const int n = static_cast<int>(children_->size());
  for (int k = 1; k < n; ++k) {
    // The remainder of a negative number is negative in C++, so n is added before the second %: (1
    // - 2) % 4 is -1 and becomes 3.
    const int at = backward ? ((i - k) % n + n) % n : (i + k) % n;
    if (focusChild(child(at))) return 1;
  }
  return 0;
}

// Focus moves on key release; a key press goes straight to the parent. c must be in the list,
// since its index is where the search starts.
int CppComposite::processChildKey(CppWidget* c, int virtualKey, int isKeyUp) {
  if (!children_) return 0;
  const int n = static_cast<int>(children_->size());
  const int i = children_->indexOf(*c);
  const int sz = n;
  QOR_ASSERT_TEXT(i >= 0 && i < sz, "i < sz");
  if (isKeyUp) {
    switch (virtualKey) {
      case VK_TAB:
        // The parent gets the first chance, with Tab turned into an arrow key; the siblings here
        // are tried when it declines.
        if (forwardKeyToParent(shiftDown() ? VK_UP : VK_DOWN, isKeyUp)) return 1;
        return cycleFocus(i, shiftDown());
      case VK_HOME:
        for (int k = 0; k < n; ++k)
          if (focusChild(child(k))) return 1;
        break;
      case VK_END:
        for (int k = n - 1; k >= 0; --k)
          if (focusChild(child(k))) return 1;
        break;
      case VK_LEFT:
      case VK_UP:
        if (cycleFocus(i, 1)) return 1;
        break;
      case VK_RIGHT:
      case VK_DOWN:
        if (cycleFocus(i, 0)) return 1;
        break;
      default:
        break;
    }
  }
  return forwardKeyToParent(virtualKey, isKeyUp);
}

LRESULT CppComposite::handleMessage(const WidgetMessage& m) {
  HWND control = reinterpret_cast<HWND>(m.lParam);
  switch (m.message) {
    case WM_SETCURSOR:
      if (LOWORD(m.lParam) == HTCLIENT) {
        applyCursor();
        return 1;
      }
      break;
    case WM_COMMAND:
      // lParam holds the control's handle; it is null for menu commands, which therefore fire no
      // callback here.
      if (control) {
        if (CppWidget* w = widgetOfHwnd(control))
          w->notifyCallbacks(WinWmCommand, new CallData(static_cast<long>(m.wParam)));
      }
      // The callback may have deleted this composite.
      return m.passOn();
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (control) {
        if (CppWidget* w = widgetOfHwnd(control)) {
          // Windows puts the request code in the low word and the position in the high one. Code 4
          // at position 100 arrives as 0x00640004 and is handed on as 0x00040064.
          const long swapped = static_cast<long>((LOWORD(m.wParam) << 16) | HIWORD(m.wParam));
          w->notifyCallbacks(WinWmScroll, new CallData(swapped));
        }
      }
      return m.passOn();
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // Windows does not free a brush returned from these messages, so one brush can serve all the
      // controls.
      if (!windowBrush) windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
      SetBkColor(reinterpret_cast<HDC>(m.wParam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(windowBrush);
    default:
      break;
  }
  return CppWidget::handleMessage(m);
}

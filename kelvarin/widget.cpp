// CppWidget: construction, the native window, the handle registries, geometry and key forwarding.
#include "kelvarin/widget.h"

#include <cstring>
#include <iostream>

#include "kelvarin/command.h"
#include "kelvarin/composit.h"
#include "kelvarin/dialog.h"
#include "kelvarin/shell.h"
#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/integer.h"
#include "zun/library.h"
#include "zun/lookupkey.h"
#include "zun/str.h"

// Ties a native window or menu to a widget object. createWindow makes the window, and registerHwnd
// records its handle in a dictionary and puts dispatchMessage in place of the window's procedure.
// From then on messages reach the virtual handleMessage, whose version here passes them to the
// replaced procedure. The destructor unregisters before it destroys the window. Geometry is read
// from the native window at each request and not cached; keys and focus news climb the parent
// chain.
QOR_DEFINE_CLASS(CppWidget, Object, 1, QOR_READERS(CppWidget), nullptr)

namespace {

HINSTANCE instanceHandle = nullptr;
HINSTANCE previousInstance = nullptr;

// Runs measure on a device context of the window with the window's font selected.
template <typename Measure>
void withFontOf(HWND window, const Measure& measure) {
  // A window with no font set answers null, and the device context then keeps its default font.
  // Without a device context measure never runs, so callers must preset their results.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  HDC dc = GetDC(window);
  if (!dc) return;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  measure(dc);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
}

// Built on first use: the class library must be loaded before a Dictionary can be made.
Dictionary& hWnd2Widget() {
  static Dictionary registry(32);
  return registry;
}
Dictionary& hWnd2Menu() {
  static Dictionary registry(32);
  return registry;
}

char* copyName(const char* name) {
  const char* text = name ? name : "";
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

// Windows handles carry no more than 32 significant bits, so the cut to int loses nothing.
Integer keyOf(const void* handle) { return Integer(static_cast<int>(reinterpret_cast<intptr_t>(handle))); }

// False when the handle was already registered (the first registration stays).
bool enter(Dictionary& registry, const char* registryName, const void* handle, CppWidget* widget) {
  const Integer key = keyOf(handle);
  if (registry.includesKey(key)) {
    CppWidget* old = static_cast<CppWidget*>(static_cast<LookupKey*>(registry.assocAt(key))->value());
    std::cerr << "hWnd already present in dictionary " << registryName << "\n"
              << "hWnd == " << handle << "\n"
              << "Class == " << old->className() << " name == " << old->getName() << "\n"
              << "thisClass == " << widget->className() << " name == " << widget->getName() << std::endl;
    return false;
  }
  // The registry stores the key object itself, so it gets a heap copy, which leave deletes.
  registry.addAssoc(new Integer(key), widget);
  return true;
}

void leave(Dictionary& registry, const char* registryName, const void* handle) {
  const Integer key = keyOf(handle);
  Object* entry = registry.assocAt(key);
  if (entry == nil) {
    std::cerr << "hWnd not present in dictionary " << registryName << std::endl;
    return;
  }
  registry.remove(*entry);
  // The key is fetched while the association still exists, then both are deleted; the widget, the
  // association's value, is left alone.
  Object* storedKey = static_cast<LookupKey*>(entry)->key();
  delete entry;
  delete storedKey;
}

CppWidget* lookUp(Dictionary& registry, const void* handle) {
  if (!handle) return nullptr;
  Object* entry = registry.assocAt(keyOf(handle));
  return entry == nil ? nullptr : static_cast<CppWidget*>(static_cast<LookupKey*>(entry)->value());
}

}  // namespace

HINSTANCE getInstance() { return instanceHandle; }
HINSTANCE getPrevInstance() { return previousInstance; }
void setInstances(HINSTANCE instance, HINSTANCE previous) {
  instanceHandle = instance;
  previousInstance = previous;
}

CppWidget* widgetOfHwnd(HWND hWnd) {
  // A window that dispatches to its widget names it itself: no registry lookup per message.
  if (hWnd && IsWindow(hWnd) &&
      reinterpret_cast<WNDPROC>(GetWindowLongA(hWnd, GWL_WNDPROC)) == &CppWidget::dispatchMessage)
    return reinterpret_cast<CppWidget*>(GetWindowLongA(hWnd, GWL_USERDATA));
  // Still needed for a window already destroyed but not yet unregistered, and for one whose
  // procedure was replaced again after registration.
  return lookUp(hWnd2Widget(), hWnd);
}
CppWidget* menuOfHmenu(HMENU hMenu) { return lookUp(hWnd2Menu(), hMenu); }

CppWidget::CppWidget(CppWidget* parent, const char* name, int flag)
    : parent_(parent), name_(copyName(name)), creationFlag_(flag) {
  // Runs before the subclass constructors, so the parent receives an unfinished widget with no
  // window. A parent that is no composite is remembered but does not list the widget.
  if (parent_ && parent_->isKindOf(class_CppComposite)) static_cast<CppComposite*>(parent_)->addChild(this);
}

CppWidget::CppWidget() : creationFlag_(1), cursor_(LoadCursorA(nullptr, IDC_ARROW)) {
  const String program = argCount() > 0 ? removeExtension(baseName(String(argument(0)))) : String();
  name_ = copyName(program.chars());
}

CppWidget::CppWidget(std::istream& in, CppWidget& where) : Object(in, where) { illegalStreamConstructor(); }
CppWidget::CppWidget(int* fd, CppWidget& where) : Object(fd, where) { illegalBinaryConstructor(); }

CppWidget::~CppWidget() {
  delete[] name_;
  name_ = nullptr;
  if (parent_ && parent_->isKindOf(class_CppComposite)) static_cast<CppComposite*>(parent_)->removeChild(this);
  if (hWnd_) {
    // Unregistering puts the old procedure back, so the messages DestroyWindow sends do not reach
    // a widget whose subclass parts are already gone.
    unregisterHwnd();
    DestroyWindow(hWnd_);
    hWnd_ = nullptr;
  }
}

void CppWidget::storer(std::ostream&) const { illegalStreamStorer(); }
void CppWidget::storer(int*) const { illegalBinaryStorer(); }
void CppWidget::refuseCopyIfIllegal() const { illegalMethod("copy"); }

void CppWidget::manage() { managed_ = 1; }
int CppWidget::processKey(int, int) { return 0; }
void CppWidget::raiseChild(CppWidget*) {}
int CppWidget::isChild() { return 1; }

int CppWidget::setFocus() {
  if (!takesFocus_) return 0;
  // Inside a dialog the dialog manager gives the focus: a field arrived at this way has its text
  // selected, so that what the user types replaces it instead of going in before it.
  if (const HWND dialog = enclosingDialogWindow())
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hWnd_), TRUE);
  else
    SetFocus(hWnd_);
  return takesFocus_;
}

// Only the nearest shell counts: a plain shell below a dialog gives null, although a dialog lies
// further up.
HWND CppWidget::enclosingDialogWindow() {
  for (CppWidget* w = parent_; w; w = w->parent_)
    if (w->isKindOf(class_CppShell)) return w->isKindOf(class_CppDialog) ? GetAncestor(hWnd_, GA_ROOT) : nullptr;
  return nullptr;
}

void CppWidget::widgetRect(int& x, int& y, int& width, int& height) {
  if (!managed_ && parent_ && isChild() && parent_->isManaged()) {
    // Set before manage, so that an override asking for this widget's rectangle does not start the
    // layout again.
    managed_ = 1;
    manage();
  }
  RECT r{};
  GetWindowRect(hWnd_, &r);
  POINT corner{r.left, r.top};
  // With the parent's client area starting at screen (100, 50), a corner at (130, 90) becomes x
  // 30, y 40. Without a parent the position stays in screen coordinates.
  if (parent_) ScreenToClient(parent_->getHWnd(), &corner);
  x = corner.x;
  y = corner.y;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void CppWidget::moveTo(int x, int y) {
  SetWindowPos(hWnd_, nullptr, x, y, 0, 0, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOSIZE);
}

void CppWidget::resize(int width, int height) {
  // SWP_NOREDRAW, here and in moveTo, leaves the old picture standing, so the caller must see to
  // the repaint, as CppTopLevel::onSize does.
  SetWindowPos(hWnd_, nullptr, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE);
}

int CppWidget::createWindow(const char* windowClass, const char* title, int style, int x, int y, int width,
                            int height) {
  HWND parentWindow = parent_ ? parent_->getHWnd() : nullptr;
  hWnd_ = CreateWindowExA(0, windowClass, title, static_cast<DWORD>(style), x, y, width, height, parentWindow,
                          nullptr, getInstance(), nullptr);
  if (!hWnd_) FatalExit(0);
  // Messages sent during creation went to the window class's own procedure; handleMessage sees
  // only what follows this.
  registerHwnd();
  return 1;
}

WNDPROC CppWidget::subclassWindow(WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(SetWindowLongA(hWnd_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void CppWidget::registerHwnd() {
  if (enter(hWnd2Widget(), "hWnd2Widget", hWnd_, this)) attachDispatch();
}

void CppWidget::unregisterHwnd() {
  leave(hWnd2Widget(), "hWnd2Widget", hWnd_);
  if (dispatchedWindow_ == hWnd_) detachDispatch();
}

void CppWidget::attachDispatch() {
  dispatchedWindow_ = hWnd_;
  // The widget first, so that the procedure never runs without it.
  SetWindowLongA(hWnd_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  replaced_ = subclassWindow(&CppWidget::dispatchMessage);
}

void CppWidget::detachDispatch() {
  // A window already destroyed with its parent's, or handed to another widget since, is left alone.
  if (dispatchedWindow_ && IsWindow(dispatchedWindow_) &&
      GetWindowLongA(dispatchedWindow_, GWL_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    // Procedure first, user data second: the other way round dispatchMessage could run with no
    // widget to call.
    SetWindowLongA(dispatchedWindow_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replaced_));
    SetWindowLongA(dispatchedWindow_, GWL_USERDATA, 0);
  }
  dispatchedWindow_ = nullptr;
  replaced_ = nullptr;
}

LRESULT CALLBACK CppWidget::dispatchMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CppWidget* widget = reinterpret_cast<CppWidget*>(GetWindowLongA(hWnd, GWL_USERDATA));
  const WidgetMessage m{hWnd, message, wParam, lParam, widget->replaced_};
  // A reported press stops here, so neither handleMessage nor the replaced procedure sees it. A
  // press at x 50, y 20 arrives packed as 0x00140032.
  if (message == WM_LBUTTONDOWN && widget->reportsPresses_) {
    widget->notifyCallbacks(CommandPress, new CallData(static_cast<long>(lParam & 0xFFFFFFFF)));
    return 0;
  }
  return widget->handleMessage(m);
}

LRESULT CppWidget::handleMessage(const WidgetMessage& m) { return m.passOn(); }

// For a menu hWnd_ holds the menu handle; no dispatch is attached, as a menu has no window
// procedure.
void CppWidget::registerMenu() { enter(hWnd2Menu(), "hWnd2Menu", hWnd_, this); }
void CppWidget::unregisterMenu() { leave(hWnd2Menu(), "hWnd2Menu", hWnd_); }

CppWidget::Rect CppWidget::rect() {
  Rect r;
  // Asks the window afresh and may lay the widget out on the way. Even setX makes this full query,
  // for the y it keeps.
  widgetRect(r.x, r.y, r.width, r.height);
  return r;
}

int CppWidget::x() { return rect().x; }
int CppWidget::y() { return rect().y; }
int CppWidget::width() { return rect().width; }
int CppWidget::height() { return rect().height; }

void CppWidget::setGeometry(int x, int y, int width, int height) {
  moveTo(x, y);
  resize(width, height);
}
void CppWidget::setX(int newX) { moveTo(newX, y()); }
void CppWidget::setY(int newY) { moveTo(x(), newY); }
void CppWidget::setWidth(int newWidth) { resize(newWidth, height()); }
void CppWidget::setHeight(int newHeight) { resize(width(), newHeight); }

// Estimates from character counts, not from the glyphs as textWidth does. Take "ab\ncde" with one
// extra line and two extra columns: 2 lines, longest 3. At 8 x 16 per character that is (3 + 2) *
// 8 = 40 wide and (2 + 1) * 16 = 48 high. Empty text still counts as one line.
void CppWidget::textExtent(const String& text, int& width, int& height, int extraLines, int extraColumns) {
  int lines = 1, longest = 0, current = 0;
  for (const char* p = text.chars(); *p; ++p) {
    if (*p == '\n') {
      ++lines;
      current = 0;
    } else if (++current > longest) {
      longest = current;
    }
  }
  // Stays zero when there is no device context, which makes the answer 0 x 0.
  TEXTMETRICA metrics{};
  withFontOf(hWnd_, [&metrics](HDC dc) { GetTextMetricsA(dc, &metrics); });
  width = (longest + extraColumns) * metrics.tmAveCharWidth;
  height = (lines + extraLines) * metrics.tmHeight;
}

int CppWidget::textWidth(const String& text) {
  SIZE size{};
  withFontOf(hWnd_, [&](HDC dc) { GetTextExtentPoint32A(dc, text.chars(), static_cast<int>(text.length()), &size); });
  return size.cx;
}

void CppWidget::map() { ShowWindow(hWnd_, SW_SHOW); }
void CppWidget::unmap() { ShowWindow(hWnd_, SW_HIDE); }

void CppWidget::raise() {
  SetWindowPos(hWnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Tells the parent so that an override of raiseChild can react; the version in CppWidget does
  // nothing.
  if (parent_ && isChild()) parent_->raiseChild(this);
}

void CppWidget::redraw(int erase) { InvalidateRect(hWnd_, nullptr, erase); }

CppWidget* CppWidget::topLevelOf() {
  if (!parent_) return this;
  // The search starts above the widget, so a top level that has a parent answers the one above it,
  // not itself. shellOf works the same way for shells.
  CppWidget* w = parent_;
  while (w && !w->isKindOf(class_CppTopLevel)) w = w->parent_;
  return static_cast<CppWidget*>(QOR_CAST(CppTopLevel, w));
}

CppShell* CppWidget::shellOf() {
  CppWidget* w = this;
  if (parent_) {
    w = parent_;
    while (w && !w->isKindOf(class_CppShell)) w = w->parent_;
  }
  return QOR_CAST(CppShell, w);
}

int CppWidget::forwardKeyToShell(int virtualKey, int isKeyUp) {
  // Starts at the widget itself: one that is not a child gets the key in its own processKey.
  CppWidget* w = this;
  while (w->isChild() && w->parent_) w = w->parent_;
  return w->processKey(virtualKey, isKeyUp);
}

int CppWidget::forwardKeyToParent(int virtualKey, int isKeyUp) {
  // Shift and Control only modify other keys, so they are never offered for traversal. Beyond this
  // line the parent must be a composite.
  if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || !isChild() || !parent_) return 0;
  return QOR_CAST(CppComposite, parent_)->processChildKey(this, virtualKey, isKeyUp);
}

void CppWidget::notifyParentFocus(CppWidget* focused) {
  if (isChild() && parent_) QOR_CAST(CppComposite, parent_)->childGotFocus(this, focused);
}

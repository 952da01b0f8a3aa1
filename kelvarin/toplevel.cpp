// CppTopLevel: creation, layout around the first child, showing and hiding, icons and drops.
#include "kelvarin/toplevel.h"

#include "kelvarin/iconfile.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "zun/calldata.h"
#include "zun/symbol.h"
#include "zun/orderedc.h"
#include "zun/point.h"

// Makes an application window, fits it around its first child that is no menu bar, and shows,
// hides or raises it. The constructors here end in createTopLevelWindow, which also enters the
// window in topLevels(); the destructor takes it out. show and restore go through realize, which
// runs manage once before the window appears. The last drop's point and names are static, shared
// by all top levels. postCallback queues a callback as a WM_USER message, so it fires from the
// message loop and not inside the caller.
QOR_DEFINE_CLASS(CppTopLevel, CppShell, 1, QOR_READERS(CppTopLevel), nullptr)

const Symbol WinWmMenuSelect("WinWmMenuSelect");
const Symbol FilesDropped("FilesDropped");
const Symbol ClipboardDestroyed("ClipboardDestroyed");
const Symbol WindowManagerCloseRequest("WindowManagerCloseRequest");
const Symbol TopLevelFocusIn("TopLevelFocusIn");
const Symbol TopLevelFocusOut("TopLevelFocusOut");

CppTopLevel* topLevelWidget = nullptr;
WinOstream* outputWindow = nullptr;
HICON minimizedIcon = nullptr;

OrderedCltn& topLevels() {
  static OrderedCltn all(16);
  return all;
}

Point& CppTopLevel::dropPoint() {
  static Point point;
  return point;
}

OrderedCltn& CppTopLevel::droppedFiles() {
  static OrderedCltn files(16);
  return files;
}

// The list holds bare pointers, so each name is deleted as it is taken off; pointers kept from an
// earlier drop are dead afterwards.
void CppTopLevel::forgetDroppedFiles() {
  OrderedCltn& files = droppedFiles();
  while (files.size() > 0) delete files.removeLast();
}

CppTopLevel::CppTopLevel() {
  if (topLevelWidget) illegalMethod("creator for another CppTopLevel");
  createTopLevelWindow(getName(), WS_OVERLAPPEDWINDOW);
}

CppTopLevel::CppTopLevel(const char* title) : CppShell(title) { createTopLevelWindow(title, WS_OVERLAPPEDWINDOW); }

CppTopLevel::CppTopLevel(const char* title, int style) : CppShell(title) { createTopLevelWindow(title, style); }

CppTopLevel::~CppTopLevel() {
  // Leaving the list and clearing the global come before the children go, so code run by their
  // deletion cannot find this half-destroyed window there.
  topLevels().removeSame(*this);
  if (topLevelWidget == this) topLevelWidget = nullptr;
  deleteChildren();
  if (icon_) DestroyIcon(icon_);
}

void CppTopLevel::createTopLevelWindow(const char* title, int style) {
  createWindow("QorWindow", title, style, CW_USEDEFAULT, CW_USEDEFAULT, 600, 400);
  topLevels().add(this);
}

CppWidget* CppTopLevel::content() {
  if (!hasChildList()) return nullptr;
  for (int i = 0; i < static_cast<int>(size()); ++i)
    if (!child(i)->isKindOf(class_MenuBar)) return child(i);
  return nullptr;
}

void CppTopLevel::manage() {
  CppWidget* first = content();
  if (!first) return;
  first->manage();
  int x, y, w, h;
  first->widgetRect(x, y, w, h);
  DrawMenuBar(getHWnd());
  CppWidget::resize(w, h);
  RECT window{}, client{};
  GetWindowRect(getHWnd(), &window);
  GetClientRect(getHWnd(), &client);
  // The frame is the window less its client area, so caption and menu bar count. Content of 300 x
  // 200 in a frame of 8 x 27 gives a window of 310 x 232 and a client area of 302 x 205; the
  // content then becomes 300 x 203.
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  first->moveTo(1, 1);
  CppWidget::resize(w + frameWidth + 2, h + frameHeight + 5);
  // Laid out against the client area as on every later resize: what is tied to the content's far
  // edges reaches them from the first show on.
  GetClientRect(getHWnd(), &client);
  first->resize(client.right - 2, client.bottom - 2);
}

void CppTopLevel::realize() {
  if (isManaged()) return;
  // Managed is set only after the layout: the WM_SIZE messages that manage causes find the window
  // unmanaged, and onSize leaves the content alone.
  manage();
  setManaged(1);
  if (this == topLevelWidget) {
    ShowWindow(getHWnd(), SW_SHOWNORMAL);
    SetWindowPos(getHWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void CppTopLevel::show() {
  if (!isManaged()) realize();
  ShowWindow(getHWnd(), SW_SHOWNORMAL);
  if (GetTopWindow(nullptr) != getHWnd()) SetWindowPos(getHWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CppTopLevel::restore() {
  if (!isManaged()) realize();
  if (!isVisible()) ShowWindow(getHWnd(), SW_SHOWNORMAL);
  if (GetTopWindow(nullptr) != getHWnd()) SetWindowPos(getHWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CppTopLevel::hide() { ShowWindow(getHWnd(), SW_HIDE); }

HICON CppTopLevel::setIconFile(const String& fileName) {
  if (icon_) DestroyIcon(icon_);
  icon_ = loadIconFile(getInstance(), fileName.chars());
  return icon_;
}

void CppTopLevel::acceptFiles(int accept) { DragAcceptFiles(getHWnd(), accept); }

void CppTopLevel::postCallback(const Symbol& reason, CallData* callData) {
  // The queued message holds its own reference, which onPostedCallback gives back. The reason
  // travels as a heap copy that the receiver deletes.
  if (callData && callData->isMemberOf(class_CallData)) callData->ref();
  PostMessageA(getHWnd(), WM_USER, reinterpret_cast<WPARAM>(new Symbol(reason)), reinterpret_cast<LPARAM>(callData));
}

MSG* getNewMessage() {
  MSG* msg = new MSG{};
  GetMessageA(msg, nullptr, 0, 0);
  return msg;
}

void dispatchAndDelete(MSG* msg) {
  dispatchEvent(*msg);
  delete msg;
}

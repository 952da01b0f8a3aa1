// MessageDialog: the modal message box of a type, and the modeless information window.
#include "kelvarin/msgdialo.h"

#include <algorithm>

#include "zun/error.h"

// Shows the message under the dialog's title in two ways. runModal blocks in the system box and
// reduces the button pressed to a number, while popupDialog builds an InfoWindow sized to the text
// and returns at once, leaving popdownDialog to remove it. popup_ is null while no such window is
// up, and both calls assert on it, so they must alternate.
QOR_DEFINE_CLASS(MessageDialog, CppDialog, 1, QOR_READERS(MessageDialog), nullptr)

namespace {

// Types 1 and 4 share the default with every number that has no case, so no type is refused.
UINT boxFlags(int type) {
  switch (type) {
    case 0:
      return MB_OK | MB_ICONHAND;
    case 2:
      return MB_OKCANCEL | MB_ICONQUESTION;
    case 3:
      return MB_OK | MB_ICONEXCLAMATION;
    case 5:
      return MB_YESNOCANCEL | MB_ICONQUESTION;
    default:
      return MB_OK | MB_ICONINFORMATION;
  }
}

constexpr int kIconAt = 16;

// The information window's own widget: a composite with a window of its own under the parent,
// which paints the information icon whenever it repaints.
class InfoWindow : public CppComposite {
 public:
  InfoWindow(CppWidget* parent, const char* title, int x, int y, int width, int height)
      : CppComposite(parent, "MessageDialogPopup", 0) {
    // The style leaves out WS_VISIBLE: popupDialog adds the text and corrects the size before it
    // shows the window.
    createWindow("QorWindow", title, static_cast<int>(WS_POPUP | WS_CAPTION), x, y, width, height);
  }
  // A popup lives outside its parent's window.
  int isChild() override { return 0; }

 protected:
  LRESULT handleMessage(const WidgetMessage& m) override {
    if (m.message != WM_PAINT) return CppComposite::handleMessage(m);
    PAINTSTRUCT ps{};
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(m.hWnd, &ps);
    DrawIcon(dc, kIconAt, kIconAt, LoadIconA(nullptr, IDI_INFORMATION));
    EndPaint(m.hWnd, &ps);
    return 0;
  }
};

}  // namespace

MessageDialog::MessageDialog(CppWidget* parent, const char* name) : MessageDialog(1, parent, name) {}

MessageDialog::MessageDialog(int type, CppWidget* parent, const char* name) : CppDialog(parent, name), type_(type) {
  setHWnd(parent ? parent->getHWnd() : nullptr);
}

MessageDialog::MessageDialog() : CppDialog(nullptr, "MessageDialog") { illegalMethod("creator"); }

MessageDialog::~MessageDialog() { setHWnd(nullptr); }

void MessageDialog::setTitle(const String& title) {
  // The handle is the parent's window, whose caption is not the dialog's.
  storeTitle(title);
  if (popup_) SetWindowTextA(popup_->getHWnd(), title.chars());
}

int MessageDialog::runModal() {
  const UINT flags = boxFlags(type_) | (defaultFirst_ ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
  const int answer = MessageBoxA(getHWnd(), message_.chars(), getTitle().chars(), flags);
  if (answer == IDOK || answer == IDYES) return 1;
  // A failed MessageBoxA answers 0, so it reads as Cancel.
  return answer == IDNO ? -1 : 0;
}

void MessageDialog::popupDialog(int) {
  QOR_ASSERT(popup_ == 0);
  CppWidget* parent = getParent();
  int w = 0, h = 0;
  parent->textExtent(message_, w, h, 0, 4);
  h = std::max(50, h + 5);
  RECT area{};
  GetClientRect(parent->getHWnd(), &area);
  // Centres on the parent's client area: with 800 by 600 there and a text of 200 by 20, h is 50
  // and the corner (400 - 131, 300 - 31) = (269, 269). A popup is placed in screen coordinates,
  // hence the conversion.
  POINT at{area.right / 2 - (w + 62) / 2, area.bottom / 2 - (h + 12) / 2};
  ClientToScreen(parent->getHWnd(), &at);
  popup_ = new InfoWindow(parent, getTitle().chars(), at.x, at.y, w + 62, h + 12);
  HWND window = popup_->getHWnd();
  const LONG_PTR exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  SetWindowLongA(window, GWL_EXSTYLE, exStyle | WS_EX_DLGMODALFRAME);
  CreateWindowExA(0, "static", message_.chars(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_CENTER, 56, 6, w, h,
                  window, nullptr, getInstance(), nullptr);
  RECT outer{}, inner{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &inner);
  // The size given at creation included caption and borders, so the client area came out smaller
  // than wanted. A frame measured as 6 by 29 turns 262 by 62 into 268 by 91.
  const int frameWidth = (outer.right - outer.left) - inner.right;
  const int frameHeight = (outer.bottom - outer.top) - inner.bottom;
  SetWindowPos(window, nullptr, 0, 0, w + frameWidth + 62, h + frameHeight + 12, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
}

void MessageDialog::popdownDialog(int) {
  QOR_ASSERT(popup_ != 0);
  popup_->unmap();
  delete popup_;
  popup_ = nullptr;
}

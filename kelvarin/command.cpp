// CppCommand: the push button's keys and releases in front of the key forwarding, and its native
// state.
#include "kelvarin/command.h"

#include "kelvarin/loop.h"
#include "zun/symbol.h"

// Drives a native push button and turns its releases into CommandPress. The control's own pushed
// state is the only record of a press: a key or mouse button going down sets it, and handleMessage
// tests it on release. Messages not used up there go on to CppLabel.
QOR_DEFINE_CLASS(CppCommand, CppLabel, 1, QOR_READERS(CppCommand), nullptr)

const Symbol CommandPress("CommandPress");

namespace {

// The button type is a value within the style's low bits, so it is masked out and compared whole.
bool isDefaultButton(HWND hWnd) { return (GetWindowLongA(hWnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
bool pushed(HWND hWnd) { return (SendMessageA(hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

}  // namespace

CppCommand::CppCommand(CppWidget* parent, const char* name, int flag)
    : CppLabel(parent, name, flag, "button", static_cast<int>(WS_CHILD | WS_VISIBLE)) {
  setLabel(String(name));
}

CppCommand::CppCommand() : CppLabel(Unrealized{}, "CppCommand") { illegalMethod("creator"); }

void CppCommand::setDefault(int isDefault) {
  SendMessageA(getHWnd(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

// This is the same state that handleMessage tests, so a Space or Enter release on an enabled
// button pushed this way fires CommandPress.
void CppCommand::setPushed(int on) { SendMessageA(getHWnd(), BM_SETSTATE, on ? 1 : 0, 0); }
int CppCommand::isPushed() { return pushed(getHWnd()) ? 1 : 0; }
void CppCommand::setSensitive(int sensitive) { EnableWindow(getHWnd(), sensitive); }
void CppCommand::exitLoopOnPress() { exitLoopOnCallback(this, CommandPress); }
void CppCommand::removeExitLoopOnPress() { removeExitLoopOnCallback(this, CommandPress); }

void CppCommand::textMargins(int& extraWidth, int& extraHeight, int& extraColumns, int& extraLines) {
  extraWidth = 5;
  extraHeight = 10;
  extraColumns = 4;
  extraLines = 0;
}

LRESULT CppCommand::handleMessage(const WidgetMessage& m) {
  HWND hWnd = m.hWnd;
  switch (m.message) {
    case WM_KILLFOCUS:
      if (isDefaultButton(hWnd)) SendMessageA(hWnd, BM_SETSTYLE, BS_PUSHBUTTON, 1);
      break;
    case WM_KEYDOWN:
      if (m.wParam == VK_RETURN && isDefaultButton(hWnd)) {
        // Enter does not push a native button by itself, so the state is set here and the release
        // below finds it. Space gets its pushed state from the native control.
        SendMessageA(hWnd, BM_SETSTATE, 1, 0);
        return 0;
      }
      break;
    case WM_KEYUP:
      if ((m.wParam == VK_RETURN || m.wParam == VK_SPACE) && pushed(hWnd)) {
        // The handler may delete the button: read nothing of it afterwards but its handle.
        if (IsWindowEnabled(hWnd)) notifyCallbacks(CommandPress, nullptr);
        // Also done for a disabled button, which fires nothing but must not stay pushed. The
        // release is then used up, so the state has to be cleared here.
        if (IsWindow(hWnd)) SendMessageA(hWnd, BM_SETSTATE, 0, 0);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (pushed(hWnd)) {
        if (IsWindowEnabled(hWnd)) notifyCallbacks(CommandPress, nullptr);
        // If the handler destroyed the window, the base must not be called on this object.
        // Otherwise the release goes on, so that the native control can end its own mouse
        // tracking.
        if (!IsWindow(hWnd)) return 0;
      }
      break;
    default:
      break;
  }
  return CppLabel::handleMessage(m);
}

// DrawArea's window procedure: focus, paint, size and cursor messages, and the key and pointer
// state machines that turn native messages into the area's named events.
#include "kelvarin/drawarea.h"
#include "kelvarin/text.h"
#include "zun/symbol.h"

const Symbol DrawExpose("DrawExpose");
const Symbol DrawResize("DrawResize");
const Symbol DrawButtonDown("DrawButtonDown");
const Symbol DrawButtonUp("DrawButtonUp");
const Symbol DrawButtonDblClk("DrawButtonDblClk");
const Symbol DrawMoveDown("DrawMoveDown");
const Symbol DrawMouseMove("DrawMouseMove");
const Symbol DrawKeyDown("DrawKeyDown");
const Symbol DrawKeyUp("DrawKeyUp");

namespace {

// Made at the first message of any drawing area, deleted when the class library ends.
DrawAreaEventData* sharedEvent = nullptr;

// The key reported by the last "DrawKeyDown" and not yet released, for all drawing areas: it
// links a key's press, its character and its release. 0 for none.
int pendingKey = 0;

constexpr int kFirstNavigationKey = VK_PRIOR;  // page up ... the four arrows pass the parent by
constexpr int kLastNavigationKey = VK_DOWN;
constexpr LPARAM kExtendedKeyFlag = 1 << 24;
constexpr LPARAM kAltContextFlag = 1 << 29;
constexpr int kCharacterCodeBase = 256;
constexpr int kBlockKeyCodeBase = 512;

bool isKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

int keyModifiers() { return (isKeyDown(VK_SHIFT) ? 4 : 0) + (isKeyDown(VK_CONTROL) ? 8 : 0); }

// Keys that type a character: their code comes with the WM_CHAR that follows.
bool typesCharacter(int v) { return v == VK_SPACE || (v >= '0' && v <= 'Z') || (v >= 176 && v <= 228); }

// The MK_SHIFT and MK_CONTROL bits are the event's Shift and Control values.
int pointerModifiers(WPARAM wParam) {
  return static_cast<int>(wParam & (MK_SHIFT | MK_CONTROL)) + (isKeyDown(VK_MENU) ? 2 : 0);
}

int heldBitOf(int button) { return button == 3 ? 4 : button; }

}  // namespace

DrawAreaEventData* DrawArea::eventData() { return sharedEvent; }

void DrawArea::releaseEventData() {
  delete sharedEvent;
  sharedEvent = nullptr;
}

void DrawArea::fire(const Symbol& reason) { notifyCallbacks(reason, sharedEvent); }

LRESULT DrawArea::handleMessage(const WidgetMessage& m) {
  if (!sharedEvent) sharedEvent = new DrawAreaEventData;
  switch (m.message) {
    case WM_SIZE:
      handleResize();
      return m.passOn();
    case WM_SETFOCUS:
      notifyCallbacks(FocusInCback, nullptr);
      return m.passOn();
    case WM_KILLFOCUS:
      notifyCallbacks(FocusOutCback, nullptr);
      return m.passOn();
    case WM_PAINT: {
      const LRESULT painted = m.passOn();
      notifyCallbacks(DrawExpose, nullptr);
      return painted;
    }
    case WM_SETCURSOR:
      // The parent chooses the cursor.
      if (getParent()) {
        SendMessageA(getParent()->getHWnd(), WM_SETCURSOR, m.wParam, m.lParam);
        return 1;
      }
      return m.passOn();
    case WM_KEYDOWN:
    case WM_KEYUP:
      return onKey(m);
    case WM_CHAR:
      return onChar(m);
    case WM_LBUTTONDOWN: return onButtonDown(m, 1);
    case WM_MBUTTONDOWN: return onButtonDown(m, 2);
    case WM_RBUTTONDOWN: return onButtonDown(m, 3);
    case WM_LBUTTONUP: return onButtonUp(m, 1);
    case WM_MBUTTONUP: return onButtonUp(m, 2);
    case WM_RBUTTONUP: return onButtonUp(m, 3);
    case WM_LBUTTONDBLCLK: return onDoubleClick(m, 1);
    case WM_MBUTTONDBLCLK: return onDoubleClick(m, 2);
    case WM_RBUTTONDBLCLK: return onDoubleClick(m, 3);
    case WM_MOUSEMOVE: return onMouseMove(m);
    default:
      return CppPrimitive::handleMessage(m);
  }
}

LRESULT DrawArea::onKey(const WidgetMessage& m) {
  const int v = static_cast<int>(m.wParam);
  const int isUp = m.message == WM_KEYUP;
  // The parent may take the key for its keyboard traversal (Tab); the navigation keys stay here.
  if ((v < kFirstNavigationKey || v > kLastNavigationKey) && forwardKeyToParent(v, isUp)) return 0;
  DrawAreaEventData& event = *sharedEvent;
  if (isUp) {
    fire(DrawKeyUp);
    pendingKey = 0;
    return m.passOn();
  }
  // A key still pending is repeating: its release is reported first.
  if (pendingKey) fire(DrawKeyUp);
  if (typesCharacter(v)) {
    pendingKey = 0;
    return m.passOn();
  }
  const bool blockKey = (m.lParam & kExtendedKeyFlag) && v < '0';
  event.button = (blockKey ? kBlockKeyCodeBase : kCharacterCodeBase) + v;
  pendingKey = event.button;
  event.modifiers = keyModifiers();
  fire(DrawKeyDown);
  return m.passOn();
}

LRESULT DrawArea::onChar(const WidgetMessage& m) {
  // A character that follows a non-character key (Enter, Tab, the keypad's digits) was reported
  // by its key code already.
  if (!pendingKey) {
    DrawAreaEventData& event = *sharedEvent;
    event.button = static_cast<unsigned char>(m.wParam);
    pendingKey = event.button;
    event.modifiers = keyModifiers() + ((m.lParam & kAltContextFlag) ? 2 : 0);
    fire(DrawKeyDown);
  }
  return m.passOn();
}

LRESULT DrawArea::onButtonDown(const WidgetMessage& m, int button) {
  const int bit = heldBitOf(button);
  if (heldButtons_ & bit) return 0;
  heldButtons_ |= bit;
  // A drag goes on outside the area, and outside its window: its moves and its release come here,
  // wherever the pointer is, so that a rubber band or a move ends where the button is let go.
  if (GetCapture() != getHWnd()) SetCapture(getHWnd());
  if (doubleClickButton_) return m.passOn();
  DrawAreaEventData& event = *sharedEvent;
  event.x = GET_X_LPARAM(m.lParam);
  event.y = GET_Y_LPARAM(m.lParam);
  event.button = button;
  event.modifiers = pointerModifiers(m.wParam);
  SetFocus(getHWnd());
  fire(DrawButtonDown);
  return m.passOn();
}

LRESULT DrawArea::onButtonUp(const WidgetMessage& m, int button) {
  DrawAreaEventData& event = *sharedEvent;
  event.button = button;
  // The release that follows a double click ends its report without an event.
  if (doubleClickButton_) {
    if (doubleClickButton_ == button) doubleClickButton_ = 0;
    return m.passOn();
  }
  const int bit = heldBitOf(button);
  if (!(heldButtons_ & bit)) return 0;
  heldButtons_ &= ~bit;
  releasePointerWhenNoneHeld();
  event.x = GET_X_LPARAM(m.lParam);
  event.y = GET_Y_LPARAM(m.lParam);
  event.modifiers = pointerModifiers(m.wParam);
  fire(DrawButtonUp);
  return m.passOn();
}

// Before the release is reported: what it starts (a box) gets the pointer. A button whose release
// another window took (a popup menu's) holds nothing, though the area has not yet been told.
void DrawArea::releasePointerWhenNoneHeld() {
  if (GetCapture() == getHWnd() && GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_MBUTTON) >= 0 &&
      GetKeyState(VK_RBUTTON) >= 0)
    ReleaseCapture();
}

LRESULT DrawArea::onDoubleClick(const WidgetMessage& m, int button) {
  if (doubleClickButton_) return m.passOn();
  doubleClickButton_ = button;
  DrawAreaEventData& event = *sharedEvent;
  event.x = GET_X_LPARAM(m.lParam);
  event.y = GET_Y_LPARAM(m.lParam);
  event.button = button;
  event.modifiers = pointerModifiers(m.wParam);
  fire(DrawButtonDblClk);
  return m.passOn();
}

LRESULT DrawArea::onMouseMove(const WidgetMessage& m) {
  DrawAreaEventData& event = *sharedEvent;
  event.x = GET_X_LPARAM(m.lParam);
  event.y = GET_Y_LPARAM(m.lParam);
  struct ButtonState {
    int button;
    WPARAM downFlag;
  };
  for (const ButtonState& b : {ButtonState{1, MK_LBUTTON}, ButtonState{2, MK_MBUTTON}, ButtonState{3, MK_RBUTTON}}) {
    if (m.wParam & b.downFlag) continue;
    if (doubleClickButton_ == b.button) {
      doubleClickButton_ = 0;
      return m.passOn();
    }
    const int bit = heldBitOf(b.button);
    if (heldButtons_ & bit) {
      // Released while another window held the pointer (a menu's).
      heldButtons_ &= ~bit;
      releasePointerWhenNoneHeld();
      event.button = b.button;
      event.modifiers = pointerModifiers(m.wParam);
      fire(DrawButtonUp);
    }
  }
  event.button = heldButtons_;
  event.modifiers = pointerModifiers(m.wParam);
  if (heldButtons_) fire(DrawMoveDown);
  fire(DrawMouseMove);
  return m.passOn();
}

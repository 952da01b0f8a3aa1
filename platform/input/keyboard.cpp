// Key state, key messages, TranslateMessage and the US keyboard layout of the layer.
#include <array>
#include <cstring>

#include "platform/input/input.h"
#include "platform/message/queue.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Both tables go through apply() but at different times: a Shift pressed while an earlier letter
// still waits in the queue shows in `async` at once, and in `retrieved` only after that letter has
// been taken. TranslateMessage reads `retrieved`, so fast typing keeps its case.
struct KeyState {
  // Bit 0x80: down; bit 0x01: toggled. `retrieved` follows the messages taken from the queue
  // (GetKeyState), `async` the input as it is queued (GetAsyncKeyState).
  std::array<BYTE, 256> retrieved{};
  std::array<BYTE, 256> async{};
  // Alt went down and no other key since, whoever consumed the keys in between.
  bool altAlone = false;
};

KeyState& keys() {
  static KeyState k;
  return k;
}

// The left or right variant behind a generic modifier, and the generic key of a variant.
BYTE specificKey(BYTE vk) {
  // A generic modifier is recorded as its left variant, so an event with VK_SHIFT and one with
  // VK_LSHIFT change the same entry.
  switch (vk) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return vk;
  }
}

BYTE genericKey(BYTE vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Applies a key transition to a state table, keeping the generic modifiers the union of their
// left and right variants. A press of a key that was up flips its toggle bit.
void apply(std::array<BYTE, 256>& state, BYTE vk, bool down) {
  const BYTE specific = specificKey(vk), generic = genericKey(specific);
  BYTE& s = state[specific];
  if (down) {
    // Auto-repeat presses a key that is already down and must not flip the toggle. From 0x00:
    // press 0x81, repeat 0x81, release 0x01, press 0x80, release 0x00.
    if (!(s & 0x80)) s ^= 0x01;
    s |= 0x80;
  } else {
    s &= static_cast<BYTE>(~0x80);
  }
  if (generic != specific) {
    BYTE left = 0, right = 0;
    switch (generic) {
      case VK_SHIFT: left = VK_LSHIFT; right = VK_RSHIFT; break;
      case VK_CONTROL: left = VK_LCONTROL; right = VK_RCONTROL; break;
      default: left = VK_LMENU; right = VK_RMENU; break;
    }
    BYTE& g = state[generic];
    // Computed after the variant's own entry has changed: releasing left Shift while right Shift
    // is held leaves VK_SHIFT down. The generic toggle flips only when the first of the two goes
    // down.
    const bool anyDown = ((state[left] | state[right]) & 0x80) != 0;
    if (anyDown && !(g & 0x80)) g ^= 0x01;
    g = static_cast<BYTE>((g & 0x01) | (anyDown ? 0x80 : 0));
  }
}

bool isDown(const std::array<BYTE, 256>& state, int vk) { return (state[static_cast<size_t>(vk)] & 0x80) != 0; }

// Scan codes of the PC keyboard (set 1).
WORD scanTable(BYTE vk) {
  // One byte a letter in alphabetical order, as the index is vk - 'A'.
  static const char* const letters = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
  if (vk >= 'A' && vk <= 'Z') return static_cast<BYTE>(letters[vk - 'A']);
  // The digits 1 to 9 run from 0x02 to 0x0A, so '3' gives 0x04. '0' follows 9 on the keyboard, not
  // 1, and has its own case below.
  if (vk >= '1' && vk <= '9') return static_cast<WORD>(0x02 + (vk - '1'));
  if (vk >= VK_F1 && vk <= VK_F10) return static_cast<WORD>(0x3B + (vk - VK_F1));
  switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    // Keys that share a code are told apart by the extended flag: isExtendedKey is true for
    // VK_DIVIDE and false for VK_OEM_2. The same goes for the arrows and the keypad digits below.
    case VK_OEM_2: case VK_DIVIDE: return 0x35;
    case VK_RSHIFT: return 0x36;
    case VK_MULTIPLY: case VK_SNAPSHOT: return 0x37;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: case VK_PAUSE: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_HOME: case VK_NUMPAD7: return 0x47;
    case VK_UP: case VK_NUMPAD8: return 0x48;
    case VK_PRIOR: case VK_NUMPAD9: return 0x49;
    case VK_SUBTRACT: return 0x4A;
    case VK_LEFT: case VK_NUMPAD4: return 0x4B;
    case VK_CLEAR: case VK_NUMPAD5: return 0x4C;
    case VK_RIGHT: case VK_NUMPAD6: return 0x4D;
    case VK_ADD: return 0x4E;
    case VK_END: case VK_NUMPAD1: return 0x4F;
    case VK_DOWN: case VK_NUMPAD2: return 0x50;
    case VK_NEXT: case VK_NUMPAD3: return 0x51;
    case VK_INSERT: case VK_NUMPAD0: return 0x52;
    case VK_DELETE: case VK_DECIMAL: return 0x53;
    case VK_OEM_102: return 0x56;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_LWIN: return 0x5B;
    case VK_RWIN: return 0x5C;
    case VK_APPS: return 0x5D;
    // 0 stands for no scan code; queueInput also takes 0 in an event as a request to look the code
    // up here.
    default: return 0;
  }
}

// Characters of the US layout: unshifted and shifted, for the keys that give one.
struct KeyChars {
  BYTE vk;
  char plain;
  char shifted;
};
// The order matters: VkKeyScanA searches the first twelve entries and takes the first match, so a
// backslash maps to VK_OEM_5 and not to VK_OEM_102. A new main-keyboard key belongs before
// VK_MULTIPLY, with that bound raised.
constexpr KeyChars kPunctuation[] = {
    {VK_OEM_1, ';', ':'},  {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},     {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};
// Indexed by the digit: entry 2 is '@', for Shift+2. VkKeyScanA searches it the other way round.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The character a key gives in a key state, or -1. Ctrl with a letter gives its control code.
int characterOf(BYTE vk, const std::array<BYTE, 256>& state) {
  const bool shift = isDown(state, VK_SHIFT), ctrl = isDown(state, VK_CONTROL), alt = isDown(state, VK_MENU);
  // Caps Lock counts by its toggle bit, not by being held, and affects letters only.
  const bool caps = (state[VK_CAPITAL] & 0x01) != 0;
  if (ctrl && alt) return -1;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl+C gives 67 - 65 + 1 = 3, whatever Shift and Caps Lock say.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other: with both on, the letter is lower case.
    return (shift != caps) ? vk : vk + ('a' - 'A');
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) return -1;
    return shift ? kShiftedDigits[vk - '0'] : vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ctrl ? -1 : '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return ctrl ? '\n' : '\r';
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? -1 : '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_CANCEL: return ctrl ? 0x03 : -1;
    default: break;
  }
  // Has to come before the punctuation search, which ignores Ctrl: otherwise Ctrl+; would type a
  // semicolon.
  if (ctrl) {
    switch (vk) {
      case VK_OEM_4: return 0x1B;
      case VK_OEM_5: return 0x1C;
      case VK_OEM_6: return 0x1D;
      case VK_OEM_MINUS: return shift ? 0x1F : -1;
      default: return -1;
    }
  }
  for (const KeyChars& k : kPunctuation)
    if (k.vk == vk) return static_cast<unsigned char>(shift ? k.shifted : k.plain);
  return -1;
}

// Where keys go: the focus, or the active window (as WM_SYS* messages) when nothing has the focus;
// nowhere when that window is disabled.
HWND keyTarget(bool* forcedSystem) {
  *forcedSystem = false;
  HWND target = GetFocus();
  if (!target) {
    *forcedSystem = true;
    target = GetActiveWindow();
  }
  return target && isReallyEnabled(target) ? target : nullptr;
}

}  // namespace

WORD scanCodeOf(BYTE virtualKey) { return scanTable(virtualKey); }

bool isExtendedKey(BYTE vk) {
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_SNAPSHOT:
      return true;
    default:
      return false;
  }
}

void noteAsyncKey(const InputEvent& event) { apply(keys().async, event.virtualKey, event.down); }

void noteRetrievedKey(BYTE virtualKey, bool down) { apply(keys().retrieved, virtualKey, down); }

// Alt held (and Control not) makes WM_SYSKEYDOWN/UP; so does F10, and any key when only the
// active window can take it. lParam: repeat 1, scan code, extended bit, Alt, previous state, up.
Routing keyMessageFor(const InputEvent& e, MSG* out, bool commit) {
  KeyState& k = keys();
  const BYTE generic = genericKey(e.virtualKey);
  // Read before the commit below changes the table, since bit 30 of lParam reports the state
  // before this event.
  const bool wasDown = isDown(k.retrieved, specificKey(e.virtualKey));
  // The table does not hold this event yet, so an Alt press has to count itself. On an Alt release
  // the table still shows Alt down, which makes the release a WM_SYSKEYUP.
  const bool altHeld = isDown(k.retrieved, VK_MENU) || (generic == VK_MENU && e.down);
  const bool ctrlHeld = isDown(k.retrieved, VK_CONTROL) || (generic == VK_CONTROL && e.down);
  bool forcedSystem = false;
  const HWND target = keyTarget(&forcedSystem);
  // retrieveInput calls this once as a preview, which must change nothing, and again to commit.
  // The commit comes before the target check so that a key dropped for want of a window still
  // updates the state.
  if (commit) {
    apply(k.retrieved, e.virtualKey, e.down);
    // A repeat of a held Alt keeps the flag as it is: after Alt, F and another Alt repeat it stays
    // false. Releases leave it alone.
    if (e.down) k.altAlone = generic == VK_MENU ? (wasDown ? k.altAlone : true) : false;
  }
  if (!target) return Routing::Dropped;
  const bool system = forcedSystem || generic == VK_F10 || (altHeld && !ctrlHeld);
  UINT message = e.down ? WM_KEYDOWN : WM_KEYUP;
  if (system) message = e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  // With scan code 0x1C, Alt+Enter gives 0x201C0001 on the first press and 0xE01C0001 on the
  // release while Alt is still held.
  LPARAM lParam = 1 | (static_cast<LPARAM>(e.scanCode & 0xFF) << 16);
  if (e.extended) lParam |= 1L << 24;
  // Bit 29 stays clear when the message is a system one only for lack of a focus window or because
  // of F10, so the receiver can tell these from a real Alt combination.
  if (system && altHeld) lParam |= 1L << 29;
  if (wasDown || !e.down) lParam |= 1L << 30;
  if (!e.down) lParam |= 1L << 31;
  *out = MSG{target, message, generic, lParam, static_cast<DWORD>(e.time), e.screen};
  return Routing::Message;
}

Routing charMessageFor(const InputEvent& e, MSG* out) {
  // The flag is ignored: text stays WM_CHAR even when it goes to the active window for lack of a
  // focus. No key state changes, so preview and commit are alike.
  bool forcedSystem = false;
  const HWND target = keyTarget(&forcedSystem);
  if (!target) return Routing::Dropped;
  *out = MSG{target, WM_CHAR, e.character, 1, static_cast<DWORD>(e.time), e.screen};
  return Routing::Message;
}

bool altPressedAlone() { return keys().altAlone; }

// Lasts until Alt is released and pressed anew, as repeats of the held key do not set the flag
// again.
void cancelAltAlone() { keys().altAlone = false; }

void resetKeyboard() { keys() = KeyState{}; }

}  // namespace platform

using namespace platform;

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Uses the key state as of the last message removed, so call this before retrieving another:
      // a later Shift release would change the character.
      const int ch = characterOf(static_cast<BYTE>(msg->wParam), keys().retrieved);
      if (ch >= 0)
        PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch),
                     msg->lParam);
      // TRUE means a key message was seen, not that a character was posted.
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  const BYTE s = keys().retrieved[static_cast<size_t>(virtualKey)];
  // A key that is down gives a negative value: 0xFF80, or 0xFF81 when also toggled. Tests for
  // below zero and of the lowest bit both work.
  return static_cast<SHORT>(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // Only the down bit is reported; the low bit is always 0 here, unlike in GetKeyState.
  return (keys().async[static_cast<size_t>(virtualKey)] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  // The caller's buffer must hold 256 bytes.
  std::memcpy(state, keys().retrieved.data(), 256);
  return TRUE;
}

SHORT VkKeyScanA(CHAR character) {
  const int c = static_cast<unsigned char>(character);
  // The low byte of the answer is the virtual key, the high byte the modifiers: 'A' gives 0x0141,
  // and '!' gives 0x0131.
  constexpr int kShift = 1 << 8, kCtrl = 2 << 8;
  if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<SHORT>(c | kShift);
  if (c >= '0' && c <= '9') return static_cast<SHORT>(c);
  for (int d = 0; d < 10; ++d)
    if (kShiftedDigits[d] == c) return static_cast<SHORT>(('0' + d) | kShift);
  switch (c) {
    case ' ': return VK_SPACE;
    case '\r': return VK_RETURN;
    case '\n': return static_cast<SHORT>(VK_RETURN | kCtrl);
    case '\t': return VK_TAB;
    case 0x08: return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    default: break;
  }
  // Must follow the switch: 0x08, 0x09, 0x0A and 0x0D also lie in this range but belong to
  // Backspace, Tab and Return. What is left becomes Ctrl and a letter, so 0x03 gives 0x0243.
  if (c >= 1 && c <= 26) return static_cast<SHORT>(('A' + c - 1) | kCtrl);
  // Only the main keyboard's punctuation keys (the first twelve rows), not the keypad's.
  for (size_t i = 0; i < 12; ++i) {
    const KeyChars& k = kPunctuation[i];
    if (static_cast<unsigned char>(k.plain) == c) return k.vk;
    if (static_cast<unsigned char>(k.shifted) == c) return static_cast<SHORT>(k.vk | kShift);
  }
  return -1;
}

UINT MapVirtualKeyA(UINT code, UINT kind) {
  switch (kind) {
    case MAPVK_VK_TO_VSC:
      return code <= 255 ? scanTable(static_cast<BYTE>(code)) : 0;
    case MAPVK_VSC_TO_VK:
      // Inverts scanTable by search, taking the lowest key that matches. The exclusions settle
      // shared codes: 0x47 gives VK_HOME rather than VK_NUMPAD7, and 0x37 gives VK_MULTIPLY
      // although VK_SNAPSHOT has the lower number.
      for (UINT vk = 1; vk < 256; ++vk)
        if (scanTable(static_cast<BYTE>(vk)) == code && !(vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) &&
            vk != VK_DIVIDE && vk != VK_DECIMAL && vk != VK_SNAPSHOT && vk != VK_PAUSE &&
            !(vk >= VK_LSHIFT && vk <= VK_RMENU))
          return vk;
      return 0;
    case MAPVK_VK_TO_CHAR: {
      // Letters are answered in upper case; characterOf with no key down would give the lower
      // case.
      if (code >= 'A' && code <= 'Z') return code;
      std::array<BYTE, 256> none{};
      const int ch = code <= 255 ? characterOf(static_cast<BYTE>(code), none) : -1;
      return ch < 0 ? 0 : static_cast<UINT>(ch);
    }
    default:
      return 0;
  }
}

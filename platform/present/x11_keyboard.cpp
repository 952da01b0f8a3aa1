// The keysym table and the choice between a key that types by itself and a key with its text.
#include "platform/present/x11_keyboard.h"

#include <X11/keysym.h>


namespace platform {
namespace {

// The documented packet key: a key press that only carries the characters that follow it.
constexpr BYTE kVkPacket = 0xE7;

// Keys that share a virtual key are told apart by the flag: Return has false, keypad Enter has
// true.
struct KeysymKey {
  unsigned long keysym;
  BYTE vk;
  bool extended;
};

// Letters, digits and function keys have no row, because virtualKeyOfKeysym computes them before
// it looks here. isExtendedKeysym reads only this table, so it answers false for them.
constexpr KeysymKey kKeys[] = {
    {XK_BackSpace, VK_BACK, false},   {XK_Tab, VK_TAB, false},          {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},    {XK_KP_Enter, VK_RETURN, true},   {XK_Escape, VK_ESCAPE, false},
    {XK_space, VK_SPACE, false},      {XK_Pause, VK_PAUSE, false},      {XK_Break, VK_CANCEL, true},
    {XK_Caps_Lock, VK_CAPITAL, false}, {XK_Num_Lock, VK_NUMLOCK, true}, {XK_Scroll_Lock, VK_SCROLL, false},
    {XK_Print, VK_SNAPSHOT, true},    {XK_Insert, VK_INSERT, true},     {XK_Delete, VK_DELETE, true},
    {XK_Home, VK_HOME, true},         {XK_End, VK_END, true},           {XK_Prior, VK_PRIOR, true},
    {XK_Next, VK_NEXT, true},         {XK_Left, VK_LEFT, true},         {XK_Up, VK_UP, true},
    {XK_Right, VK_RIGHT, true},       {XK_Down, VK_DOWN, true},         {XK_Shift_L, VK_LSHIFT, false},
    {XK_Shift_R, VK_RSHIFT, false},   {XK_Control_L, VK_LCONTROL, false}, {XK_Control_R, VK_RCONTROL, true},
    {XK_Alt_L, VK_LMENU, false},      {XK_Alt_R, VK_RMENU, true},       {XK_Meta_L, VK_LMENU, false},
    {XK_Super_L, VK_LWIN, true},      {XK_Super_R, VK_RWIN, true},      {XK_Menu, VK_APPS, true},
    {XK_KP_Insert, VK_INSERT, false}, {XK_KP_Delete, VK_DELETE, false}, {XK_KP_Home, VK_HOME, false},
    {XK_KP_End, VK_END, false},       {XK_KP_Prior, VK_PRIOR, false},   {XK_KP_Next, VK_NEXT, false},
    {XK_KP_Left, VK_LEFT, false},     {XK_KP_Up, VK_UP, false},         {XK_KP_Right, VK_RIGHT, false},
    {XK_KP_Down, VK_DOWN, false},     {XK_KP_Begin, VK_CLEAR, false},   {XK_KP_Multiply, VK_MULTIPLY, false},
    {XK_KP_Add, VK_ADD, false},       {XK_KP_Subtract, VK_SUBTRACT, false}, {XK_KP_Decimal, VK_DECIMAL, false},
    {XK_KP_Separator, VK_DECIMAL, false}, {XK_KP_Divide, VK_DIVIDE, true},
    // Punctuation names the key of the US layout that carries it, plain or shifted.
    {XK_semicolon, VK_OEM_1, false},  {XK_colon, VK_OEM_1, false},      {XK_equal, VK_OEM_PLUS, false},
    {XK_plus, VK_OEM_PLUS, false},    {XK_comma, VK_OEM_COMMA, false},  {XK_less, VK_OEM_COMMA, false},
    {XK_minus, VK_OEM_MINUS, false},  {XK_underscore, VK_OEM_MINUS, false}, {XK_period, VK_OEM_PERIOD, false},
    {XK_greater, VK_OEM_PERIOD, false}, {XK_slash, VK_OEM_2, false},    {XK_question, VK_OEM_2, false},
    {XK_grave, VK_OEM_3, false},      {XK_asciitilde, VK_OEM_3, false}, {XK_bracketleft, VK_OEM_4, false},
    {XK_braceleft, VK_OEM_4, false},  {XK_backslash, VK_OEM_5, false},  {XK_bar, VK_OEM_5, false},
    {XK_bracketright, VK_OEM_6, false}, {XK_braceright, VK_OEM_6, false}, {XK_apostrophe, VK_OEM_7, false},
    {XK_quotedbl, VK_OEM_7, false},
};

// The result points into the static table and stays valid; null means the keysym has no row.
const KeysymKey* find(unsigned long keysym) {
  for (const KeysymKey& k : kKeys)
    if (k.keysym == keysym) return &k;
  return nullptr;
}

InputEvent keyEvent(BYTE vk, bool down, bool extended) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.virtualKey = vk;
  e.down = down;
  e.extended = extended;
  return e;
}

// Whether the layer's translation of `vk` can type the byte `c` (the US layout of TranslateMessage).
bool translationTypes(BYTE vk, unsigned char c) {
  // The low byte is the key and the high byte the shift state, which is ignored: 0x0141 matches
  // key 0x41 with or without Shift.
  const SHORT scan = VkKeyScanA(static_cast<CHAR>(c));
  if (scan != -1 && (scan & 0xFF) == vk) return true;
  // VkKeyScanA names just one key for a character that several keys may type, so the key's own
  // character is compared as well.
  return MapVirtualKeyA(vk, MAPVK_VK_TO_CHAR) == c;
}

}  // namespace

BYTE virtualKeyOfKeysym(unsigned long keysym) {
  // Both letter cases give the capital's code, as virtual keys do: XK_c becomes 'A' + 2, which is
  // 'C'.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<BYTE>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<BYTE>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<BYTE>(keysym);
  // Keypad digits keep their own keys, apart from the digits row: XK_KP_5 becomes VK_NUMPAD0 + 5.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<BYTE>(VK_F1 + (keysym - XK_F1));
  const KeysymKey* k = find(keysym);
  return k ? k->vk : 0;
}

bool isExtendedKeysym(unsigned long keysym) {
  const KeysymKey* k = find(keysym);
  return k && k->extended;
}

uint32_t unicodeOfKeysym(unsigned long keysym) {
  // Latin-1 keysyms equal their code points; the control codes between 0x7F and 0x9F are left out.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<uint32_t>(keysym);
  // Keysyms in this range are the code point plus 0x01000000, so 0x010020AC gives 0x20AC.
  if ((keysym & 0xFF000000ul) == 0x01000000ul) return static_cast<uint32_t>(keysym & 0x00FFFFFFul);
  // These characters have older keysyms whose numbers differ from their code points, so each is
  // named; any other keysym gives 0.
  switch (keysym) {
    case XK_EuroSign: return 0x20AC;
    case XK_OE: return 0x152;
    case XK_oe: return 0x153;
    case XK_Ydiaeresis: return 0x178;
    default: return 0;
  }
}

std::vector<InputEvent> keyEvents(unsigned long plainKeysym, unsigned long shiftedKeysym, const std::string& text,
                                  bool down) {
  // AltGr chooses characters; Win32 layouts report it as Ctrl+Alt, which would turn every
  // character it types into a shortcut, so it goes in as nothing and its text speaks for it.
  if (plainKeysym == XK_ISO_Level3_Shift || plainKeysym == XK_Mode_switch) return {};
  BYTE vk = virtualKeyOfKeysym(plainKeysym);
  bool extended = isExtendedKeysym(plainKeysym);
  // On a layout with digits on the shifted level, the key is named by its digit. Plain XK_quotedbl
  // with shifted XK_3 first gives VK_OEM_7 and then becomes '3'. A plain letter or digit is
  // outside the tested range and keeps its key.
  if ((vk == 0 || (vk >= VK_OEM_1 && vk <= VK_OEM_7)) && shiftedKeysym >= XK_0 && shiftedKeysym <= XK_9) {
    vk = static_cast<BYTE>(shiftedKeysym);
    extended = false;
  }
  // A release never looks at the text: a packet's key-up has already gone in with its press.
  if (!down) return vk ? std::vector<InputEvent>{keyEvent(vk, false, extended)} : std::vector<InputEvent>{};
  // Zero from the mapping means the key has no character of its own.
  const bool keyTypes = vk && MapVirtualKeyA(vk, MAPVK_VK_TO_CHAR) != 0;
  // Such a key goes in alone even if the display sent text with it, and that text is dropped.
  if (vk && (text.empty() || !keyTypes)) return {keyEvent(vk, true, extended)};
  // The translation is compared by single bytes, so a character of two or more UTF-8 bytes always
  // takes the packet path.
  if (vk && text.size() == 1 && translationTypes(vk, static_cast<unsigned char>(text[0])))
    return {keyEvent(vk, true, extended)};
  // With neither a virtual key nor text there is nothing to report.
  if (text.empty()) return {};
  // The characters are enclosed by the packet's press and release. A typed é gives four events:
  // packet down, 0xC3, 0xA9, packet up.
  std::vector<InputEvent> events{keyEvent(kVkPacket, true, false)};
  for (char c : text) {
    InputEvent ch;
    ch.kind = InputEvent::Kind::Char;
    // The cast keeps bytes above 0x7F from turning negative where char is signed.
    ch.character = static_cast<BYTE>(c);
    events.push_back(ch);
  }
  events.push_back(keyEvent(kVkPacket, false, false));
  return events;
}

}  // namespace platform

// Keys injected through testing.h: messages, characters, GetKeyState in step, WM_SYS* for Alt and F10.
#include "wm_test_support.h"

namespace wmtest {
namespace {

using Keyboard = WindowManagerTest;

// The messages keyLog keeps; focus, activation and command messages to the same window are left
// out of the log.
constexpr std::initializer_list<UINT> kKeyMessages = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP,
                                                      WM_SYSCHAR};

// A focused window that records its key messages.
HWND focusedWindow() {
  // The focus goes to a child, so tests can tell the focus window from its parent. The record is
  // cleared once the queue is idle, which drops the messages of creation and activation and lets a
  // log start at the first key.
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND w = child(top, 0, 0, 50, 50);
  SetFocus(w);
  wintest::runUntilIdle();
  seen().clear();
  return w;
}

// What a key message looked like when handled: the message, its key or character, and which of
// Shift, Control and Alt GetKeyState reported down at that moment.
std::string keyLog(HWND w) {
  // The key or character is in hex, with a "c" before characters, so "WM_KEYDOWN(41)S" is the A
  // key with Shift down and "WM_CHAR(c41)S" the letter it typed. Messages to other windows are
  // skipped.
  std::string out;
  for (const Seen& s : seen()) {
    if (s.window != w) continue;
    if (std::find(kKeyMessages.begin(), kKeyMessages.end(), s.message) == kKeyMessages.end()) continue;
    char item[64];
    const bool character = s.message == WM_CHAR || s.message == WM_SYSCHAR;
    std::snprintf(item, sizeof item, "%s(%s%lx)%s%s%s", nameOf(s.message).c_str(), character ? "c" : "",
                  static_cast<unsigned long>(s.wParam), s.shift ? "S" : "", s.ctrl ? "C" : "", s.alt ? "A" : "");
    out += (out.empty() ? "" : " ") + std::string(item);
  }
  return out;
}

// The modifiers are wintest flags joined with |. Their own key messages belong in the log too,
// around those of the key.
struct KeyCase {
  const char* what;
  BYTE key;
  unsigned modifiers;
  const char* log;
};

class KeyTable : public Keyboard, public ::testing::WithParamInterface<KeyCase> {};

// Compares the whole log as one string, so an extra, missing or misplaced message fails just as a
// wrong key state does.
TEST_P(KeyTable, ArrivesAsDocumentedWithTheKeyStateInStep) {
  HWND w = focusedWindow();
  wintest::pressKey(GetParam().key, GetParam().modifiers);
  wintest::runUntilIdle();
  EXPECT_EQ(keyLog(w), GetParam().log) << GetParam().what;
}

// A modifier's own release shows no letter, because the state is already up when it is handled.
// Ctrl with C types 0x43 & 0x1F = 3. Alt's release is still a system message although Alt no
// longer reads as down, while Ctrl held with Alt turns all of them into ordinary ones.
const KeyCase kKeyCases[] = {
    {"a letter", 'A', 0, "WM_KEYDOWN(41) WM_CHAR(c61) WM_KEYUP(41)"},
    {"a shifted letter", 'A', wintest::kShift,
     "WM_KEYDOWN(10)S WM_KEYDOWN(41)S WM_CHAR(c41)S WM_KEYUP(41)S WM_KEYUP(10)"},
    {"a shifted digit", '1', wintest::kShift, "WM_KEYDOWN(10)S WM_KEYDOWN(31)S WM_CHAR(c21)S WM_KEYUP(31)S WM_KEYUP(10)"},
    {"Ctrl with a letter gives its control code", 'C', wintest::kCtrl,
     "WM_KEYDOWN(11)C WM_KEYDOWN(43)C WM_CHAR(c3)C WM_KEYUP(43)C WM_KEYUP(11)"},
    {"Alt with a letter is a system key", 'F', wintest::kAlt,
     "WM_SYSKEYDOWN(12)A WM_SYSKEYDOWN(46)A WM_SYSCHAR(c66)A WM_SYSKEYUP(46)A WM_SYSKEYUP(12)"},
    {"F10 is a system key without Alt", VK_F10, 0, "WM_SYSKEYDOWN(79) WM_SYSKEYUP(79)"},
    {"Ctrl+Alt is not a system key and types nothing", 'A', wintest::kCtrl | wintest::kAlt,
     "WM_KEYDOWN(11)C WM_KEYDOWN(12)CA WM_KEYDOWN(41)CA WM_KEYUP(41)CA WM_KEYUP(12)C WM_KEYUP(11)"},
    {"Enter types a carriage return", VK_RETURN, 0, "WM_KEYDOWN(d) WM_CHAR(cd) WM_KEYUP(d)"},
    {"Escape types its control character", VK_ESCAPE, 0, "WM_KEYDOWN(1b) WM_CHAR(c1b) WM_KEYUP(1b)"},
    {"Tab", VK_TAB, 0, "WM_KEYDOWN(9) WM_CHAR(c9) WM_KEYUP(9)"},
    {"Shift+Tab", VK_TAB, wintest::kShift, "WM_KEYDOWN(10)S WM_KEYDOWN(9)S WM_CHAR(c9)S WM_KEYUP(9)S WM_KEYUP(10)"},
    {"an arrow types nothing", VK_LEFT, 0, "WM_KEYDOWN(25) WM_KEYUP(25)"},
    {"a function key types nothing", VK_F1, 0, "WM_KEYDOWN(70) WM_KEYUP(70)"},
    {"Space", VK_SPACE, 0, "WM_KEYDOWN(20) WM_CHAR(c20) WM_KEYUP(20)"},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases));

TEST_F(Keyboard, KeyMessagesCarryTheDocumentedLParam) {
  HWND w = focusedWindow();
  wintest::keyDown(VK_MENU);
  // The second press without a release between stands for auto-repeat.
  wintest::keyDown('X');
  wintest::keyDown('X');
  wintest::keyUp('X');
  wintest::keyUp(VK_MENU);
  wintest::keyDown(VK_LEFT);
  // The 0 leaves out the extended flag, as for the arrow on the numeric pad: same key and scan
  // code, but bit 24 clear in l[6]. The key was not released before, so bit 30 is set.
  wintest::keyDown(VK_LEFT, 0);
  wintest::runUntilIdle();
  std::vector<LPARAM> l;
  for (const Seen& s : seen())
    if (s.window == w && s.message != WM_SYSCHAR && s.message != WM_CHAR) l.push_back(s.lParam);
  ASSERT_EQ(l.size(), 7u);
  // The low word holds the repeat count, here 1, and bits 16 to 23 the scan code. Here long has 64
  // bits, so 1L << 31 is a positive value and not a sign.
  const LPARAM alt = 1L << 29, previous = 1L << 30, up = 1L << 31, extended = 1L << 24;
  EXPECT_EQ(l[0], 1 | (0x38L << 16) | alt);
  EXPECT_EQ(l[1], 1 | (0x2DL << 16) | alt);
  EXPECT_EQ(l[2], 1 | (0x2DL << 16) | alt | previous);
  EXPECT_EQ(l[3], 1 | (0x2DL << 16) | alt | previous | up);
  EXPECT_EQ(l[4], 1 | (0x38L << 16) | alt | previous | up);
  EXPECT_EQ(l[5], 1 | (0x4BL << 16) | extended);
  EXPECT_EQ(l[6], 1 | (0x4BL << 16) | previous);
}

TEST_F(Keyboard, GetKeyStateFollowsRetrievalAndGetAsyncKeyStateFollowsInput) {
  focusedWindow();
  wintest::keyDown(VK_SHIFT);
  // A negative value means down. The press is queued but not yet retrieved, so GetKeyState still
  // reports up while GetAsyncKeyState already sees it; after the loop has run they agree.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  wintest::runUntilIdle();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
  wintest::keyUp(VK_SHIFT);
  wintest::runUntilIdle();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Keyboard, CapsLockTogglesAndShiftsLetters) {
  HWND w = focusedWindow();
  wintest::pressKey(VK_CAPITAL);
  wintest::pressKey('B');
  wintest::pressKey('B', wintest::kShift);
  wintest::runUntilIdle();
  // The low bit is the toggle, which outlasts the release; the high bit would mean the key is
  // held.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  std::string typed;
  for (const Seen& s : seen())
    if (s.window == w && s.message == WM_CHAR) typed += static_cast<char>(s.wParam);
  // Caps Lock makes the plain press a capital, and Shift on top of it turns the letter small
  // again.
  EXPECT_EQ(typed, "Bb");
}

TEST_F(Keyboard, TypedTextArrivesAsCharactersAndForeignBytesWithoutKeys) {
  HWND w = focusedWindow();
  wintest::typeText("Hi, you!");
  // No key of the US layout types this byte, so it comes as a character alone.
  wintest::typeChar(0xE9);
  wintest::runUntilIdle();
  std::string typed;
  for (const Seen& s : seen())
    if (s.window == w && s.message == WM_CHAR) typed += static_cast<char>(s.wParam);
  EXPECT_EQ(typed, "Hi, you!\xE9");
}

TEST_F(Keyboard, AKeyThatIsNotTranslatedGivesNoCharacter) {
  HWND w = focusedWindow();
  wintest::pressKey('K');
  MSG msg;
  // An accelerator took the key: neither translated nor dispatched.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) DispatchMessageA(&msg);
  // Characters come from TranslateMessage, which this loop leaves out. The key messages were
  // dropped undispatched, so a stray WM_CHAR would be the only thing to show up here.
  EXPECT_EQ(keyLog(w), "");
}

TEST_F(Keyboard, AltF4BecomesExactlyScClose) {
  HWND w = focusedWindow();
  HWND top = GetParent(w);
  // Answering true marks the command as handled, so the default handling does not close the window
  // and it can still be checked at the end.
  react(top, WM_SYSCOMMAND, [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = 0;
    return true;
  });
  wintest::pressKey(VK_F4, wintest::kAlt);
  wintest::runUntilIdle();
  std::vector<WPARAM> commands;
  for (const Seen& s : seen())
    if (s.message == WM_SYSCOMMAND) commands.push_back(s.wParam);
  // One command and no more: releasing Alt afterwards must not also ask for the menu.
  EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE});
  EXPECT_TRUE(IsWindow(top));
}

TEST_F(Keyboard, AltAloneAndF10OpenTheMenuBarAndAltWithAKeyDoesNot) {
  HWND w = focusedWindow();
  HWND top = GetParent(w);
  auto menuCommands = [&] {
    int n = 0;
    // The low four bits of a WM_SYSCOMMAND's wParam belong to the system and are masked off. An
    // lParam of 0 means the bar was asked for without a mnemonic.
    for (const Seen& s : seen())
      if (s.window == top && s.message == WM_SYSCOMMAND && (s.wParam & 0xFFF0) == SC_KEYMENU && s.lParam == 0) ++n;
    return n;
  };
  wintest::pressKey(VK_MENU);
  wintest::runUntilIdle();
  EXPECT_EQ(menuCommands(), 1);
  wintest::pressKey(VK_F10);
  wintest::runUntilIdle();
  EXPECT_EQ(menuCommands(), 2);
  // A key pressed while Alt is down cancels the menu that Alt's release would open, so the count
  // stays at 2.
  wintest::pressKey(VK_F2, wintest::kAlt);
  wintest::runUntilIdle();
  EXPECT_EQ(menuCommands(), 2);
}

TEST_F(Keyboard, AltWithALetterAsksForTheMenuMnemonic) {
  HWND w = focusedWindow();
  HWND top = GetParent(w);
  wintest::pressKey('F', wintest::kAlt);
  wintest::runUntilIdle();
  bool asked = false;
  // The mnemonic arrives as the character typed, a small 'f', and not as the key code 'F'.
  for (const Seen& s : seen())
    if (s.window == top && s.message == WM_SYSCOMMAND && s.wParam == SC_KEYMENU && s.lParam == 'f') asked = true;
  EXPECT_TRUE(asked);
}

TEST_F(Keyboard, KeysGoToTheFocusAndWithoutFocusToTheActiveWindowAsSystemKeys) {
  HWND w = focusedWindow();
  HWND top = GetParent(w);
  // The top window stays active without the focus. Its keys come as system messages although Alt
  // is up, which is why no "A" follows them in the log.
  SetFocus(nullptr);
  seen().clear();
  wintest::pressKey('Z');
  wintest::runUntilIdle();
  EXPECT_EQ(keyLog(top), "WM_SYSKEYDOWN(5a) WM_SYSCHAR(c7a) WM_SYSKEYUP(5a)");
}

TEST_F(Keyboard, ADisabledActiveWindowTakesNoKeys) {
  HWND w = focusedWindow();
  HWND top = GetParent(w);
  // The child keeps no way in either: with its top window disabled, neither of them may log a key.
  EnableWindow(top, FALSE);
  seen().clear();
  wintest::pressKey('Z');
  wintest::runUntilIdle();
  EXPECT_EQ(keyLog(top), "");
  EXPECT_EQ(keyLog(w), "");
  EXPECT_GE(GetKeyState('Z'), 0);
}

TEST_F(Keyboard, VkKeyScanAndMapVirtualKeyFollowTheUsLayout) {
  EXPECT_EQ(VkKeyScanA('a'), 'A');
  // The low byte is the key and 0x100 says Shift must be held, so '!' is Shift with the 1 key.
  EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
  EXPECT_EQ(VkKeyScanA('!'), 0x100 | '1');
  EXPECT_EQ(VkKeyScanA(';'), VK_OEM_1);
  EXPECT_EQ(VkKeyScanA('\r'), VK_RETURN);
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKeyA(VK_OEM_COMMA, MAPVK_VK_TO_CHAR), static_cast<UINT>(','));
}

}  // namespace
}  // namespace wmtest

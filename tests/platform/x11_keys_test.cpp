// The display-independent halves of the X11 presenter: keys to input events and dropped uri-lists.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/present/x11_drop_target.h"
#include "platform/present/x11_keyboard.h"

namespace {

using platform::InputEvent;

// Events in a compact form: "K+41" key 0x41 down, "K-41" up, "C80" character 0x80.
std::string describe(const std::vector<InputEvent>& events) {
  std::string out;
  char buffer[16];
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Char)
      std::snprintf(buffer, sizeof buffer, "C%02X ", e.character);
    else
      std::snprintf(buffer, sizeof buffer, "K%c%02X%s ", e.down ? '+' : '-', e.virtualKey, e.extended ? "e" : "");
    out += buffer;
  }
  return out;
}

TEST(X11Keys, KeysTypeThroughTheLayerOrCarryTheirText) {
  struct Case {
    unsigned long plain, shifted;
    std::string text;
    bool down;
    const char* expected;
  } cases[] = {
      {XK_a, XK_A, "a", true, "K+41 "},                 // the layer's translation types it
      {XK_a, XK_A, "A", true, "K+41 "},                 // shifted: still the layer's
      {XK_a, XK_A, "\x01", true, "K+41 "},              // Ctrl+A
      {XK_1, XK_exclam, "!", true, "K+31 "},
      {XK_KP_1, XK_KP_End, "1", true, "K+61 "},         // keypad digit
      {XK_Delete, XK_Delete, "\x7F", true, "K+2Ee "},   // no character from Delete
      {XK_Left, XK_Left, "", true, "K+25e "},
      {XK_Control_R, XK_Control_R, "", true, "K+A3e "},
      {XK_e, XK_E, "\x80", true, "K+E7 C80 K-E7 "},     // a layout's euro on AltGr+E
      {XK_eacute, XK_2, "\xE9", true, "K+E7 CE9 K-E7 "}, // a digits-row letter of another layout
      {XK_eacute, XK_2, "", false, "K-32 "},
      {XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, "", true, ""},
      {XK_EuroSign, XK_EuroSign, "\x80", true, "K+E7 C80 K-E7 "},
      {XK_F5, XK_F5, "", false, "K-74 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(platform::keyEvents(c.plain, c.shifted, c.text, c.down)), c.expected)
        << "keysym 0x" << std::hex << c.plain << " text " << c.text;
}

TEST(X11Keys, UriListsGiveFilePathsInOrder) {
  const std::string list =
      "# from a file manager\r\nfile:///home/u/a%20b.txt\r\nhttp://example.org/x\r\nfile://host/tmp/c%25d\r\n"
      "file:/tmp/e\nfile:///tmp/bad%2\n";
  EXPECT_EQ(platform::X11DropTarget::pathsOfUriList(list),
            (std::vector<std::string>{"/home/u/a b.txt", "/tmp/c%d", "/tmp/e", "/tmp/bad%2"}));
  EXPECT_TRUE(platform::X11DropTarget::pathsOfUriList("").empty());
  // A NUL, escaped or raw, would cut the name short where it is read: that URI is left out.
  std::vector<std::string> refused;
  EXPECT_EQ(platform::X11DropTarget::pathsOfUriList(
                std::string("file:///d/evil.txt%00.exe\nfile:///d/ok\nfile:///d/raw\0.exe\n", 58), &refused),
            std::vector<std::string>{"/d/ok"});
  EXPECT_EQ(refused, (std::vector<std::string>{"file:///d/evil.txt%00.exe", "file:///d/raw%00.exe"}));
}

}  // namespace

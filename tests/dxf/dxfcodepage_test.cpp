// The texts of DXF files made UTF-8: code pages, UTF-8 kept as it is, and \U+XXXX escapes.
#include <gtest/gtest.h>

#include <string>

#include "dxf/dxfcodepage.h"

namespace {

struct TextCase {
  const char* codePage;
  std::string raw;
  std::string utf8;
};

const TextCase kTextCases[] = {
    {"", "plain ASCII", "plain ASCII"},
    // Without $DWGCODEPAGE a file is Windows-1252, whose 0x80 to 0x9F are not Latin-1's.
    {"", "Gr\xFC\xDF" "e \x80 \x93q\x94", "Grüße € “q”"},
    {"ANSI_1252", "Gr\xFC\xDF" "e", "Grüße"},
    // Valid UTF-8 is kept whatever the header says: writers that ignore the code page write it.
    {"ANSI_1252", "Grüße € 中", "Grüße € 中"},
    {"ansi_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
    {"ANSI_1253", "\xE1\xE2\xE3 \xAA", "αβγ \xEF\xBF\xBD"},
    {"ANSI_932", "\x93\xFA\x96\x7B", "日本"},
    {"ANSI_936", "\xD6\xD0\xCE\xC4", "中文"},
    {"DOS850", "\x81\x9B", "üø"},
    // A code page no converter knows is read as Windows-1252.
    {"MAC_ROMAN_X", "\xE9t\xE9", "été"},
    // Escapes, in any code page and inside UTF-8 alike.
    {"", "\\U+00E4pfel \\u+00f6l", "äpfel öl"},
    {"ANSI_1251", "\\U+4E2D\xCF", "中П"},
    {"", "50 \\U+00B0C Grüße", "50 °C Grüße"},
    // What names no character stays as written.
    {"", "\\U+D800 \\U+0000 \\U+12G4 \\U+12", "\\U+D800 \\U+0000 \\U+12G4 \\U+12"},
};

TEST(DxfCodePageTest, TextsBecomeUtf8FromTheCodePageUnlessTheyAreUtf8) {
  for (const TextCase& c : kTextCases) {
    DxfCodePage codePage{String(c.codePage)};
    EXPECT_EQ(std::string(codePage.toUtf8(String(c.raw.c_str())).chars()), c.utf8) << c.codePage << " " << c.raw;
  }
  EXPECT_TRUE(DxfCodePage(String()).known());
  EXPECT_TRUE(DxfCodePage(String("DOS437")).known());
  EXPECT_FALSE(DxfCodePage(String("MAC_ROMAN_X")).known());
  EXPECT_FALSE(DxfCodePage(String("ANSI_123456")).known());
}

TEST(DxfCodePageTest, CharactersAreCountedNotBytes) {
  EXPECT_EQ(DxfCodePage::characterCount(String("")), 0u);
  EXPECT_EQ(DxfCodePage::characterCount(String("Grüße 中")), 7u);
}

}  // namespace

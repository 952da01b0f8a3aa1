// The system text encoding: which bytes make one character, and the steps over them.
#include "platform/gdi/system_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::charAt;
using platform::nextCharStart;
using platform::previousCharStart;

// The characters of a text, each as (code point, byte length).
std::vector<std::pair<uint32_t, int>> characters(const std::string& text) {
  // The code point and the length are read separately at the same start, so a case fails if either
  // is wrong, even when the split into characters is right.
  std::vector<std::pair<uint32_t, int>> out;
  for (size_t i = 0; i < text.size(); i = nextCharStart(text, i))
    out.emplace_back(charAt(text, i).codePoint, charAt(text, i).length);
  return out;
}

// Each case lists what the bytes must split into. In the overlong three-byte form, E0 may not be
// followed by 80, so no sequence forms and the bytes stand alone: E0, then 80 as the euro U+20AC,
// then AF. Byte 90 has no Windows-1252 character and keeps its own value, U+0090.
TEST(SystemText, ValidSequencesAreOneCharacterAndAnyOtherByteIsItsWindows1252One) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<uint32_t, int>> characters;
  };
  const Case cases[] = {
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {{0xE9, 2}, {0x20AC, 3}, {0x1F600, 4}}},
      {"the largest code point", "\xF4\x8F\xBF\xBF", {{0x10FFFF, 4}}},
      {"a Latin-1 byte", "\xE9!", {{0xE9, 1}, {'!', 1}}},
      {"Windows-1252 bytes", "\x80\x9F", {{0x20AC, 1}, {0x178, 1}}},
      {"an overlong form", "\xC0\xAF", {{0xC0, 1}, {0xAF, 1}}},
      {"an overlong three-byte form", "\xE0\x80\xAF", {{0xE0, 1}, {0x20AC, 1}, {0xAF, 1}}},
      {"a surrogate", "\xED\xA0\x80", {{0xED, 1}, {0xA0, 1}, {0x20AC, 1}}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {{0xF4, 1}, {0x0090, 1}, {0x20AC, 1}, {0x20AC, 1}}},
      {"cut off at the end", "a\xE2\x82", {{'a', 1}, {0xE2, 1}, {0x201A, 1}}},
      {"cut off by ASCII",
       "\xF0\x9F"
       "A",
       {{0xF0, 1}, {0x178, 1}, {'A', 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characters(c.text), c.characters) << c.what;
    // Stepping back visits the same starts.
    std::vector<size_t> forward, backward;
    for (size_t i = 0; i < c.text.size(); i = nextCharStart(c.text, i)) forward.push_back(i);
    // Starts one past the last byte and assigns i inside the call, so the loop needs no step of
    // its own. Inserting at the front puts the starts in rising order, ready to compare with
    // forward.
    for (size_t i = c.text.size(); i > 0;) backward.insert(backward.begin(), i = previousCharStart(c.text, i));
    EXPECT_EQ(backward, forward) << c.what;
  }
}

TEST(SystemText, IncompleteCharactersAreTheStartsOfValidSequences) {
  EXPECT_TRUE(platform::isIncompleteChar("\xC3"));
  EXPECT_TRUE(platform::isIncompleteChar("\xF0\x9F\x98"));
  EXPECT_FALSE(platform::isIncompleteChar("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(platform::isIncompleteChar("\xC0"));
  // The literal is split because a hex escape takes every hex digit after it, and A is one.
  EXPECT_FALSE(
      platform::isIncompleteChar("\xE2"
                                 "A"));
  EXPECT_FALSE(platform::isIncompleteChar("\x80"));
}

}  // namespace

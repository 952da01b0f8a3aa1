// The "edit" control over UTF-8: the caret, the selection, Backspace and Delete step over whole
// characters, and the bytes of a typed character go in together.
#include <algorithm>

#include "tests/platform/edit_test_support.h"
#include "tests/platform/text_samples.h"

namespace ctltest {
namespace {

using texttest::TextSample;

class EditUtf8 : public ControlsTest, public ::testing::WithParamInterface<TextSample> {
 protected:
  HWND editWith(const std::string& text) {
    HWND edit = control("edit", text.c_str(), kSingleLine, 10, 10, 300, 24);
    SetFocus(edit);
    wintest::runUntilIdle();
    return edit;
  }
};

TEST_P(EditUtf8, CaretSelectionBackspaceAndDeleteMoveByWholeCharacters) {
  const TextSample& sample = GetParam();
  const std::string& s = sample.text;
  const int n = static_cast<int>(s.size()) + 2, first = sample.firstLength, last = sample.lastLength;
  HWND edit = editWith("<" + s + ">");

  wintest::pressKey(VK_END);
  wintest::pressKey(VK_LEFT);
  wintest::pressKey(VK_LEFT);
  wintest::runUntilIdle();
  EXPECT_EQ(selection(edit), std::make_pair(n - 1 - last, n - 1 - last));
  wintest::pressKey(VK_RIGHT);
  wintest::pressKey(VK_BACK);
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "<" + s.substr(0, s.size() - size_t(last)) + ">");
  wintest::pressKey(VK_HOME);
  wintest::pressKey(VK_RIGHT);
  wintest::pressKey(VK_RIGHT, wintest::kShift);
  wintest::runUntilIdle();
  EXPECT_EQ(selection(edit), std::make_pair(1, 1 + first));
  wintest::pressKey(VK_LEFT);
  wintest::pressKey(VK_DELETE);
  wintest::runUntilIdle();
  const std::string middle = s.substr(size_t(first), s.size() - size_t(first) - size_t(last));
  EXPECT_EQ(windowText(edit), "<" + middle + ">");
  EXPECT_EQ(selection(edit), std::make_pair(1, 1));
}

// A display types a character as its bytes, one WM_CHAR each: the control takes the character
// once it is whole, with one change notification per character.
TEST_P(EditUtf8, BytesOfATypedCharacterGoInTogether) {
  const std::string& typed = GetParam().utf8;
  HWND edit = editWith("");
  seen().clear();
  for (char c : typed) {
    wintest::typeChar(static_cast<BYTE>(c));
    wintest::runUntilIdle();
    // Never half a character in the control.
    const std::string now = windowText(edit);
    EXPECT_EQ(now, typed.substr(0, now.size()));
    EXPECT_TRUE(now.size() == typed.size() || (typed[now.size()] & 0xC0) != 0x80) << now;
  }
  EXPECT_EQ(windowText(edit), typed);
  const auto characters = std::count_if(typed.begin(), typed.end(), [](char c) { return (c & 0xC0) != 0x80; });
  EXPECT_EQ(commands(edit, {EN_CHANGE}).size(), static_cast<size_t>(characters));
}

// A byte that cannot continue the unfinished character starts anew: the unfinished bytes go in
// alone and the character after them stays whole.
TEST_F(EditUtf8, AnUnfinishedCharacterGoesInAsItsBytesBeforeTheNextOne) {
  HWND edit = editWith("");
  for (const char c : std::string("\xC3" "\xE2\x82\xAC" "\xE6\x97" "a")) wintest::typeChar(static_cast<BYTE>(c));
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "\xC3\xE2\x82\xAC\xE6\x97" "a");
  // Left over "a" and over each unfinished byte, then Backspace takes the euro whole.
  for (int i = 0; i < 3; ++i) wintest::pressKey(VK_LEFT);
  wintest::pressKey(VK_BACK);
  wintest::runUntilIdle();
  EXPECT_EQ(windowText(edit), "\xC3\xE6\x97" "a");
}

INSTANTIATE_TEST_SUITE_P(Samples, EditUtf8, ::testing::ValuesIn(texttest::textSamples()),
                         [](const ::testing::TestParamInfo<TextSample>& info) { return info.param.name; });

}  // namespace
}  // namespace ctltest

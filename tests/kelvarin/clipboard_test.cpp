// The text clipboard: the kind tag, its "#@$#" separator and the window in which it is found.
#include <string>

#include "kelvarin_fixture.h"
#include "zun/str.h"

namespace kt {
namespace {

// The clipboard outlives a test, so it is emptied before each one.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenClipboard(top.getHWnd());
    EmptyClipboard();
    CloseClipboard();
  }
  void TearDown() override { delete top_; }
  CppTopLevel* top_ = new CppTopLevel("clipboard tests");
  CppTopLevel& top = *top_;
};

TEST_F(Clipboard, KindTagAndText) {
  struct Case {
    std::string text, kind, onClipboard, readKind, readText;
  };
  const std::string longTag(196, 'k');
  const std::string tooLong(197, 'k');
  // Without a tag the kind reads as the start of the text with the separator appended: "ABC" gives
  // "ABC#@$#". A separator at the very start ends no tag. The search covers the first 200
  // characters: a tag of 196 plus 4 just fits, while with 197 the separator's last character falls
  // outside and the whole content counts as text.
  for (const Case& c : {
           Case{"ABC", "K", "K#@$#ABC", "K", "ABC"},
           Case{"ABC", "", "ABC", "ABC#@$#", "ABC"},
           Case{"#@$#ABC", "", "#@$#ABC", "#@$#ABC#@$#", "#@$#ABC"},
           Case{"x", longTag, longTag + "#@$#x", longTag, "x"},
           Case{"x", tooLong, tooLong + "#@$#x", tooLong + "#@$" + "#@$#", tooLong + "#@$#x"},
       }) {
    ASSERT_EQ(top.putClipboardText(String(c.text.c_str()), String(c.kind.c_str())), 1);
    EXPECT_EQ(top.readClipboard(0).chars(), c.onClipboard);
    EXPECT_EQ(top.getClipboardKind().chars(), c.readKind) << c.kind.size();
    EXPECT_EQ(top.getClipboardText().chars(), c.readText) << c.kind.size();
  }
}

TEST_F(Clipboard, ReadsAtMostTheLimitAndNothingFromAnEmptyClipboard) {
  EXPECT_STREQ(top.readClipboard(0).chars(), "");
  EXPECT_STREQ(top.getClipboardKind().chars(), "");
  EXPECT_STREQ(top.getClipboardText().chars(), "");
  top.putClipboardText(String("abc"));
  // A limit beyond the text's length is harmless, and 0, as used above, means no limit.
  EXPECT_STREQ(top.readClipboard(5).chars(), "abc");
  EXPECT_STREQ(top.readClipboard(2).chars(), "ab");
}

TEST_F(Clipboard, BusyClipboardRefusesTheWriteAndKeepsItsContents) {
  top.putClipboardText(String("kept"));
  Pane other(&top, "other");
  // While another window holds the clipboard open, the write must answer 0 before anything is
  // emptied.
  ASSERT_TRUE(OpenClipboard(other.getHWnd()));
  EXPECT_EQ(top.putClipboardText(String("new")), 0);
  CloseClipboard();
  EXPECT_STREQ(top.readClipboard(0).chars(), "kept");
}

}  // namespace
}  // namespace kt

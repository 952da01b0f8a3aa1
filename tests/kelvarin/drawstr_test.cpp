// Texts in a box: the baseline and box constructors, the setText rules, alignment and the image
// flag on the way to the driver, measuring through the driver, and the stored forms with the
// three record shapes older files hold.
#include "kelvarin/drawstr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "kelvarin/cppgc.h"
#include "recording_drawer.h"
#include "stored_forms.h"
#include "tests/zun/raised.h"

namespace {

// Checks where a text's box ends up when the text is built, changed, copied, drawn, measured and
// read back from a record. Most tests start from fourCharacters() and hand the result to
// expectPlaced, which compares position, size and text with a Placed row. The figures rest on one
// rule: the natural height is 1.8 times the width of one character, and the bottom edge of the box
// is the baseline. Drawing and measuring go to a RecordingDrawer, whose recorded calls are
// compared as strings. Stored records are also cut or edited as text before they are read back.
struct Placed {
  double x, y, width, height;
  const char* text;
};

void expectPlaced(const DrawString& s, const Placed& p, const std::string& what) {
  EXPECT_NEAR(s.x(), p.x, 1e-4) << what;
  EXPECT_NEAR(s.y(), p.y, 1e-4) << what;
  EXPECT_NEAR(s.dx(), p.width, 1e-4) << what;
  EXPECT_NEAR(s.dy(), p.height, 1e-4) << what;
  EXPECT_EQ(s.text(), p.text) << what;
}

// Four characters on the baseline y = 100, ten units each: the box (0, 82, 40, 18).
DrawString fourCharacters() { return DrawString("abcd", 0, 100, 40); }

// The form with three numbers takes a baseline and a width: 40 over four characters is 10 each, 10
// * 1.8 = 18 high, so the top is 100 - 18 = 82. The form with four numbers takes the box as it is,
// signs included.
TEST(Texts, ConstructorsPlaceTheBox) {
  const DrawString onBaseline = fourCharacters();
  expectPlaced(onBaseline, {0, 82, 40, 18, "abcd"}, "baseline form");
  double x, y, w, h;
  onBaseline.getBoundingBox(x, y, w, h);
  EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{0, 82, 40, 18}));
  EXPECT_DOUBLE_EQ(onBaseline.naturalHeight(), 18);
  EXPECT_DOUBLE_EQ(DrawString::heightForCharWidth(10), 18);

  // Width is shared out by characters, not bytes: 30 / 3 = 10 gives the height 18, where five
  // bytes would give 10.8.
  const DrawString accented("\xC3\x89t\xC3\xA9", 0, 100, 30);
  expectPlaced(accented, {0, 82, 30, 18, "\xC3\x89t\xC3\xA9"}, "three characters in five bytes");
  EXPECT_DOUBLE_EQ(accented.naturalHeight(), 18);

  // With no characters the whole width counts as one: 40 * 1.8 = 72 and the top is 100 - 72 = 28.
  const DrawString empty("", 0, 100, 40);
  expectPlaced(empty, {0, 28, 40, 72, ""}, "an empty text counts its width as one character");
  empty.getBoundingBox(x, y, w, h);
  // The stored size stays 40 by 72, but the bounding box keeps only the position and reports no
  // size.
  EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{0, 28, 0, 0})) << "an empty text has no box";
  EXPECT_DOUBLE_EQ(empty.naturalHeight(), 1.8);

  const DrawString boxed("ab", 1, 2, -3, 4, "blue");
  expectPlaced(boxed, {1, 2, -3, 4, "ab"}, "box form");
  EXPECT_EQ(boxed.foreground(), "blue");
  // The width -3 runs from x = 1 back to -2, so -1 lies inside and 2 outside.
  EXPECT_TRUE(boxed.contains(-1, 5));
  EXPECT_FALSE(boxed.contains(2, 5));
}

// Without a height argument the baseline stays and the height follows the character width: "ab" in
// 40 is 20 each, so 36 high with its top at 100 - 36 = 64. With a height argument the top stays
// instead, and a height of 0 keeps the old one. A width of 0 keeps the character width: eight
// characters take 8 * 10 = 80. The text alone changes nothing of the box.
TEST(Texts, SetTextKeepsBaselineOrCharacterWidth) {
  // The euro sign and the "1" after it are two literals because a hex escape takes in every hex
  // digit that follows, and would swallow the 1.
  const struct {
    const char* what;
    std::function<void(DrawString&)> change;
    Placed after;
  } cases[] = {
      {"the text alone", [](DrawString& s) { s.setText("abcdefgh"); }, {0, 82, 40, 18, "abcdefgh"}},
      {"width 0 keeps the character size", [](DrawString& s) { s.setText("abcdefgh", 0); },
       {0, 82, 80, 18, "abcdefgh"}},
      {"same character width", [](DrawString& s) { s.setText("ab", 20); }, {0, 82, 20, 18, "ab"}},
      {"wider characters grow upwards from the baseline", [](DrawString& s) { s.setText("ab", 40); },
       {0, 64, 40, 36, "ab"}},
      {"an empty new text takes the natural height", [](DrawString& s) { s.setText("", 30); },
       {0, 46, 30, 54, ""}},
      {"a new baseline", [](DrawString& s) { s.setText("abcdefgh", 5, 200, 0); }, {5, 182, 80, 18, "abcdefgh"}},
      {"width 0, height 0: character width and height stay", [](DrawString& s) { s.setText("ab", 0, 0); },
       {0, 82, 20, 18, "ab"}},
      {"a width, height 0", [](DrawString& s) { s.setText("ab", 30, 0); }, {0, 82, 30, 18, "ab"}},
      {"width 0, a height", [](DrawString& s) { s.setText("ab", 0, 50); }, {0, 82, 20, 50, "ab"}},
      {"an empty new text is one character wide", [](DrawString& s) { s.setText("", 0, 0); },
       {0, 82, 10, 18, ""}},
      {"a new top-left corner", [](DrawString& s) { s.setText("ab", 3, 4, 0, 0); }, {3, 4, 20, 18, "ab"}},
      {"the box given", [](DrawString& s) { s.setTextBox("xy", 1, 2, 3, 4); }, {1, 2, 3, 4, "xy"}},
      // Characters, not bytes: each accented letter takes one character width.
      {"accented, width 0", [](DrawString& s) { s.setText("\xC3\xA9t\xC3\xA9", 0); },
       {0, 82, 30, 18, "\xC3\xA9t\xC3\xA9"}},
      {"accented, a width", [](DrawString& s) { s.setText("\xE2\x82\xAC" "1", 40); }, {0, 64, 40, 36, "\xE2\x82\xAC" "1"}},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh text, as the old box and the old character count decide the
    // outcome.
    DrawString s = fourCharacters();
    c.change(s);
    expectPlaced(s, c.after, c.what);
  }

  // From an empty text or an empty box.
  DrawString empty("", 0, 0, 10, 18);
  empty.setText("abc", 0);
  expectPlaced(empty, {0, 0, 30, 18, "abc"}, "an empty old text counts as one character");
  // No width to divide, so the height is turned round: 18 / 1.8 = 10 for a character, and three of
  // them take 30.
  DrawString noWidth("", 0, 0, 0, 18);
  noWidth.setText("abc", 0, 0);
  expectPlaced(noWidth, {0, 0, 30, 18, "abc"}, "without a width the height gives the character width");
  // A height of 0 puts the baseline at y itself, 100; the new width 40 / 4 = 10 then gives 18
  // upwards from there.
  DrawString noBox("ab", 0, 100, 0, 0);
  noBox.setText("abcd", 40);
  expectPlaced(noBox, {0, 82, 40, 18, "abcd"}, "without a width the natural height");
}

// The flags hold the alignment in the low eight bits and the image flag as 256 above them, so 258
// is image plus alignment 2. Setting one part must leave the other: centring gives 256 + 17, and
// clearing the image flag leaves 17. The driver gets the two as separate numbers at the end of the
// call.
TEST(Texts, AlignmentAndImageReachTheDriver) {
  DrawString s = fourCharacters();
  s.setFont(kFixedFontType);
  s.setImage(1);
  s.setAlignment(2);
  EXPECT_EQ(s.flags(), 258);
  s.setCentered();
  EXPECT_EQ(s.flags(), 256 + 17);
  s.setImage(0);
  EXPECT_EQ(s.alignment(), 17);
  EXPECT_EQ(s.isImage(), 0);
  // 256 is the first value that no longer fits the alignment's bits and would set the image flag,
  // so it is refused by raising.
  EXPECT_EQ(raisedBy([&] { s.setAlignment(256); }).code, ASSERTFLD);

  DrawImageString image("abcd", 0, 100, 40);
  image.setAlignment(0x23);
  // This class draws as an image without setImage being called, but not under draw function 6,
  // where the driver gets 0.
  DrawImageString exclusive("abcd", 0, 100, 40);
  exclusive.drawFunction(6);
  const struct {
    DrawString& text;
    const char* call;
  } cases[] = {
      {s, "drawString 'abcd' 'FixedFontType' 0 82 40 18 0 17"},
      {image, "drawString 'abcd' '' 0 82 40 18 1 35"},
      {exclusive, "drawString 'abcd' '' 0 82 40 18 0 0"},
  };
  for (const auto& c : cases) {
    kt::RecordingDrawer drawer;
    c.text.draw(&drawer);
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{c.call}));
  }
  // The table holds s by reference, so the flag is set only after its row was drawn without it.
  s.setImage(1);
  kt::RecordingDrawer drawer;
  s.draw(&drawer);
  EXPECT_EQ(drawer.calls[0], "drawString 'abcd' 'FixedFontType' 0 82 40 18 1 17");
}

// The answer is the driver's, 33 by 12, not the box's 40 by 18; the box size is only passed along
// with the text.
TEST(Texts, MeasuredThroughTheDriver) {
  DrawString s = fourCharacters();
  kt::RecordingDrawer drawer;
  drawer.extent = FloatPoint(33, 12);
  double width, height;
  s.textExtent(&drawer, width, height);
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 12);
  EXPECT_EQ(s.textWidth(&drawer), 33);
  EXPECT_EQ(s.textHeight(&drawer), 12);
  EXPECT_EQ(drawer.calls[0], "textExtent 'abcd' 40 18");
}

TEST(Texts, CopiesOwnTheirTexts) {
  DrawString s = fourCharacters();
  s.setFont("serif");
  s.setImage(1);
  std::unique_ptr<DrawString> shallow(static_cast<DrawString*>(s.copyShallow()));
  const DrawString copy(s);
  // The original changes after both copies were taken, so a text or font still shared with it
  // would show up below.
  s.setText("changed");
  s.setFont("other");
  for (const DrawString* c : {static_cast<const DrawString*>(shallow.get()), &copy}) {
    EXPECT_EQ(c->text(), "abcd");
    EXPECT_EQ(c->font(), "serif");
    EXPECT_EQ(c->flags(), 256);
  }
}

TEST(Texts, StoredFormsReadBack) {
  DrawString plain = fourCharacters();
  EXPECT_EQ(kt::storedText(plain).find(" 256"), std::string::npos);
  std::string text = kt::storedText(plain);
  // A record without flags ends with the font, here an empty string, and the two closing braces.
  EXPECT_EQ(text.substr(text.size() - 10), "0 1 \"\"}\n}\n") << "flags 0 are not written";

  // The quotes inside the text check that it is escaped on writing and restored on reading.
  DrawImageString image("a \"quoted\" text", 3, 50, 150, 20, "red");
  image.setFont(kFixedFontType);
  image.setImage(1);
  text = kt::storedText(image);
  EXPECT_NE(text.find("\"FixedFontType\"}\n 256}"), std::string::npos) << text;

  for (DrawString* s : {&plain, static_cast<DrawString*>(&image)}) {
    std::unique_ptr<Object> back = kt::readBackText(kt::storedText(*s));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->isA(), s->isA());
    const DrawString& read = static_cast<DrawString&>(*back);
    expectPlaced(read, {s->x(), s->y(), s->dx(), s->dy(), s->text().chars()}, s->className());
    EXPECT_EQ(read.font(), s->font());
    EXPECT_EQ(read.flags(), s->flags());
    EXPECT_EQ(read.foreground(), s->foreground());

    // The binary form holds the box alone.
    std::unique_ptr<Object> bytes = kt::readBackBytes(kt::storedBytes(*s));
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->isA(), s->isA());
    expectPlaced(static_cast<DrawString&>(*bytes), {s->x(), s->y(), s->dx(), s->dy(), ""}, "binary");
    EXPECT_EQ(static_cast<DrawString&>(*bytes).font(), "");
    EXPECT_EQ(static_cast<DrawString&>(*bytes).flags(), 0);
  }
}

// Older files hold the text alone, or text and font; the oldest kept no height (0 or 1) and
// their y was the baseline.
TEST(Texts, OlderRecordShapesReadBack) {
  // The height 1 marks a record without height, so y = 100 is read as the baseline: 30 / 3 * 1.8 =
  // 18, and the top becomes 82.
  DrawString stored("abc", 0, 100, 30, 1);
  stored.setFont("serif");
  stored.setImage(1);
  const std::string full = kt::storedText(stored);
  // The offsets step past the closing brace of each part, 6 characters for the text and 8 for the
  // font. Cutting there and adding the last brace gives the two shorter record shapes.
  const size_t textEnd = full.find("\"abc\"}") + 6;
  const size_t fontEnd = full.find("\"serif\"}") + 8;
  ASSERT_LT(textEnd, fontEnd);
  const struct {
    const char* what;
    std::string record;
    Placed placed;
    const char* font;
    int flags;
  } cases[] = {
      {"text only", full.substr(0, textEnd) + "\n}\n", {0, 82, 30, 18, "abc"}, "", 0},
      {"text and font", full.substr(0, fontEnd) + "\n}\n", {0, 82, 30, 18, "abc"}, "serif", 0},
      {"text, font and flags", full, {0, 82, 30, 18, "abc"}, "serif", 256},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Object> back = kt::readBackText(c.record);
    ASSERT_TRUE(back) << c.what;
    const DrawString& read = static_cast<DrawString&>(*back);
    expectPlaced(read, c.placed, c.what);
    EXPECT_EQ(read.font(), c.font) << c.what;
    EXPECT_EQ(read.flags(), c.flags) << c.what;
  }

  // Height 0 counts as none too; an empty text counts its width as one character.
  DrawString empty("", 5, 60, 30, 0);
  // A height of 0 is now written as -0, so the minus is taken out to get the older record. Read
  // back, one character 30 wide gives 30 * 1.8 = 54 and the top 60 - 54 = 6.
  std::string oldest = kt::storedText(empty);
  const size_t height = oldest.find("\n30 -0 ");
  ASSERT_NE(height, std::string::npos) << oldest;
  oldest.replace(height, 7, "\n30 0 ");
  std::unique_ptr<Object> back = kt::readBackText(oldest);
  ASSERT_TRUE(back);
  expectPlaced(static_cast<DrawString&>(*back), {5, 6, 30, 54, ""}, "empty text without height");
  // A real height stays, y with it.
  DrawString tall("abc", 0, 100, 30, 2);
  back = kt::readBackText(kt::storedText(tall));
  ASSERT_TRUE(back);
  expectPlaced(static_cast<DrawString&>(*back), {0, 100, 30, 2, "abc"}, "a height of 2");
}

// A text of no height (a flat text turned upright, or one given height 0) is stored with -0, which
// no older record holds, and comes back where and as high as it was.
TEST(Texts, ATextOfNoHeightReadsBackWithoutHeight) {
  // Both zeros have to be written as -0; a plain 0 would be read as an older record and the text
  // would be given a height and moved up.
  for (const double height : {0.0, -0.0}) {
    DrawString flat("Abc", 4, 50, 30, height);
    const std::string stored = kt::storedText(flat);
    EXPECT_NE(stored.find("\n30 -0 "), std::string::npos) << stored;
    std::unique_ptr<Object> back = kt::readBackText(stored);
    ASSERT_TRUE(back);
    expectPlaced(static_cast<DrawString&>(*back), {4, 50, 30, 0, "Abc"}, "no height");
    // Writing the text again must give the same record, so the sign of the zero is not lost over
    // several rounds.
    EXPECT_EQ(kt::storedText(*back), stored);
  }
}

TEST(Texts, StoredFlagsOutsideTheirBitsAreRefused) {
  DrawString s = fourCharacters();
  s.setImage(1);
  const std::string text = kt::storedText(s);
  const size_t at = text.rfind(" 256}");
  ASSERT_NE(at, std::string::npos);
  // The alignment and image bits reach up to 511: 512 is the first bit above them, -1 is negative,
  // and the last value does not fit a 32-bit int.
  for (const char* flags : {" -1}", " 512}", " 99999999999}"}) {
    std::string damaged = text;
    damaged.replace(at, 5, flags);
    kt::refusedText(damaged);
  }
}

}  // namespace

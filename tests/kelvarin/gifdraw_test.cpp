// The GIF driver's pictures as an independent reader decodes them: palette order and transparency,
// the monochrome rule, slices and arcs, texts in gd's fonts, dashes, point lists, and the file
// left in place when writing fails.
#include "kelvarin/gifdraw.h"

#include <gd.h>
#include <gdfontg.h>
#include <gdfonts.h>
#include <gdfontt.h>

#include <functional>
#include <string>

#include "drawarea_fixture.h"
#include "file_service_helpers.h"
#include "picture_readers.h"
#include "tests/zun/temp_dir.h"
#include "zun/class.h"
#include "zun/error.h"
#include "zun/floatpoint.h"
#include "zun/orderedc.h"

namespace kt {
namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

// A driver over an empty drawing whose world is its image, pixel for pixel.
struct Canvas {
  Canvas(int width, int height, int fill = 1, int monochrome = 0)
      : drawer(OrderedCltn(1), FloatRect(0, 0, width, height), FloatRect(0, 0, width, height), 0, monochrome, fill) {}
  Picture picture() {
    String message;
    EXPECT_EQ(drawer.writeGif("picture.gif", message), 1) << message.chars();
    return decodeGif("picture.gif");
  }
  std::vector<Rgb> palette() { return gifPalette(drawer.gifBytes()); }

  TempDir dir;
  GifDrawer drawer;
};

// Sets the print background for one test.
class PrintBackground {
 public:
  explicit PrintBackground(Rgb c) { CppGC::setColor("printBackground", c.r, c.g, c.b); }
  ~PrintBackground() { CppGC::setColor("printBackground", 255, 255, 255); }
  PrintBackground(const PrintBackground&) = delete;
  PrintBackground& operator=(const PrintBackground&) = delete;
};

TEST(GifDrawer, PaletteStartsWithThePrintBackgroundAndFollowsFirstUseWithoutLetterCase) {
  PrintBackground background({10, 20, 30});
  Canvas canvas(40, 30);
  CppGC* red = context("red");
  CppGC* blue = context("Blue");
  CppGC* redAgain = context("RED");
  canvas.drawer.drawRect(&red, 2, 2, 5, 5, 1);
  canvas.drawer.drawLine(&blue, 0, 20, 39, 0);
  canvas.drawer.drawRect(&redAgain, 20, 2, 5, 5, 1);

  const std::vector<Rgb> palette = canvas.palette();
  ASSERT_GE(palette.size(), 4u);
  EXPECT_EQ(palette[0], (Rgb{10, 20, 30}));
  EXPECT_EQ(palette[1], kRed);
  EXPECT_EQ(palette[2], kBlue);
  EXPECT_EQ(palette[3], kBlack) << "no entry beyond the three names used";
  const Picture picture = canvas.picture();
  EXPECT_EQ(picture.width, 40);
  EXPECT_EQ(picture.height, 30);
  EXPECT_EQ(picture.at(22, 4), kRed);
  EXPECT_EQ(picture.at(30, 20), kBlue);
  EXPECT_EQ(picture.at(30, 10), (Rgb{10, 20, 30}));
}

TEST(GifDrawer, WithoutBackgroundFillTheBackgroundColourIsTransparentWhereverItIsDrawn) {
  for (int fill : {0, 1}) {
    Canvas canvas(20, 20, fill);
    CppGC* red = context("red");
    CppGC* background = context("background");
    canvas.drawer.drawRect(&red, 2, 2, 10, 10, 1);
    canvas.drawer.drawRect(&background, 4, 4, 2, 2, 1);
    const Picture picture = canvas.picture();
    EXPECT_EQ(picture.alphaAt(15, 15), fill ? 255 : 0) << fill;
    EXPECT_EQ(picture.alphaAt(5, 5), fill ? 255 : 0) << "an object drawn in the background colour";
    EXPECT_EQ(picture.alphaAt(10, 10), 255);
    EXPECT_EQ(picture.at(10, 10), kRed);
  }
}

TEST(GifDrawer, MonochromeTurnsColoursOnTheBackgroundsSideOfHalfLuminanceWhite) {
  struct Case {
    Rgb printBackground;
    const char* colour;
    Rgb line;
  };
  const Case cases[] = {
      {kWhite, "grey90", kWhite}, {kBlack, "grey90", kBlack}, {kWhite, "blue", kBlack},
      {kBlack, "blue", kWhite},   {kWhite, "yellow", kWhite}, {kWhite, "grey30", kBlack},
  };
  for (const Case& c : cases) {
    PrintBackground background(c.printBackground);
    Canvas canvas(20, 10, 1, 1);
    CppGC* gc = context(c.colour);
    canvas.drawer.drawLine(&gc, 0, 5, 19, 0);
    const Picture picture = canvas.picture();
    EXPECT_EQ(picture.at(10, 5), c.line) << c.colour << " on " << c.printBackground;
    EXPECT_EQ(picture.at(10, 2), kWhite) << "the background itself is white";
  }
}

// Which of the four quadrants of a 41 x 41 box around (20, 20) hold the colour: upper right,
// upper left, lower left, lower right, as '#' or '.'.
std::string quadrants(const Picture& picture, const Rgb& colour) {
  std::string found = "....";
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != colour || x == 20 || y == 20) continue;
      found[x > 20 ? (y < 20 ? 0 : 3) : (y < 20 ? 1 : 2)] = '#';
    }
  return found;
}

TEST(GifDrawer, ArcsAndSlicesRunCounterClockwiseFromThreeOClock) {
  enum Kind { Outline, Slice, Thick };
  enum Corner { TopLeft = 0, FromRight = 1, FromBottom = 2, FromBottomRight = 3 };
  struct Case {
    int start, extent;
    Kind kind;
    const char* quadrants;
    Corner corner;  // a box given from another corner mirrors the arc, as on the screen
  };
  const Case cases[] = {
      {0, -90 * 64, Slice, "...#", TopLeft},
      {0, 90 * 64, Slice, "#...", TopLeft},
      {90 * 64, 90 * 64, Slice, ".#..", TopLeft},
      {0, 360 * 64, Slice, "####", TopLeft},
      {0, -90 * 64, Outline, "...#", TopLeft},
      {0, 90 * 64, Outline, "#...", TopLeft},
      {0, 180 * 64, Outline, "##..", TopLeft},
      {180 * 64, 90 * 64, Thick, "..#.", TopLeft},
      {0, -360 * 64, Outline, "####", TopLeft},
      // Nothing, or nearly nothing, for no extent or less than a degree; never the whole ellipse.
      {0, 0, Slice, "....", TopLeft},
      {0, 0, Outline, "....", TopLeft},
      {45 * 64, 0, Thick, "....", TopLeft},
      {45 * 64, 32, Slice, "....", TopLeft},
      {45 * 64, -63, Outline, "....", TopLeft},
      {0, 90 * 64, Slice, ".#..", FromRight},
      {0, 90 * 64, Slice, "...#", FromBottom},
      {0, 90 * 64, Outline, "..#.", FromBottomRight},
      {90 * 64, 90 * 64, Thick, "#...", FromRight},
      {0, -90 * 64, Slice, "#...", FromBottom},
  };
  for (const Case& c : cases) {
    Canvas canvas(41, 41);
    CppGC* red = context("red");
    const double x = c.corner & FromRight ? 40 : 0, y = c.corner & FromBottom ? 40 : 0;
    const double w = c.corner & FromRight ? -40 : 40, h = c.corner & FromBottom ? -40 : 40;
    if (c.kind == Thick)
      canvas.drawer.drawThickArc(&red, 3, x, y, w, h, c.start, c.extent);
    else
      canvas.drawer.drawArc(&red, x, y, w, h, c.start, c.extent, c.kind == Slice);
    const Picture picture = canvas.picture();
    EXPECT_EQ(quadrants(picture, kRed), c.quadrants) << c.start << " " << c.extent << " " << c.kind << " " << c.corner;
    // The middle of each quadrant: upper right, upper left, lower left, lower right.
    const int middles[4][2] = {{27, 13}, {13, 13}, {13, 27}, {27, 27}};
    for (int q = 0; q < 4; ++q) {
      if (c.quadrants[q] != '#') continue;
      EXPECT_EQ(picture.at(middles[q][0], middles[q][1]) == kRed, c.kind != Outline)
          << "filled or not, quadrant " << q << ", " << c.start << " " << c.extent;
    }
    EXPECT_EQ(picture.at(1, 1), kWhite) << "nothing outside the ellipse";
  }
}

TEST(GifDrawer, TextsTakeTheWidestFontThatFitsAndGrowBeyondIt) {
  const int giant = gdFontGetGiant()->w, tinyWidth = gdFontGetTiny()->w, tinyHeight = gdFontGetTiny()->h;
  struct Case {
    double charWidth;
    int minWidth, maxWidth;
  };
  // "MW" in a box at x 10, top 10, 30 high, at its top: its ink lies between these bounds of width.
  const Case cases[] = {
      {20, 2 * giant + 1, 2 * 20 + 2},  // enlarged from the widest font
      {3, 2, 2 * tinyWidth},           // below the narrowest: the narrowest
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 60);
    CppGC* gc = context("red");
    canvas.drawer.drawString(&gc, "MW", "", 10, 10, 2 * c.charWidth, 30, 0, 0x02);
    const std::vector<int> box = canvas.picture().boxOf(kRed);
    ASSERT_GE(box[0], 0) << c.charWidth;
    EXPECT_GE(box[0], 9);
    EXPECT_GE(box[1], 9);
    EXPECT_GE(box[2] - box[0] + 1, c.minWidth) << c.charWidth;
    EXPECT_LE(box[2] - box[0] + 1, c.maxWidth) << c.charWidth;
    if (c.charWidth == 3) {
      EXPECT_LT(box[3], 10 + tinyHeight);
    } else {
      EXPECT_GT(box[3] - box[1], gdFontGetGiant()->h) << "enlarged to the box's height";
    }
  }
}

// Diagram texts are UTF-8 and gd's fonts ISO 8859-2: each character is drawn as its glyph in the
// font, one cell wide, and a character the font lacks as "?", never as the glyphs of its bytes.
TEST(GifDrawer, UnicodeTextsAreDrawnAsTheirGlyphsInGdsFontNotAsTheirUtf8Bytes) {
  struct Case {
    const char* text;
    const char* fontBytes;  // what gd is given for the same ink
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xC5\x82\xC3\xBC", "\xB3\xFC"},  // l with stroke, u with diaeresis
      {"10\xE2\x82\xAC", "10?"},         // the euro sign is not in the font
      {"\xE9", "\xE9"},                  // a stray byte is its Windows-1252 character
  };
  const gdFontPtr small = gdFontGetSmall();
  for (const Case& c : cases) {
    const int n = static_cast<int>(std::string(c.fontBytes).size());
    Canvas canvas(80, 30);
    CppGC* gc = context("red");
    canvas.drawer.drawString(&gc, c.text, "", 10, 10, n * small->w, small->h, 0, 0x02);
    const Picture drawn = canvas.picture();

    gdImagePtr expected = gdImageCreate(80, 30);
    gdImageColorAllocate(expected, 255, 255, 255);
    const int red = gdImageColorAllocate(expected, 255, 0, 0);
    gdImageString(expected, small, 10, 10, reinterpret_cast<unsigned char*>(const_cast<char*>(c.fontBytes)), red);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) differing += (drawn.at(x, y) == kRed) != (gdImageGetPixel(expected, x, y) == red);
    gdImageDestroy(expected);
    EXPECT_EQ(differing, 0) << c.text;
  }
}

// Texts were placed on their box's top-left corner, where the screen aligns them in the box: a
// push button's label came out above its button.
TEST(GifDrawer, TextsAlignInTheirBoxAsOnTheScreen) {
  struct Case {
    double width;  // of the box, for three characters
    int alignment;
    int minX, maxX;  // the ink's bounds, inclusive
    int minY, maxY;
  };
  // "HHH" in a box from (50, 30), 30 high. 24 wide: gd's 8 x 16 font fills it. 12 wide: its
  // narrowest font, 5 x 8, takes 15, centred on the box or ending on its right edge.
  const Case cases[] = {
      {24, 0x00, 50, 73, 48, 63},  // left, on the box's bottom as its baseline
      {24, 0x02, 50, 73, 30, 45},  // at the top
      {24, 0x01, 50, 73, 37, 52},  // centred vertically
      {24, 0x03, 50, 73, 44, 59},  // at the bottom
      {12, 0x02, 50, 64, 30, 37},  // left
      {12, 0x12, 49, 63, 30, 37},  // centred
      {12, 0x22, 47, 61, 30, 37},  // right
  };
  for (const Case& c : cases) {
    Canvas canvas(120, 80);
    CppGC* gc = context("red");
    canvas.drawer.drawString(&gc, "HHH", "", 50, 30, c.width, 30, 0, c.alignment);
    const std::vector<int> box = canvas.picture().boxOf(kRed);
    ASSERT_GE(box[0], 0);
    EXPECT_GE(box[0], c.minX) << std::hex << c.alignment;
    EXPECT_LE(box[2], c.maxX) << std::hex << c.alignment;
    EXPECT_GE(box[1], c.minY) << std::hex << c.alignment;
    EXPECT_LE(box[3], c.maxY) << std::hex << c.alignment;
    EXPECT_GE(box[2] - box[0], c.maxX - c.minX - 3) << "the whole text";
  }
}

TEST(GifDrawer, AnImageTextHasItsContextsBackgroundBehindIt) {
  Canvas canvas(60, 30);
  CppGC* gc = context("red")->setBackground(Symbol("blue"));
  canvas.drawer.drawString(&gc, "ab", "", 10, 10, 16, 16, 1, 0x02);
  const std::vector<int> ink = canvas.picture().boxOf(kRed);
  const std::vector<int> behind = canvas.picture().boxOf(kBlue);
  ASSERT_GE(behind[0], 0);
  EXPECT_EQ(behind[0], 9);
  EXPECT_EQ(behind[1], 9);
  EXPECT_LE(behind[0], ink[0]);
  EXPECT_GE(behind[2], ink[2]);
}

TEST(GifDrawer, DashedOutlinesAreFivePixelsOnAndFiveOff) {
  Canvas canvas(40, 20);
  CppGC* gc = context("red")->setLineStyle(1);
  canvas.drawer.drawRect(&gc, 2, 2, 30, 10, 0);
  const Picture picture = canvas.picture();
  std::string top;
  for (int x = 2; x < 22; ++x) top += picture.at(x, 2) == kRed ? '#' : '.';
  EXPECT_EQ(top, "#####.....#####.....");
}

TEST(GifDrawer, PointListsAreOpenClosedOrFilledByMode) {
  struct Case {
    int mode;
    bool closingSide, inside;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    Canvas canvas(30, 30);
    CppGC* gc = context("red");
    OrderedCltn steps(2);
    FloatPoint right(20, 0), down(0, 20);
    steps.add(&right);
    steps.add(&down);
    canvas.drawer.drawLine(&gc, 5, 5, steps, c.mode);
    const Picture picture = canvas.picture();
    EXPECT_EQ(picture.at(15, 5), kRed) << c.mode;
    EXPECT_EQ(picture.at(25, 15), kRed) << c.mode;
    EXPECT_EQ(picture.at(15, 15) == kRed, c.closingSide) << "the side back to the start, mode " << c.mode;
    EXPECT_EQ(picture.at(20, 12) == kRed, c.inside) << c.mode;
  }
}

TEST(GifDrawer, AFailedWriteLeavesThePreviousPictureAndSaysWhy) {
  Canvas small(10, 10);
  String message;
  ASSERT_EQ(small.drawer.writeGif("kept.gif", message), 1);
  const std::string before = fileBytes("kept.gif");

  GifDrawer big(OrderedCltn(1), FloatRect(0, 0, 400, 400), FloatRect(0, 0, 400, 400), 0, 0, 1);
  CppGC* gc = context("red");
  for (int i = 0; i < 400; i += 3) big.drawLine(&gc, 0, i, 400, 400 - i);
  {
    FileSizeLimit full(before.size());
    EXPECT_EQ(big.writeGif("kept.gif", message), 0);
  }
  EXPECT_NE(std::string(message.chars()).find("File too large"), std::string::npos) << message.chars();
  EXPECT_EQ(fileBytes("kept.gif"), before);
  EXPECT_EQ(runShell("test $(ls | wc -l) -eq 1"), 0) << "no temporary left behind";
  EXPECT_EQ(big.writeGif("no/such/directory/x.gif"), 0);
}

TEST(GifDrawer, TheTwoHundredAndFiftySeventhColourIsRefused) {
  Canvas canvas(16, 17);
  for (int i = 1; i < 256; ++i) {
    CppGC* gc = context(formatToString("#%02x%02x00", i, 255 - i).chars());
    canvas.drawer.drawRect(&gc, i % 16, i / 16, 0, 0, 1);
  }
  CppGC* oneTooMany = context("#123456");
  try {
    canvas.drawer.drawRect(&oneTooMany, 0, 16, 0, 0, 1);
    ADD_FAILURE() << "nothing raised";
  } catch (QorException* e) {
    EXPECT_EQ(e->code(), ASSERTFLD);
    EXPECT_NE(std::string(e->text()).find("Too colors"), std::string::npos) << e->text();
    delete e;
  }
  EXPECT_EQ(canvas.palette().size(), 256u);
}

TEST(GifDrawer, IsMadeForOneDrawingAndNeverErases) {
  EXPECT_EQ(raisedCode([] { delete static_cast<GifDrawer*>(class_GifDrawer.create()); }), ILLEGALMETHOD);
  Canvas canvas(4, 4);
  CppGC* gc = context("red");
  EXPECT_EQ(raisedCode([&] { canvas.drawer.erase(&gc, nullptr); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt

namespace kt {
namespace {

// Coordinates from a stored drawing can be huge: such objects draw clipped to the picture, and a
// character wider than the whole picture costs no more than the picture's pixels.
TEST(GifDrawer, ObjectsFarLargerThanThePictureDrawClipped) {
  Canvas canvas(30, 20);
  CppGC* gc = context("red")->setBackground(Symbol("blue"));
  canvas.drawer.drawString(&gc, "WW", "", -1e9, -1e9, 4e9, 4e9, 1, 0x11);
  canvas.drawer.drawString(&gc, "W", "", 1e12, 5, 1e12, 0, 0, 0x21);
  canvas.drawer.drawArc(&gc, -1e9, -1e9, 2e9, 2e9, 0, 90 * 64, 1);
  OrderedCltn steps(2);
  FloatPoint far(3e9, 1e9), back(-6e9, 0);
  steps.add(&far);
  steps.add(&back);
  canvas.drawer.drawLine(&gc, 0, 0, steps, 2);
  canvas.drawer.drawLine(&gc, -1e15, 10, 2e15, 0);
  const Picture picture = canvas.picture();
  EXPECT_EQ(picture.width, 30);
  EXPECT_EQ(picture.at(15, 10), kRed) << "the line across the picture";
}

}  // namespace
}  // namespace kt

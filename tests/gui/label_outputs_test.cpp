// A push button's label and an accented label placed alike on the screen, on a PostScript page
// read back by Ghostscript and in a GIF picture read back by netpbm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui/commandicon.h"
#include "gui/labelicon.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/gifdraw.h"
#include "kelvarin/psdrawer.h"
#include "tests/kelvarin/picture_readers.h"
#include "tests/kelvarin/view_picture.h"
#include "tests/zun/temp_dir.h"
#include "zun/orderedc.h"

namespace {

using kt::Picture;
using kt::Rgb;

constexpr int kWidth = 300, kHeight = 100;

// The label's text drawn in red, which nothing else of the icon is.
void redText(LabelIcon& icon) { static_cast<DrawString*>(icon.atIndex(2))->foreground(String("red")); }

// A page whose area is the world at 25 points a centimetre, cut to its bounding box at 72 dots an
// inch: a point a pixel, the page area one or two pixels in from the picture's corner. It is
// printed from a view a pixel a unit, which measures its texts.
Picture onPage(class DrawIcon* icon) {
  setenv("QOR_HEADER_PS", QOR_PROLOGUE_DIR, 1);
  OrderedCltn icons;
  icons.add(icon);
  kt::ShownView view(kWidth, kHeight, 1, 1);
  PostscriptDrawer drawer("outputs", icons, 0, 0, kWidth, kHeight, kWidth / 25.0, kHeight / 25.0, 0, 0, 1,
                          view.drawer());
  unsetenv("QOR_HEADER_PS");
  {
    std::ofstream out("page.ps");
    drawer.writePostscript(out);
  }
  return kt::renderPostScript("page.ps", 72, "-dEPSCrop");
}

Picture inGif(class DrawIcon* icon) {
  OrderedCltn icons;
  icons.add(icon);
  GifDrawer drawer(icons, FloatRect(0, 0, kWidth, kHeight), FloatRect(0, 0, kWidth, kHeight), 0, 0, 1);
  drawer.writeGif("picture.gif");
  return kt::decodeGif("picture.gif");
}

// The middle and bounds of the ink, in the picture's pixels.
struct Ink {
  double cx, cy;
  std::vector<int> box;
};

Ink inkOf(const Picture& picture, const Rgb& colour, const std::string& output) {
  const std::vector<int> box = picture.boxOf(colour);
  EXPECT_GE(box[0], 0) << output << ": no ink of " << colour;
  return Ink{(box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0, box};
}

// The label's ink in each output: inside the icon, and with the screen's middle within the
// fonts' differences (each output has faces of its own). Answers the screen's ink.
Ink expectPlacedAsOnScreen(class DrawIcon* icon, const Rgb& ink) {
  double x, y, w, h;
  icon->getBoundingBox(x, y, w, h);
  const Ink screen = inkOf(kt::viewPicture(icon, kWidth, kHeight, 1), ink, "screen");
  const std::pair<std::string, Ink> placed[] = {{"screen", screen},
                                                {"PostScript", inkOf(onPage(icon), ink, "PostScript")},
                                                {"GIF", inkOf(inGif(icon), ink, "GIF")}};
  for (const auto& [output, at] : placed) {
    EXPECT_NEAR(at.cx, screen.cx, 4) << output;
    EXPECT_NEAR(at.cy, screen.cy, 4) << output;
    EXPECT_GE(at.box[0], x) << output;
    EXPECT_GE(at.box[1], y) << output;
    EXPECT_LE(at.box[2], x + w) << output;
    EXPECT_LE(at.box[3], y + h) << output;
  }
  return screen;
}

class LabelOutputs : public ::testing::Test {
 protected:
  TempDir dir_;
};

// Centred on the screen, it came out at the lower right on paper and above the button in a GIF.
TEST_F(LabelOutputs, APushButtonsLabelLandsAsOnTheScreen) {
  CommandIcon button(60, 20, 180, 60, 16);
  button.setLabel(String("Start"));
  redText(button);
  expectPlacedAsOnScreen(&button, Rgb{255, 0, 0});
}

// Laid out by bytes, it was small on the screen and ran past its box on paper and in a GIF.
TEST_F(LabelOutputs, AnAccentedLabelIsLaidOutByCharacters) {
  std::vector<double> widths;
  for (const char* text : {"\xC3\x89tape caf\xC3\xA9 \xE2\x82\xAC", "Etape cafe E"}) {
    LabelIcon label(20, 20, 260, 60, 16);
    label.setLabel(String(text));
    label.alignCenter();
    redText(label);
    const Ink screen = expectPlacedAsOnScreen(&label, Rgb{255, 0, 0});
    widths.push_back(screen.box[2] - screen.box[0] + 1);
  }
  EXPECT_NEAR(widths[0], widths[1], widths[1] / 10) << "as wide as its twin without accents";
}

}  // namespace

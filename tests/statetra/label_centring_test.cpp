// The names of states and processes in the middle of their icons: on the screen at two zooms, on
// a PostScript page read back by Ghostscript and in a GIF picture read back by netpbm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/gifdraw.h"
#include "kelvarin/psdrawer.h"
#include "statetra/stateicon.h"
#include "tests/kelvarin/picture_readers.h"
#include "tests/kelvarin/view_picture.h"
#include "tests/zun/temp_dir.h"
#include "zun/orderedc.h"

namespace {

using kt::Picture;
using kt::Rgb;

constexpr int kWidth = 400, kHeight = 60;
const Rgb kRed{255, 0, 0};

// The world at a point a pixel over kWidth x kHeight points, cut to its bounding box at 72 dots
// an inch.
Picture onPage(class DrawIcon* icon, double scale) {
  setenv("QOR_HEADER_PS", QOR_PROGRAM_DIR, 1);
  OrderedCltn icons;
  icons.add(icon);
  PostscriptDrawer drawer("labels", icons, 0, 0, kWidth / scale, kHeight / scale, kWidth / 25.0, kHeight / 25.0, 0,
                          0, 1);
  unsetenv("QOR_HEADER_PS");
  {
    std::ofstream out("page.ps");
    drawer.writePostscript(out);
  }
  return kt::renderPostScript("page.ps", 72, "-dEPSCrop");
}

Picture inGif(class DrawIcon* icon, double scale) {
  OrderedCltn icons;
  icons.add(icon);
  GifDrawer drawer(icons, FloatRect(0, 0, kWidth / scale, kHeight / scale), FloatRect(0, 0, kWidth, kHeight), 0, 0, 1);
  drawer.writeGif("picture.gif");
  return kt::decodeGif("picture.gif");
}

// Named as the parameter window names it: the first row of page 0, checked, then committed.
void name(StateTransIcon& icon, const char* text) {
  OrderedCltn labels(16), values(16);
  ASSERT_EQ(icon.pageParameters(0, labels, values), 1);
  *static_cast<String*>(values.atIndex(0)) = text;
  String message;
  int next = 0;
  icon.checkParameters(message, labels, values, next);
  ASSERT_EQ(message.length(), 0u) << message.chars();
  labels.deleteContents();
  values.deleteContents();
  icon.pageParameters(1, labels, values);
}

// The middle across of the red ink; smoothed glyphs at these sizes are red only in part.
double inkCentre(const Picture& picture, const std::string& where) {
  int left = picture.width, right = -1;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      if (c.r - std::max(c.g, c.b) < 64) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  EXPECT_GE(right, 0) << where << ": no ink";
  return (left + right + 1) / 2.0;
}

class LabelCentring : public ::testing::Test {
 protected:
  TempDir dir_;
};

// The box is laid out at a fixed width a character; the screen's font draws narrower, and the
// text stood at the box's left: "Waiting" 10 pixels left of the middle, an accented label 18.
TEST_F(LabelCentring, ANameStandsInTheMiddleOfItsIconOnEveryOutput) {
  const char* names[] = {"Red", "Light", "Waiting", "WWW", "iii", "\xC3\xA9tape caf\xC3\xA9 \xE2\x82\xAC"};
  for (const char* label : names) {
    StateIcon state;
    ProcessIcon process;
    name(state, label);
    name(process, label);
    for (StateTransIcon* icon : {static_cast<StateTransIcon*>(&state), static_cast<StateTransIcon*>(&process)}) {
      icon->buildIcon();
      icon->compositeIcon()->moveTo(1, 1);
      icon->label()->foreground(String("red"));
      // The middle of the icon's 4 units, which the label's box shares.
      const double middle = 1 + icon->label()->x() + icon->label()->width() / 2;
      EXPECT_NEAR(middle, 3, 1e-6) << label;
      for (double scale : {20.0, 28.0}) {
        const std::string where = std::string(icon->className()) + " \"" + label + "\" at " + std::to_string(scale);
        const Picture screen = kt::viewPicture(icon->compositeIcon(), kWidth, kHeight, scale);
        EXPECT_NEAR(inkCentre(screen, "screen " + where), middle * scale, 1) << "screen " << where;
      }
      // Paper and GIF draw in fonts of their own, a pixel or two off the screen's.
      EXPECT_NEAR(inkCentre(onPage(icon->compositeIcon(), 28), "page"), middle * 28, 2) << "page " << label;
      EXPECT_NEAR(inkCentre(inGif(icon->compositeIcon(), 28), "GIF"), middle * 28, 2) << "GIF " << label;
      icon->clearIcon();
    }
  }
}

}  // namespace

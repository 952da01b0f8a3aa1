// The names of states and processes in the middle of their icons: on the screen at three zooms,
// on a PostScript page read back by Ghostscript where the screen shows them, and in a GIF picture
// read back by netpbm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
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

// A view at a zoom and the page printed from it: the view's world on a page at a point a pixel,
// cut to its bounding box at 72 dots an inch, the view measuring the page's texts.
class ViewAndPage {
 public:
  ViewAndPage(int width, int height, double scaleX, double scaleY)
      : view_(width, height, scaleX, scaleY), width_(width), height_(height), scaleX_(scaleX), scaleY_(scaleY) {}

  Picture screen(const std::vector<class DrawIcon*>& icons) { return view_.picture(icons); }

  Picture page(const std::vector<class DrawIcon*>& icons) {
    setenv("QOR_HEADER_PS", QOR_PROGRAM_DIR, 1);
    OrderedCltn drawn;
    for (class DrawIcon* icon : icons) drawn.add(icon);
    PostscriptDrawer drawer("labels", drawn, 0, 0, width_ / scaleX_, height_ / scaleY_, width_ / 25.0,
                            height_ / 25.0, 0, 0, 1, view_.drawer());
    unsetenv("QOR_HEADER_PS");
    {
      std::ofstream out("page.ps");
      drawer.writePostscript(out);
    }
    return kt::renderPostScript("page.ps", 72, "-dEPSCrop -dTextAlphaBits=4");
  }

 private:
  kt::ShownView view_;
  int width_, height_;
  double scaleX_, scaleY_;
};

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

// The inked rows and columns of a picture's red (the label) or dark (the icon's outline) pixels,
// in its rows from firstRow to before endRow when given.
struct InkBox {
  int left, top, right, bottom;
  double middle() const { return (left + right + 1) / 2.0; }
  int width() const { return right - left + 1; }
};

InkBox inkBox(const Picture& picture, bool outline, int firstRow = 0, int endRow = -1) {
  InkBox box{picture.width, picture.height, -1, -1};
  for (int y = std::max(firstRow, 0); y < (endRow < 0 ? picture.height : std::min(endRow, picture.height)); ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      const bool inked = outline ? std::max({c.r, c.g, c.b}) < 100 : c.r - std::max(c.g, c.b) >= 64;
      if (!inked) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  return box;
}

// The state named label, its drawing at (1, top) with the name in red.
void drawNamed(StateIcon& state, const char* label, double top = 1) {
  name(state, label);
  state.buildIcon();
  state.compositeIcon()->moveTo(1, top);
  state.label()->foreground(String("red"));
}

// A new diagram shows a cell 19.5 pixels wide and 16 high.
constexpr double kFirstZoomX = 19.5, kFirstZoomY = 16;

// How far a label's middle on the page may be from the screen's, each measured from its icon's:
// the page centres the text exactly and the screen to a whole pixel, and a hinted glyph on the
// screen may put ink a pixel before its advance ("Red" stands a pixel left of its icon's middle).
constexpr double kMiddles = 1.5;

class LabelCentring : public ::testing::Test {
 protected:
  TempDir dir_;
};

// The box is laid out at a fixed width a character; the screen's font draws narrower, and the
// text stood at the box's left: "Waiting" 10 pixels left of the middle, an accented label 18.
TEST_F(LabelCentring, ANameStandsInTheMiddleOfItsIconOnEveryOutput) {
  const char* names[] = {"Red", "Light", "Waiting", "WWW", "iii", "\xC3\xA9tape caf\xC3\xA9 \xE2\x82\xAC"};
  ViewAndPage at28(kWidth, kHeight, 28, 28);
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
      EXPECT_NEAR(inkCentre(at28.page({icon->compositeIcon()}), "page"), middle * 28, 2) << "page " << label;
      EXPECT_NEAR(inkCentre(inGif(icon->compositeIcon(), 28), "GIF"), middle * 28, 2) << "GIF " << label;
      icon->clearIcon();
    }
  }
}

// At a new diagram's first zoom the screen rounded the box's left edge and half its width apart,
// and "Light" stood 1.5 pixels left of the middle of the icon drawn around it. Lines lie on whole
// pixels and a text's middle between two, so half a pixel is the least that can be left.
TEST_F(LabelCentring, AtTheFirstZoomANameIsInTheMiddleOfItsDrawnIcon) {
  for (const char* label : {"Red", "Light", "Waiting", "AVeryLongStateNameIndeed"}) {
    StateIcon state;
    drawNamed(state, label);
    const Picture screen = kt::viewPictureXY(state.compositeIcon(), kWidth, kHeight, kFirstZoomX, kFirstZoomY);
    EXPECT_NEAR(inkBox(screen, false).middle(), inkBox(screen, true).middle(), 1) << label;
    state.clearIcon();
  }
}

// Paper drew the names in a fixed-pitch face, shorter than the screen's: their tops 2 pixels lower
// at the first zoom and their middles a pixel lower, with the names wider than the screen's.
TEST_F(LabelCentring, OnThePageANameStandsWhereTheScreenShowsIt) {
  struct Zoom {
    double x, y;
    int rows;  // how far the page's top and bottom rows may be from the screen's
  };
  for (const Zoom& zoom : {Zoom{kFirstZoomX, kFirstZoomY, 1}, Zoom{20, 20, 1}, Zoom{28, 28, 2}})
    for (const char* label : {"Red", "Light", "Waiting", "gyp"}) {
      StateIcon state;
      drawNamed(state, label);
      ViewAndPage output(kWidth, kHeight, zoom.x, zoom.y);
      const Picture screen = output.screen({state.compositeIcon()});
      const Picture page = output.page({state.compositeIcon()});
      // Each picture measured from its own drawing of the icon.
      const InkBox frameOnScreen = inkBox(screen, true), frameOnPage = inkBox(page, true);
      const InkBox onScreen = inkBox(screen, false), onPaper = inkBox(page, false);
      const std::string where = std::string("\"") + label + "\" at " + std::to_string(zoom.x);
      EXPECT_NEAR(onPaper.top - frameOnPage.top, onScreen.top - frameOnScreen.top, zoom.rows) << where;
      EXPECT_NEAR(onPaper.bottom - frameOnPage.top, onScreen.bottom - frameOnScreen.top, 1) << where;
      EXPECT_NEAR(onPaper.middle() - frameOnPage.middle(), onScreen.middle() - frameOnScreen.middle(), kMiddles)
          << where;
      state.clearIcon();
    }
}

// The page's face stood in for the screen's with widths of its own: at the first zoom "Green"
// printed 24 pixels wide against the screen's 19 and a long name 110 against 93, its ends 8
// pixels out; at 28 pixels a unit, where the screen's font is a truncated pixel narrower, 158
// against 113. Each text is now as wide as the screen measures it; strings that PostScript must
// escape and characters Latin-1 lacks are fitted all the same. One state a row, on one page.
TEST_F(LabelCentring, OnThePageANameIsAsWideAsOnTheScreen) {
  const char* const labels[] = {"Light", "Green", "Red", "AVeryLongStateNameIndeed", "(a) \\ b)(", "C:\\Temp\\(x)",
                                "Caf\xC3\xA9 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\x9D\xB1 (\xE2\x82\xAC)"};
  constexpr int kRowUnits = 3;
  const int rows = static_cast<int>(std::size(labels));
  for (double zoomX : {kFirstZoomX, 28.0}) {
    const double zoomY = zoomX == kFirstZoomX ? kFirstZoomY : zoomX;
    std::vector<std::unique_ptr<StateIcon>> states;
    std::vector<class DrawIcon*> icons;
    for (int row = 0; row < rows; ++row) {
      states.push_back(std::make_unique<StateIcon>());
      drawNamed(*states.back(), labels[row], 1 + kRowUnits * row);
      icons.push_back(states.back()->compositeIcon());
    }
    ViewAndPage output(kWidth, static_cast<int>((rows * kRowUnits + 1) * zoomY), zoomX, zoomY);
    const Picture screen = output.screen(icons), page = output.page(icons);
    // The first icon's top row on each picture, from which the rows of each icon are found.
    const int firstOnScreen = inkBox(screen, true).top, firstOnPage = inkBox(page, true).top;
    for (int row = 0; row < rows; ++row) {
      // Each label measured from the middle across of its icon's outline, which the page strokes a
      // pixel wider each way than the screen; the icon's rows from half a unit above it to the next.
      struct Placed {
        InkBox label;
        double middle;
      };
      const auto placed = [&](const Picture& picture, int firstTop) {
        const int top = firstTop + static_cast<int>((kRowUnits * row - 0.5) * zoomY);
        const int end = top + static_cast<int>(kRowUnits * zoomY);
        return Placed{inkBox(picture, false, top, end), inkBox(picture, true, top, end).middle()};
      };
      const Placed s = placed(screen, firstOnScreen), p = placed(page, firstOnPage);
      const std::string where = std::string("\"") + labels[row] + "\" at " + std::to_string(zoomX);
      EXPECT_GE(p.label.right, 0) << where << ": no ink on the page";
      EXPECT_NEAR(p.label.width(), s.label.width(), 0.1 * s.label.width()) << where;
      EXPECT_NEAR(p.label.left - p.middle, s.label.left - s.middle, 2) << where;
      EXPECT_NEAR(p.label.right - p.middle, s.label.right - s.middle, 2) << where;
      EXPECT_NEAR(p.label.middle() - p.middle, s.label.middle() - s.middle, kMiddles) << where;
    }
    for (auto& state : states) state->clearIcon();
  }
}

}  // namespace

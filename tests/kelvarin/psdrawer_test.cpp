// The PostScript driver's pages: the prologue's edits and where it is found, colour definitions,
// one line per primitive with safe names and strings, and the page as Ghostscript renders it
// against the same drawing on the screen.
#include "kelvarin/psdrawer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drawarea_fixture.h"
#include "file_service_helpers.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/gifdraw.h"
#include "kelvarin/graphic.h"
#include "kelvarin/polyline.h"
#include "kelvarin/toplevel.h"
#include "zun/iterator.h"
#include "picture_readers.h"
#include "view_picture.h"
#include "tests/zun/another_user.h"
#include "tests/zun/swap_at_open.h"
#include "tests/zun/temp_dir.h"
#include "zun/date.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/translcoord.h"

namespace kt {
namespace {

// A drawing object that draws whatever the test tells it to.
class ScriptedIcon : public DrawIcon {
 public:
  explicit ScriptedIcon(std::function<void(Drawer&)> script) : script_(std::move(script)) {}
  void draw(Drawer* drawer) override { script_(*drawer); }

 private:
  std::function<void(Drawer&)> script_;
};

// The prologue installed with the build, found through QOR_HEADER_PS, in a fresh directory.
struct Page {
  std::string print(const std::function<void(Drawer&)>& script, double pageCm = 18, int landscape = 0,
                    int monochrome = 0, int fill = 0) {
    ScriptedIcon icon(script);
    OrderedCltn icons(1);
    icons.add(&icon);
    PostscriptDrawer drawer("page.ps", icons, 0, 0, 100, 100, pageCm, pageCm, landscape, monochrome, fill, screen);
    EXPECT_EQ(drawer.hasPrologue(), 1);
    return drawer.postscript().chars();
  }

  TempDir dir;
  ScopedEnv prologue{"QOR_HEADER_PS", QOR_PROLOGUE_DIR};
  Drawer* screen = nullptr;  // measures the texts when set
};

// A screen whose font draws every text the same width.
class FixedWidthScreen : public Drawer {
 public:
  explicit FixedWidthScreen(double width) : width_(width) {}
  FloatPoint textExtent(CppGC**, const String&, const String&, double, double height) override {
    return FloatPoint(width_, height);
  }

 private:
  double width_;
};

bool hasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

// The lines from the colour definitions' heading to the blank line after them.
std::vector<std::string> colourDefinitions(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text.substr(text.find("% Color definition\n") + 19));
  for (std::string l; std::getline(in, l) && !l.empty();) found.push_back(l);
  return found;
}

TEST(PostscriptDrawer, ThePrologueIsEditedForThePage) {
  Page page;
  const std::string ps = page.print([](Drawer&) {});
  std::ostringstream today;
  Date().printTo(today);
  EXPECT_TRUE(hasLine(ps, "%%BoundingBox: 36 159 489 612")) << ps;
  EXPECT_TRUE(hasLine(ps, "37.5 160.875 translate")) << ps;
  EXPECT_TRUE(hasLine(ps, "%%Title: page.ps"));
  EXPECT_TRUE(hasLine(ps, "%%CreationDate: " + today.str()));
  for (const char* definition : {"/cm { 25 mul } def", "/pageX 18 cm def", "/pageY 18 cm def",
                                 "/coffX pageX 100 div def", "/coffY pageY 100 div neg def",
                                 "/xx { 0 sub coffX mul } def", "/yy { 0 sub coffY mul pageY add} def"})
    EXPECT_TRUE(hasLine(ps, definition)) << definition;
  EXPECT_FALSE(hasLine(ps, "%%cm"));
  EXPECT_EQ(ps.substr(ps.size() - 20), "\nshowpage\n%%Trailer\n");

  const std::string landscape = page.print([](Drawer&) {}, 18, 1);
  EXPECT_TRUE(hasLine(landscape, "450 0 translate"));
  EXPECT_TRUE(hasLine(landscape, "90 rotate"));
  EXPECT_TRUE(hasLine(landscape, "160.875 -37.5 translate"));
}

TEST(PostscriptDrawer, ColoursGetGeneratedNamesDefinedByNameWithTheBackgroundFirst) {
  Page page;
  const auto drawing = [](Drawer& d) {
    CppGC* red = context("red");
    CppGC* blue = context("Blue");
    CppGC* odd = context("rgb 10,20,30");
    d.drawRect(&red, 1, 2, 3, 4, 1);
    d.drawLine(&blue, 5, 6, 7, 8);
    d.drawLine(&odd, 0, 0, 1, 1);
  };
  const std::string ps = page.print(drawing);
  EXPECT_EQ(colourDefinitions(ps), (std::vector<std::string>{"/background { 1.000000 1.000000 1.000000 } def",
                                                           "/c1 { 0.000000 0.000000 1.000000 } def",
                                                           "/c0 { 1.000000 0.000000 0.000000 } def",
                                                           "/c2 { 0.039216 0.078431 0.117647 } def"}))
      << "by the names blue, red, rgb 10,20,30";
  EXPECT_TRUE(hasLine(ps, "1 xx 2 yy 3 ww 4 hh c0 fillRect"));
  EXPECT_TRUE(hasLine(ps, "5 xx 6 yy 7 ww 8 hh c1 false line"));
  EXPECT_EQ(ps.find("rgb 10"), std::string::npos) << "a name from a file never reaches the page";

  const std::string filled = page.print(drawing, 18, 0, 0, 1);
  EXPECT_TRUE(hasLine(filled, "0 xx 0 yy 100 ww 100 hh background fillRect"));
  EXPECT_EQ(colourDefinitions(filled).size(), 4u) << "background defined once";
}

TEST(PostscriptDrawer, MonochromeTurnsColoursOnTheBackgroundsSideOfHalfLuminanceWhite) {
  Page page;
  const std::string ps = page.print(
      [](Drawer& d) {
        CppGC* yellow = context("yellow");
        CppGC* blue = context("blue");
        d.drawLine(&yellow, 0, 0, 1, 1);
        d.drawLine(&blue, 0, 0, 1, 1);
      },
      18, 0, 1, 1);
  EXPECT_TRUE(hasLine(ps, "/c0 { 1.000000 1.000000 1.000000 } def")) << "yellow";
  EXPECT_TRUE(hasLine(ps, "/c1 { 0.000000 0.000000 0.000000 } def")) << "blue";
  EXPECT_FALSE(hasLine(ps, "0 xx 0 yy 100 ww 100 hh background fillRect")) << "no background filled in monochrome";
}

TEST(PostscriptDrawer, EachPrimitiveIsOneLine) {
  Page page;
  const std::string ps = page.print([](Drawer& d) {
    CppGC* gc = context("black");
    CppGC* dashed = context("black")->setLineStyle(1);
    CppGC* image = context("black")->setBackground(Symbol("yellow"));
    OrderedCltn steps(2), still(2);
    FloatPoint a(10, 0), b(0, 10), stay(0, 0);
    steps.add(&a);
    steps.add(&b);
    still.add(&stay);
    still.add(&stay);
    d.drawThickArc(&gc, 3, 10, 20, -8, 6, 0, 90 * 64);
    d.drawLine(&gc, 1, 1, 2, 2);
    d.drawArc(&dashed, 0, 0, 10, 10, 90 * 64, -45 * 64, 0);
    d.drawRect(&dashed, 0, 0, 5, 5, 0);
    d.drawLine(&gc, 3, 4, steps, 1);
    d.drawLine(&gc, 6, 7, still, 0);
    d.drawLine(&gc, 6, 7, still, 1);
    d.drawString(&gc, "f(x) \\ \x01", "", 10, 20, 8, 5, 0, 0);
    d.drawString(&gc, "ab", "", 10, 20, -8, 5, 0, 0x10);
    d.drawString(&image, "ab", "", 10, 20, 8, -5, 1, 0);
  });
  const std::string body = ps.substr(ps.find("translate\n\n") + 11);
  EXPECT_EQ(body,
            "2 xx 20 yy 8 ww 6 hh 90 180 c0 fillArc\n"  // from the right: mirrored
            "1 xx 1 yy 2 ww 2 hh c0 false line\n"
            "0 xx 0 yy 10 ww 10 hh 45 90 c0 true ellipseArc\n"
            "0 xx 0 yy 5 ww 5 hh c0 true rect\n"
            "3 xx 4 yy 10 ww 0 hh false PolyStart \n"
            "0 ww 10 hh PolyNext\n"
            "c0 PolygonEnd\n"
            "gsave 1 setlinecap 1 setlinewidth 6 xx 7 yy 0 ww 0 hh c0 false line grestore\n"
            "6 xx 7 yy 0 ww 0 hh false PolyStart \n"
            "0 ww 0 hh PolyNext\n"
            "c0 PolygonEnd\n"
            "/QorFontWidth 1 ww def\n"
            "10 xx 25 yy 1 ww (f\\050x\\051 \\134 \\001) c0 text\n"
            "/QorFontWidth 4 ww def\n"
            "2 xx 25 yy 4 ww (ab) c0 centerText\n"
            "10 xx 20 yy 4 ww (ab) c0 c1 imageText\n"
            "\nshowpage\n%%Trailer\n");
  std::ofstream("every.ps") << ps;
  EXPECT_EQ(runShell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage every.ps "
                     "-c 'count 0 ne { operandsLeftOnTheStack } if' >gs.log 2>&1"),
            0)
      << "the prologue defines every procedure the body calls, each taking its operands:\n"
      << fileBytes("gs.log");
}

// Diagram texts are UTF-8 and the page's font is Latin-1: a text is written a byte a character,
// what Latin-1 lacks as "?", so Ghostscript reads back the characters the screen shows and a
// centred text is measured by its characters.
TEST(PostscriptDrawer, UnicodeTextIsWrittenInThePagesLatin1NotAsItsUtf8Bytes) {
  Page page;
  const std::string ps = page.print([](Drawer& d) {
    CppGC* gc = context("black");
    d.drawString(&gc, "caf\xC3\xA9 10\xE2\x82\xAC \xE9", "", 10, 20, 20, 5, 0, 0);  // a stray byte: cp1252
    d.drawString(&gc, "\xC3\xBC", "", 10, 40, 4, 5, 0, 0x10);
  });
  EXPECT_TRUE(hasLine(ps, "10 xx 25 yy 2 ww (caf\\351 10? \\351) c0 text")) << ps;
  EXPECT_TRUE(hasLine(ps, "10 xx 45 yy 4 ww (\\374) c0 centerText")) << ps;
  std::ofstream("text.ps") << ps;
  ASSERT_EQ(runShell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=text.txt text.ps"), 0);
  const std::string read = fileBytes("text.txt");
  EXPECT_NE(read.find("caf\xC3\xA9 10? \xC3\xA9"), std::string::npos) << read;
  EXPECT_NE(read.find("\xC3\xBC"), std::string::npos) << read;
}

// Each text is as wide on the page as the screen measures it, whatever the page's face makes of
// its characters, and stands in its box as the screen aligns it there; a text the screen gives no
// width leaves no ink and no error.
TEST(PostscriptDrawer, ATextTakesTheWidthTheScreenMeasuresAlignedInItsBox) {
  struct Case {
    double measured, x, width;
    int alignment;
    const char* line;
  };
  const Case cases[] = {
      {6, 10, 20, 0x00, "10 xx 25 yy 2 ww (WWW) c0 text"},
      {6, 10, 20, 0x10, "17 xx 25 yy 2 ww (WWW) c0 centerText"},
      {6, 10, 20, 0x20, "24 xx 25 yy 2 ww (WWW) c0 text"},
      {6, 30, -20, 0x10, "17 xx 25 yy 2 ww (WWW) c0 centerText"},  // the box from its right
      {0, 10, 20, 0x10, "20 xx 25 yy 0 ww (WWW) c0 centerText"},
  };
  for (const Case& c : cases) {
    Page page;
    FixedWidthScreen screen(c.measured);
    page.screen = &screen;
    const std::string ps = page.print([&c](Drawer& d) {
      CppGC* red = context("red");
      d.drawString(&red, "WWW", "", c.x, 20, c.width, 5, 0, c.alignment);
    });
    EXPECT_TRUE(hasLine(ps, "/QorFontWidth 6.66667 ww def")) << "the screen's font size: " << ps;
    EXPECT_TRUE(hasLine(ps, c.line)) << ps;
    std::ofstream("text.ps") << ps;
    const Picture sheet = renderPostScript("text.ps", 72);
    const std::vector<int> ink = sheet.boxOf(Rgb{255, 0, 0});
    // 100 units over 18 centimetres of 25 points: 4.5 points, pixels, a unit.
    if (c.measured == 0)
      EXPECT_EQ(ink[0], -1) << c.line;
    else
      EXPECT_NEAR(ink[2] - ink[0] + 1, c.measured * 4.5, 1.5) << c.line;
  }
}

// A site's or user's own prologue, found first in the current folder, written to the procedures'
// documented operands: x, y, character width, string and colour (and a background colour), each
// character as wide as the character width in a fixed-pitch face. Its showpage refuses a page that
// left operands on the stack.
constexpr char kPrologueOfTheOperands[] = R"(%!PS-Adobe-2.0 EPSF-2.0
%%Title:
%%BoundingBox: 0 0 0 0
%%EndComments
/charFont { /Courier findfont exch 0.6 div scalefont setfont } def
/text { setrgbcolor /s exch def charFont moveto s show } def
/centerText {
  setrgbcolor /s exch def /cw exch def cw charFont
  exch cw s length mul s stringwidth pop sub 2 div add exch moveto s show
} def
/imageText {
  /bb exch def /bg exch def /br exch def setrgbcolor /s exch def /cw exch def /y exch def /x exch def
  gsave br bg bb setrgbcolor x y cw 0.3 mul sub cw s length mul cw 1.2 mul rectfill grestore
  cw charFont x y moveto s show
} def
/showpage { count 0 ne { operandsLeftOnTheStack } if showpage } bind def
%%cm
%%EndProlog
)";

// Printed from a view, such a prologue drew each label far right of its box, several times its
// width, and left a number on the stack per label: the page pushed a second width.
TEST(PostscriptDrawer, APrologueOfTheDocumentedOperandsPutsEveryLabelInItsBox) {
  struct Label {
    const char* text;
    double x, y, width;
    int alignment, image;
    const char* colour;
  };
  const Label labels[] = {
      {"Halted", 5, 5, 30, 0x00, 0, "red"},       {"Reset", 40, 5, 30, 0x10, 0, "blue"},
      {"Armed", 70, 5, 25, 0x20, 0, "magenta"},   {"Idle", 35, 30, -30, 0x10, 0, "cyan"},  // from its right
      {"Start", 40, 30, 30, 0x10, 1, "black"},    {"Done", 70, 30, 25, 0x12, 0, "green"},
  };
  constexpr double kHeight = 13;  // the screen's font for the widths below
  Page page;
  std::ofstream("header.ps") << kPrologueOfTheOperands;
  // The view shows the world at the page's scale, 4.5 points a unit.
  ShownView view(450, 450, 4.5, 4.5);
  page.screen = view.drawer();
  const std::string ps = page.print([&labels](Drawer& d) {
    for (const Label& l : labels) {
      CppGC* gc = context(l.colour)->setBackground(Symbol("yellow"));
      d.drawString(&gc, l.text, "", l.x, l.y, l.width, kHeight, l.image, l.alignment);
    }
  });
  std::ofstream("page.ps") << ps;
  ASSERT_EQ(runShell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage page.ps >gs.log 2>&1"), 0)
      << fileBytes("gs.log") << ps;
  const Picture sheet = renderPostScript("page.ps", 72, "-dEPSCrop");
  // The page area's corner is 37.5, 160.875 points into the sheet and the picture is cut to the
  // bounding box from 36, 159 to 489, 612.
  const auto column = [](double x) { return 1.5 + 4.5 * x; };
  const auto row = [](double y) { return 1.125 + 4.5 * y; };
  for (const Label& l : labels) {
    const COLORREF rgb = CppGC::resolveColor(Symbol(l.colour));
    const std::vector<int> ink = sheet.boxOf(Rgb{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)});
    const double left = l.width < 0 ? l.x + l.width : l.x, right = left + std::abs(l.width);
    ASSERT_GE(ink[0], 0) << l.text << ": no ink";
    EXPECT_GE(ink[0], column(left) - 1) << l.text;
    EXPECT_LE(ink[2], column(right) + 1) << l.text;
    EXPECT_GE(ink[1], row(l.y) - 1) << l.text;
    EXPECT_LE(ink[3], row(l.y + kHeight) + 1) << l.text;
    // Sized by its character width, as the screen draws it, not shrunk to nothing.
    EXPECT_GT(ink[2] - ink[0], (column(right) - column(left)) / 3) << l.text;
  }
}

// Landscape turns the drawing within the page area, which keeps its place on the sheet: the
// bounding box, which holds the drawing, is the same in both orientations.
TEST(PostscriptDrawer, ALandscapePageTurnsTheDrawingInsideTheSameArea) {
  Page page;
  const auto frame = [](Drawer& d) {
    CppGC* black = context("black");
    CppGC* red = context("red");
    d.drawRect(&black, 0, 0, 100, 100, 0);
    d.drawRect(&red, 0, 0, 50, 10, 1);  // along the world's x axis, at its top
  };
  std::vector<std::vector<int>> boxes;
  for (int landscape : {0, 1}) {
    ScriptedIcon icon(frame);
    OrderedCltn icons(1);
    icons.add(&icon);
    PostscriptDrawer drawer("page.ps", icons, 0, 0, 100, 100, 10, 20, landscape, 0, 0, nullptr);
    std::ofstream("page.ps") << drawer.postscript().chars();
    const Picture sheet = renderPostScript("page.ps", 72);
    boxes.push_back(sheet.boxOf(Rgb{0, 0, 0}));
    const std::vector<int> red = sheet.boxOf(Rgb{255, 0, 0});
    const int redWidth = red[2] - red[0], redHeight = red[3] - red[1];
    EXPECT_EQ(redWidth > redHeight, landscape == 0) << "the world's x axis runs up the sheet in landscape";
    // The box holds the ink (y counts up from the sheet's foot).
    EXPECT_TRUE(hasLine(drawer.postscript().chars(), "%%BoundingBox: 136 132 389 635"));
    const std::vector<int>& ink = boxes.back();
    EXPECT_GE(ink[0], 136);
    EXPECT_LE(ink[2], 389);
    EXPECT_GE(sheet.height - 1 - ink[3], 132);
    EXPECT_LE(sheet.height - ink[1], 635);
  }
  for (int i : {0, 1, 2, 3}) EXPECT_NEAR(boxes[0][i], boxes[1][i], 2) << i;
  EXPECT_NEAR(boxes[0][2] - boxes[0][0], 250, 2) << "10 cm at 25 points";
  EXPECT_NEAR(boxes[0][3] - boxes[0][1], 500, 2) << "20 cm at 25 points";
}

// Where findPrologue finds the prologue, and the text it read there.
std::string foundPrologue() {
  String name;
  std::string text;
  const bool found = PostscriptDrawer::findPrologue(name, text);
  return std::string(found ? "" : "none: ") + name.chars() + "\n" + text;
}

TEST(PostscriptDrawer, ThePrologueIsFoundInItsPlacesInOrderAndItsAbsenceIsReported) {
  TempDir dir;
  runShell("mkdir -p headers install/bin && echo '%here' > header.ps && echo '%headers' > headers/header.ps && "
           "echo '%install' > install/bin/header.ps");
  const std::string headers = dir.path() + "/headers", install = dir.path() + "/install";
  struct Case {
    bool inCurrent;
    std::string headerDirectory;
    std::string qorPath;
    std::string found;
  };
  const Case cases[] = {
      {true, headers, install, "header.ps\n%here\n"},
      {false, headers, install, headers + "/header.ps\n%headers\n"},
      {false, "", install, install + "/bin/header.ps\n%install\n"},
      {false, "/nowhere", install + "/", install + "/bin/header.ps\n%install\n"},
  };
  for (const Case& c : cases) {
    if (!c.inCurrent) std::rename("header.ps", "aside.ps");
    ScopedEnv h("QOR_HEADER_PS", c.headerDirectory.c_str()), p("QOR_PATH", c.qorPath.c_str());
    EXPECT_EQ(foundPrologue(), c.found);
    if (!c.inCurrent) std::rename("aside.ps", "header.ps");
  }

  std::rename("header.ps", "aside.ps");
  ScopedEnv h("QOR_HEADER_PS", nullptr), p("QOR_PATH", "/nowhere");
  OrderedCltn none(1);
  ErrCapture err;
  PostscriptDrawer drawer("t", none, 0, 0, 1, 1, 18, 18, 0, 0, 0, nullptr);
  EXPECT_EQ(drawer.hasPrologue(), 0);
  EXPECT_EQ(std::string(drawer.prologueError().chars()),
            "PostScript header file does not exist\n/nowhere/bin/header.ps");
  EXPECT_EQ(err.text(), "PostScript header file does not exist\n/nowhere/bin/header.ps\n");
}

// The current folder is looked in first: there, another user's prologue in a folder others write,
// or a pipe, would be run or waited for as the program's own. Both are passed over for the next place.
TEST(PostscriptDrawer, APrologueAnotherUserPutInASharedFolderOrAPipeIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  TempDir dir;
  runShell("mkdir -p install/bin && echo '%install' > install/bin/header.ps");
  ASSERT_EQ(chmod(".", 01777), 0);
  ASSERT_TRUE(anotheruser::writes(dir.path() + "/header.ps", "%theirs\n", 0644));
  ScopedEnv h("QOR_HEADER_PS", nullptr), p("QOR_PATH", (dir.path() + "/install").c_str());
  const std::string installed = dir.path() + "/install/bin/header.ps\n%install\n";
  {
    ErrCapture err;
    EXPECT_EQ(foundPrologue(), installed);
    EXPECT_EQ(err.text(), "header.ps is passed over: it belongs to another user (nobody) in a folder that others may "
                          "write\n");
  }
  ASSERT_EQ(unlink("header.ps"), 0);
  ASSERT_EQ(mkfifo("header.ps", 0600), 0);
  ErrCapture err;
  EXPECT_EQ(foundPrologue(), installed);
  EXPECT_EQ(err.text(), "header.ps is passed over: it is a pipe, not a file\n");
}

// In a group's folder that another account may write (2775, not sticky) the user's own prologue
// passes any check by its name; that account exchanges it with a prologue or a pipe of theirs as
// the program opens it. Judged by its name before the open, their PostScript went onto the page,
// and their pipe held the print for good. What was opened is what is judged and read now: theirs
// is passed over at once with a line, and the next place's prologue is the page's.
TEST(PostscriptDrawer, APrologueSwappedAsItIsOpenedIsJudgedOnWhatWasOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  TempDir dir;
  runShell("mkdir -p install/bin && echo '%install' > install/bin/header.ps");
  ASSERT_EQ(chown(".", 0, anotheruser::kUid), 0);
  ASSERT_EQ(chmod(".", 02775), 0);
  ScopedEnv h("QOR_HEADER_PS", nullptr), p("QOR_PATH", (dir.path() + "/install").c_str());
  const std::string theirs = dir.path() + "/theirs.ps";
  const swapatopen::Theirs rows[] = {
      {"their prologue", false,
       "header.ps is passed over: it belongs to another user (nobody) in a folder that others may write\n"},
      {"their pipe", true, "header.ps is passed over: it is a pipe, not a file\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir::write("header.ps", "%mine\n");
    ASSERT_TRUE(swapatopen::plants(row, theirs, "%theirs\n"));
    const std::string printed = swapatopen::answers(dir.path() + "/header.ps", theirs, "%theirs\n", [] {
      ErrCapture err;
      OrderedCltn none(1);
      const PostscriptDrawer page("t", none, 0, 0, 1, 1, 18, 18, 0, 0, 0, nullptr);
      const std::string text = page.postscript().chars();
      return text.substr(0, text.find('\n') + 1) + err.text();
    });
    EXPECT_EQ(printed, "%install\n" + row.line);
    ASSERT_EQ(unlink("header.ps"), 0);
    ASSERT_EQ(unlink(theirs.c_str()), 0);
  }
}

TEST(PostscriptDrawer, IsMadeForOnePageAndNeverErases) {
  EXPECT_EQ(raisedCode([] { delete static_cast<PostscriptDrawer*>(class_PostscriptDrawer.create()); }),
            ILLEGALMETHOD);
  Page page;
  page.print([](Drawer& d) {
    CppGC* gc = context("red");
    EXPECT_EQ(raisedCode([&] { d.erase(&gc, nullptr); }), ILLEGALMETHOD);
  });
}

// ---- the page against the screen ----

constexpr int kWorldWidth = 225;  // 9 cm at 25 points a centimetre: one point a world unit
constexpr int kWorldHeight = 150;

// The drawing both outputs show, as drawing objects.
struct SampleDrawing {
  SampleDrawing() {
    add(new class DrawRect(0, 0, kWorldWidth - 1, kWorldHeight - 1, String("black")));
    add(new class FillRect(20, 20, 60, 30, String("red")));
    add(new DrawLine(10, 140, 200, -60, String("blue")));
    add(new FillArc(100, 10, 80, 60, String("green"), 0, 270));
    add(new DrawArc(120, 90, 60, 40, String("black"), 0, 360));
    FillPoly* triangle = new FillPoly(30, 80, String("blue"));
    triangle->addPoint(70, 80);
    triangle->addPoint(50, 110);
    add(triangle);
    // Boxes given from their opposite corners: mirrored slices and arcs.
    add(new FillArc(200, 145, -50, -40, String("red"), 0, 90));
    add(new DrawArc(220, 10, -30, 40, String("blue"), 20, 120));
    add(new FillArc(10, 145, 40, -40, String("green"), 200, 100));
  }
  ~SampleDrawing() {
    for (class DrawIcon* icon : owned) delete icon;
  }
  void add(class DrawIcon* icon) {
    owned.push_back(icon);
    icons.add(icon);
  }
  std::vector<class DrawIcon*> owned;
  OrderedCltn icons;
};

// Pixels of a picture as classes: 0 white, 1 black, 2 red, 3 blue, 4 green, 5 anything else.
int colourClass(const Rgb& c) {
  if (c.r > 200 && c.g > 200 && c.b > 200) return 0;
  if (c.r < 60 && c.g < 60 && c.b < 60) return 1;
  if (c.r > 200 && c.g < 60 && c.b < 60) return 2;
  if (c.r < 60 && c.g < 60 && c.b > 200) return 3;
  if (c.r < 60 && c.g > 90 && c.b < 60) return 4;
  return 5;
}

// Every coloured pixel of each picture has one of its class within a pixel in the other; the
// world's top-left corner is at (left, top) in the picture.
void expectSameAsScreen(const std::vector<std::vector<int>>& screen, const Picture& picture, int left, int top) {
  const auto near = [&](bool onScreen, int x, int y, int cls) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= kWorldWidth || py >= kWorldHeight) continue;
        const int other = onScreen ? colourClass(picture.at(left + px, top + py)) : screen[py][px];
        if (other == cls) return true;
      }
    return false;
  };
  int inked = 0, unmatched = 0;
  for (int y = 0; y < kWorldHeight; ++y)
    for (int x = 0; x < kWorldWidth; ++x) {
      const int fromScreen = screen[y][x];
      const int fromPicture = colourClass(picture.at(left + x, top + y));
      if (fromScreen != 0) ++inked, unmatched += !near(true, x, y, fromScreen);
      if (fromPicture != 0) ++inked, unmatched += !near(false, x, y, fromPicture);
    }
  EXPECT_GT(inked, 5000);
  EXPECT_LT(unmatched, inked / 100) << unmatched << " of " << inked << " pixels without a match";
}

TEST(PageAgainstScreen, GhostscriptsPageAndTheGifMatchTheGraphicViewAtTheSameScale) {
  SampleDrawing drawing;
  CppTopLevel* top = new CppTopLevel("page against screen");
  top->show();
  wintest::resizeWindow(top->getHWnd(), kWorldWidth + 40, kWorldHeight + 40);
  // No scroll bars; the view's pixels 0 .. width - 2 show the world one unit a pixel.
  CppGraphic* view = new CppGraphic(top, "view", 0, 1, 1);
  view->resize(kWorldWidth + 2, kWorldHeight + 2);
  view->manage();
  view->setViewSize(kWorldWidth + 2, kWorldHeight + 2);
  drain();
  view->world(0, 0, kWorldWidth, kWorldHeight);
  Iterator it(drawing.icons);
  while (Object* ob = it.next()) view->addIcon(static_cast<class DrawIcon*>(ob));
  ASSERT_EQ(view->deviceRect(), FloatRect(0, 0, kWorldWidth, kWorldHeight));
  view->redraw(0, nullptr);
  drain();
  std::vector<std::vector<int>> screen(kWorldHeight, std::vector<int>(kWorldWidth));
  for (int y = 0; y < kWorldHeight; ++y)
    for (int x = 0; x < kWorldWidth; ++x) {
      const COLORREF c = wintest::pixel(view->view()->getHWnd(), x, y);
      screen[y][x] = colourClass(Rgb{GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  view->removeAllIcons();
  delete top;

  TempDir dir;
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  PostscriptDrawer drawer("page.ps", drawing.icons, 0, 0, kWorldWidth, kWorldHeight, kWorldWidth / 25.0,
                          kWorldHeight / 25.0, 0, 0, 0, nullptr);
  {
    std::ofstream out("page.ps");
    drawer.writePostscript(out);
  }
  const Picture page = renderPostScript("page.ps", 72);
  ASSERT_GT(page.width, 0);
  // The world's top-left corner on the sheet: the frame's first black pixel.
  const std::vector<int> frame = page.boxOf(Rgb{0, 0, 0});
  ASSERT_GE(frame[0], 0);
  EXPECT_NEAR(frame[2] - frame[0], kWorldWidth - 1, 2);
  EXPECT_NEAR(frame[3] - frame[1], kWorldHeight - 1, 2);

  expectSameAsScreen(screen, page, frame[0], frame[1]);

  // Cut to its bounding box, as a program embedding the page places it, the page shows all of
  // the drawing and no more than a line's width around it.
  const Picture boxed = renderPostScript("page.ps", 72, "-dEPSCrop");
  const std::vector<int> inBox = boxed.boxOf(Rgb{0, 0, 0});
  ASSERT_GE(inBox[0], 0);
  EXPECT_EQ(inBox[2] - inBox[0], frame[2] - frame[0]);
  EXPECT_EQ(inBox[3] - inBox[1], frame[3] - frame[1]);
  for (int margin : {inBox[0], inBox[1], boxed.width - 1 - inBox[2], boxed.height - 1 - inBox[3]}) EXPECT_LE(margin, 2);

  // The GIF picture of the world, one pixel a unit, shows the same.
  GifDrawer gif(drawing.icons, FloatRect(0, 0, kWorldWidth, kWorldHeight), FloatRect(0, 0, kWorldWidth, kWorldHeight),
                0, 0, 1);
  String message;
  ASSERT_EQ(gif.writeGif("picture.gif", message), 1) << message.chars();
  const Picture picture = decodeGif("picture.gif");
  ASSERT_EQ(picture.width, kWorldWidth);
  expectSameAsScreen(screen, picture, 0, 0);
}

// A drawing's pictures as dots: each 8-connected group of inked pixels, left to right, by its
// centre and its extent.
struct Dot {
  double x, y;
  int width, height;
};

std::vector<Dot> dotsOf(const Picture& picture) {
  const auto inked = [&](int x, int y) { return colourClass(picture.at(x, y)) != 0; };
  std::vector<char> seen(static_cast<size_t>(picture.width * picture.height));
  std::vector<Dot> dots;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      if (!inked(x, y) || seen[static_cast<size_t>(y * picture.width + x)]) continue;
      int left = x, right = x, top = y, bottom = y;
      std::vector<std::pair<int, int>> open{{x, y}};
      seen[static_cast<size_t>(y * picture.width + x)] = 1;
      while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
        for (int ny = std::max(0, py - 1); ny <= std::min(picture.height - 1, py + 1); ++ny)
          for (int nx = std::max(0, px - 1); nx <= std::min(picture.width - 1, px + 1); ++nx)
            if (inked(nx, ny) && !seen[static_cast<size_t>(ny * picture.width + nx)]) {
              seen[static_cast<size_t>(ny * picture.width + nx)] = 1;
              open.emplace_back(nx, ny);
            }
      }
      dots.push_back(Dot{(left + right) / 2.0, (top + bottom) / 2.0, right - left + 1, bottom - top + 1});
    }
  std::sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) { return a.x < b.x; });
  return dots;
}

// A line of no length, an arc of no size and a polyline of one point repeated, as a DXF drawing
// keeps its point marks, are dots on the screen as wide as their pens. The page drew nothing for
// the lines and polylines, whose butt caps cover no length, and for the arcs specks of its own
// line width or less, whatever their pens: 4 dots for the 10 marks here. The screen showed nothing
// for the polylines, whose last pixel is left out. The page shows one point a world unit, as the
// screen one pixel.
TEST(PageAgainstScreen, APointPrintsAsTheDotTheScreenShowsAtItsPensWidth) {
  const auto line = [](double x, int width, int style) {
    DrawLine* point = new DrawLine(x, 20, 0, 0, String("black"));
    point->setLineWidth(width);
    point->setLineStyle(style);
    return point;
  };
  const auto arc = [](double x, int width, int extent) {
    DrawArc* point = new DrawArc(x, 20, 0, 0, String("black"), 0, extent);
    point->setLineWidth(width);
    return point;
  };
  // A polyline whose points all lie on its first, as a DXF polyline of one point repeated.
  const auto polyline = [](double x, int width, int style, int points) {
    PolyLine* point = new PolyLine(x, 20, String("black"));
    for (int i = 1; i < points; ++i) point->addPoint(x, 20);
    point->setLineWidth(width);
    point->setLineStyle(style);
    return point;
  };
  std::vector<class DrawIcon*> marks{line(20, 0, 0),
                                     line(40, 3, 0),
                                     line(60, 1, 1),
                                     arc(80, 0, 360),
                                     arc(100, 0, 90),
                                     arc(120, 3, 360),
                                     new FillArc(140, 20, 0, 0, String("black"), 0, 360),
                                     polyline(160, 0, 0, 2),
                                     polyline(180, 3, 0, 4),
                                     polyline(200, 1, 1, 3)};
  constexpr int kWidth = 220, kHeight = 40;
  const std::vector<Dot> screen = dotsOf(ShownView(kWidth, kHeight, 1, 1).picture(marks));

  TempDir dir;
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  OrderedCltn icons;
  for (class DrawIcon* mark : marks) icons.add(mark);
  PostscriptDrawer drawer("page.ps", icons, 0, 0, kWidth, kHeight, kWidth / 25.0, kHeight / 25.0, 0, 0, 0, nullptr);
  {
    std::ofstream out("page.ps");
    drawer.writePostscript(out);
  }
  constexpr int kPixelsAPoint = 4;
  const std::vector<Dot> page = dotsOf(renderPostScript("page.ps", 72 * kPixelsAPoint, "-dEPSCrop"));
  for (class DrawIcon* mark : marks) delete mark;

  ASSERT_EQ(screen.size(), marks.size());
  ASSERT_EQ(page.size(), marks.size()) << "a dot for each mark";
  for (size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE("mark " + std::to_string(i));
    EXPECT_NEAR((page[i].x - page[0].x) / kPixelsAPoint, screen[i].x - screen[0].x, 0.5);
    EXPECT_NEAR((page[i].y - page[0].y) / kPixelsAPoint, screen[i].y - screen[0].y, 0.5);
    EXPECT_NEAR(static_cast<double>(page[i].width) / kPixelsAPoint, screen[i].width, 0.5);
    EXPECT_NEAR(static_cast<double>(page[i].height) / kPixelsAPoint, screen[i].height, 0.5);
  }
}

}  // namespace
}  // namespace kt
